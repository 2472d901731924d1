/*
 * Lays out the main window from constant design tables and connects its buttons to the handlers
 * that fill it in and run a conversion. The form keeps no separate model: input paths live in the
 * list box, and the other choices stay in their controls until Convert is pressed. At that point
 * GatherSettings copies them into one settings object, RunConversion works from that copy, and the
 * outcome it returns is shown in a message. Add, Delete, Select and dropped files only change what
 * the controls hold.
 */
#include "MainForm.h"

#include "KmlFileName.h"
#include "SysUtils.h"

#include "ConversionRun.h"
#include "Utf8Path.h"
#include "ZOffsetText.h"

#include "pictures/AddBtn.xpm"
#include "pictures/AddBtn24.xpm"
#include "pictures/AddBtn32.xpm"
#include "pictures/ConvertBtn.xpm"
#include "pictures/ConvertBtn24.xpm"
#include "pictures/ConvertBtn32.xpm"
#include "pictures/DeleteBtn.xpm"
#include "pictures/DeleteBtn24.xpm"
#include "pictures/DeleteBtn32.xpm"
#include "pictures/SelectBtn.xpm"
#include "pictures/SelectBtn24.xpm"
#include "pictures/SelectBtn32.xpm"

#include <filesystem>

// A plain pointer that owns nothing. The constructor does not set it, so whoever creates the form
// assigns it and clears it before the form is destroyed.
TTopForm* TopForm = nullptr;

