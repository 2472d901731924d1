// The program's only window: the list of input logs, the output file, the
// description and the altitude options. On Convert it gathers the settings
// from its controls, runs the conversion and shows the outcome; it holds no
// conversion logic of its own.
#pragma once

#include "Application.h"
#include "Buttons.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StdCtrls.h"

#include "ConversionTypes.h"

#include <string>
#include <vector>

class TTopForm : public TForm {
public:
    TTopForm();

    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;
    TListBox* ListBox1;
    TBitBtn* AddBtn;
    TLabel* Label1;
    TLabel* Label2;
    TEdit* OutputEdit;
    TBitBtn* BitBtn1;
    TBitBtn* ConvertBtn;
    TBitBtn* BitBtn3;
    TBitBtn* DeleteBtn;
    TLabel* Label3;
    TMemo* descriptionText;
    TCheckBox* feetChk;
    TLabel* Label4;
    TEdit* ZOffsetEdit;
    TRadioGroup* AltSrcGrp;

    void AddBtnClick(TObject* Sender);
    void ConvertBtnClick(TObject* Sender);
    void DeleteBtnClick(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    // Files dropped onto the window from a file manager join the input list.
    void FormDropFiles(const std::vector<std::string>& paths);

    // The settings that Convert hands to the run, read from the controls now.
    TConversionSettings GatherSettings() const;
};

extern TTopForm* TopForm;
