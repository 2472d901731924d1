// The standard file dialogs. Each use shows a modal dialog over the whole
// program; a confirmed choice is kept in FileName (a full path) and
// FilterIndex (from 1), and the next use starts from both.
//
// The filter is written as "description|patterns|description|patterns...",
// patterns separated by ';'. Patterns match regardless of case, and *.*
// matches every file, with or without a full stop in its name.
#pragma once

#include "Classes.h"

#include <string>
#include <string_view>

class TForm;

enum TOpenOption : unsigned {
    ofOverwritePrompt = 1u << 0,  // ask before replacing an existing file
    ofHideReadOnly = 1u << 1,     // no read-only check box (the dialogs never show one)
    ofPathMustExist = 1u << 2,
    ofFileMustExist = 1u << 3,
    ofEnableSizing = 1u << 4,  // the dialog can be resized
};

struct TDialogDesign {
    std::string_view Filter;
    unsigned Options = 0;
};

// Owned by its form, like a control, though it is not shown on it.
class TOpenDialog : public TComponent {
public:
    TOpenDialog(TForm* owner, const TDialogDesign& design);

    // Shows the dialog; true when the user confirmed a choice.
    bool Execute();

    std::string Filter;
    unsigned Options = 0;
    std::string FileName;
    int FilterIndex = 1;

protected:
    virtual bool IsSaveDialog() const { return false; }
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSaveDialog() const override { return true; }
};