// The form's description: every position and size in pixels at 96 dpi inside
// the client area, the captions, hints, tab order and options. Each label
// follows the control it names. Laid out by hand, a few fields a line, so
// that it reads as a table: clang-format would put every field of a long
// design on a line of its own.
// clang-format off
namespace TopFormLayout {

constexpr TFormDesign Form{.Caption = "Altrova 1.0", .Left = 730, .Top = 210, .Width = 577, .Height = 397};

// The handler takes a single FileName from this dialog, so each use of Add brings in one file. The
// filter alternates a label with its pattern, separated by bars.
constexpr TDialogDesign OpenDialog1{
    .Filter = "csv Files (*.csv)|*.csv|All Files (*.*)|*.*",
    .Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing};
constexpr TDialogDesign SaveDialog1{
    .Filter = "KML Files (*.kml)|*.kml|All Files (*.*)|*.*",
    .Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing};

// Each button picture at 16, 24 and 32 pixels: 96 dpi, 1.5 and 2 times that.
constexpr const char* const* AddGlyphs[] = {AddGlyph, AddGlyph24, AddGlyph32};
constexpr const char* const* DeleteGlyphs[] = {DeleteGlyph, DeleteGlyph24, DeleteGlyph32};
constexpr const char* const* SelectGlyphs[] = {SelectGlyph, SelectGlyph24, SelectGlyph32};
constexpr const char* const* ConvertGlyphs[] = {ConvertGlyph, ConvertGlyph24, ConvertGlyph32};

// Tab orders run from 0 to 10 across the eleven controls that have one, each used once. They
// follow neither the order of declaration nor the layout: the list box is 0, while this memo, at
// the top of the window, is 7. A control inserted in the middle means renumbering those after it.
constexpr TControlDesign descriptionText{.Left = 24, .Top = 40, .Width = 425, .Height = 33,
                                       .Caption = "\r\n", .TabOrder = 7, .Hint = "Describe your flight",
                                       .WordWrap = true};
// FocusControl takes the address of another design, which must already be declared. Moving a label
// above its control would not compile.
constexpr TControlDesign Label3{.Left = 24, .Top = 24, .Width = 53, .Height = 13, .Caption = "Description",
                              .FocusControl = &descriptionText};
constexpr TControlDesign ListBox1{.Left = 24, .Top = 104, .Width = 425, .Height = 97, .TabOrder = 0,
                                .ItemHeight = 13};
constexpr TControlDesign Label1{.Left = 24, .Top = 88, .Width = 48, .Height = 13, .Caption = "Input Files",
                              .FocusControl = &ListBox1};
constexpr TControlDesign AddBtn{.Left = 472, .Top = 104, .Width = 75, .Height = 22, .Caption = "  Add",
                              .TabOrder = 1, .Glyph = AddGlyphs, .NumGlyphs = 2};
constexpr TControlDesign DeleteBtn{.Left = 472, .Top = 136, .Width = 75, .Height = 22, .Caption = " Delete",
                                 .TabOrder = 6, .Glyph = DeleteGlyphs, .NumGlyphs = 2};
constexpr TControlDesign OutputEdit{.Left = 24, .Top = 232, .Width = 425, .Height = 21, .TabOrder = 2};
constexpr TControlDesign Label2{.Left = 24, .Top = 216, .Width = 51, .Height = 13, .Caption = "Output File",
                              .FocusControl = &OutputEdit};
constexpr TControlDesign BitBtn3{.Left = 472, .Top = 232, .Width = 75, .Height = 22, .Caption = "Select",
                               .TabOrder = 5, .Glyph = SelectGlyphs, .NumGlyphs = 2};
constexpr TControlDesign ZOffsetEdit{.Left = 72, .Top = 288, .Width = 41, .Height = 21, .Caption = "0",
                                   .TabOrder = 9, .Hint = "Add an offset to the altitudes in the data"};
// The fixed width gives the right alignment something to work against: the text ends at 24 + 41 =
// 65, leaving 7 pixels before the edit at 72.
constexpr TControlDesign Label4{.Left = 24, .Top = 291, .Width = 41, .Height = 13, .Caption = "ZOffset",
                              .Alignment = taRightJustify, .AutoSize = false, .FocusControl = &ZOffsetEdit};
// The order matters: GatherSettings casts the chosen index straight to TAltitudeSource, so GPS at
// index 1 must match the enumerator with value 1. Reordering or inserting an item here needs the
// same change in the enum.
constexpr const char* AltSrcGrpItems[] = {"Barometer", "GPS", "Clamp to Ground (Walk/Drive)"};
constexpr TControlDesign AltSrcGrp{.Left = 160, .Top = 272, .Width = 193, .Height = 65,
                                 .Caption = "Altitude Source", .TabOrder = 10,
                                 .Hint = "Select which field is used for altitude",
                                 .Items = AltSrcGrpItems, .ItemIndex = 0};
constexpr TControlDesign feetChk{.Left = 24, .Top = 320, .Width = 145, .Height = 17,
                               .Caption = "Convert Feet to Meters", .TabOrder = 8,
                               .Hint = "Use this if you need to force the altitude to be converted from feet "
                                       "to meters.  Normally it determines this automatically from the units "
                                       "in the file header."};
constexpr TControlDesign ConvertBtn{.Left = 368, .Top = 304, .Width = 89, .Height = 33, .Caption = "Convert",
                                  .TabOrder = 4, .Hint = "Run the conversion", .Glyph = ConvertGlyphs,
                                  .NumGlyphs = 2, .Default = true};
// This button has no caption, glyph or click handler of its own here; it relies on its Kind.
constexpr TControlDesign BitBtn1{.Left = 472, .Top = 312, .Width = 75, .Height = 25, .TabOrder = 3,
                               .Kind = bkClose};

}  // namespace TopFormLayout
// clang-format on

TTopForm::TTopForm()
    : TForm(TopFormLayout::Form),
      OpenDialog1(new TOpenDialog(this, TopFormLayout::OpenDialog1)),
      SaveDialog1(new TSaveDialog(this, TopFormLayout::SaveDialog1)),
      ListBox1(new TListBox(this, TopFormLayout::ListBox1)),
      AddBtn(new TBitBtn(this, TopFormLayout::AddBtn)),
      Label1(new TLabel(this, TopFormLayout::Label1)),
      Label2(new TLabel(this, TopFormLayout::Label2)),
      OutputEdit(new TEdit(this, TopFormLayout::OutputEdit)),
      BitBtn1(new TBitBtn(this, TopFormLayout::BitBtn1)),
      ConvertBtn(new TBitBtn(this, TopFormLayout::ConvertBtn)),
      BitBtn3(new TBitBtn(this, TopFormLayout::BitBtn3)),
      DeleteBtn(new TBitBtn(this, TopFormLayout::DeleteBtn)),
      Label3(new TLabel(this, TopFormLayout::Label3)),
      descriptionText(new TMemo(this, TopFormLayout::descriptionText)),
      feetChk(new TCheckBox(this, TopFormLayout::feetChk)),
      Label4(new TLabel(this, TopFormLayout::Label4)),
      ZOffsetEdit(new TEdit(this, TopFormLayout::ZOffsetEdit)),
      AltSrcGrp(new TRadioGroup(this, TopFormLayout::AltSrcGrp)) {
    AddBtn->OnClick = TNotifyEvent(this, &TTopForm::AddBtnClick);
    ConvertBtn->OnClick = TNotifyEvent(this, &TTopForm::ConvertBtnClick);
    DeleteBtn->OnClick = TNotifyEvent(this, &TTopForm::DeleteBtnClick);
    BitBtn3->OnClick = TNotifyEvent(this, &TTopForm::BitBtn3Click);
    // The lambda holds a bare this, so the callback must not be called once the form is gone.
    SetOnDropFiles([this](const std::vector<std::string>& paths) { FormDropFiles(paths); });
}

void TTopForm::FormDropFiles(const std::vector<std::string>& paths) {
    // As Add does, once per file: nothing checked, the selection unchanged.
    for (const std::string& path : paths)
        ListBox1->Add(path);
}

void TTopForm::AddBtnClick(TObject*) {
    if (OpenDialog1->Execute())
        ListBox1->Add(OpenDialog1->FileName);
}

// Runs from the last item to the first because a deletion shifts the later items down by one. With
// items 1 and 2 selected, an upward loop would delete 1, move the old 2 into its place and step
// past it; downward, 2 goes first and 1 keeps its index. An empty list starts at -1, so the loop
// does not run.
void TTopForm::DeleteBtnClick(TObject*) {
    for (int i = ListBox1->Count() - 1; i >= 0; --i) {
        if (ListBox1->Selected(i))
            ListBox1->Delete(i);
    }
}

// The completed name goes both to the edit and back to the dialog, so the two agree the next time
// Select is used. Cancelling leaves both as they were.
void TTopForm::BitBtn3Click(TObject*) {
    if (SaveDialog1->Execute()) {
        const std::string fileName = AppendKmlExtension(SaveDialog1->FileName, FolderSeparators);
        OutputEdit->SetText(fileName);
        SaveDialog1->FileName = fileName;
    }
}

// Reads the controls without changing or checking them. An empty list box gives an empty
// InputFiles, and the output name is taken from the edit as it stands, whether Select put it there
// or the user typed it.
TConversionSettings TTopForm::GatherSettings() const {
    TConversionSettings settings;
    // Texts from the controls are UTF-8; paths are made from them as such.
    settings.ZOffset = ReadZOffset(ZOffsetEdit->Text().c_str());
    settings.OutputFile = PathFromUtf8(OutputEdit->Text());
    settings.Description = descriptionText->Text();
    settings.AltitudeSource = static_cast<TAltitudeSource>(AltSrcGrp->ItemIndex());
    settings.ForceFeet = feetChk->Checked();
    // Input files keep the order of the list box, and a path listed twice is passed on twice.
    for (int i = 0; i < ListBox1->Count(); ++i)
        settings.InputFiles.push_back(PathFromUtf8(ListBox1->Item(i)));
    return settings;
}

void TTopForm::ConvertBtnClick(TObject*) {
    // Declared outside the inner block so that the result outlives the busy cursor.
    TConversionOutcome outcome;
    {
        // The block ends this object's life before the message appears, so the busy cursor does
        // not stay on while the user reads it. Its destructor also runs if the conversion throws.
        TBusyCursor busy;
        outcome = RunConversion(GatherSettings());
    }
    Application->ShowMessage(outcome.Text, outcome.Caption,
                             outcome.Warning ? TMessageKind::Warning : TMessageKind::Plain);
}
