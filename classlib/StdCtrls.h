// The standard controls a form places: label, list box, one-line edit box,
// multi-line text box, check box and radio group. Each is made from its
// TControlDesign and owned by its form.
#pragma once

#include "Classes.h"
#include "Controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <string>
#include <vector>

class QButtonGroup;
class QRadioButton;
class TForm;

class TLabel : public QLabel {
public:
    TLabel(TForm* owner, const TControlDesign& design);
};

// One item selectable at a time, unsorted, no horizontal scrolling.
class TListBox : public QListWidget {
public:
    TListBox(TForm* owner, const TControlDesign& design);

    int Count() const { return count(); }
    std::string Item(int index) const;
    bool Selected(int index) const;
    void Add(const std::string& text);  // at the end; the selection stays as it was
    void Delete(int index);             // the selection of the other items stays as it was

private:
    int ItemHeight;
};

class TEdit : public QLineEdit {
public:
    TEdit(TForm* owner, const TControlDesign& design);

    std::string Text() const;
    void SetText(const std::string& text);
};

// A multi-line text box without scroll bars. Enter breaks the line, Tab
// moves the focus. The text is handed out with every line break as CR LF.
class TMemo : public QPlainTextEdit {
public:
    TMemo(TForm* owner, const TControlDesign& design);

    std::string Text() const;
    // Replaces the text (CR LF or LF as line breaks) and puts the caret at its end.
    void SetText(const std::string& text);
    bool WantReturns() const { return true; }
};

class TCheckBox : public QCheckBox {
public:
    TCheckBox(TForm* owner, const TControlDesign& design);

    bool Checked() const { return isChecked(); }
};

// A framed group of radio items in one column; exactly one is selected.
// Its hint is shown over every item. Tab enters the group at the selected item.
class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(TForm* owner, const TControlDesign& design);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const { return Buttons.at(std::size_t(index)); }

private:
    void GiveTabFocusToChecked();

    QButtonGroup* Group = nullptr;
    std::vector<QRadioButton*> Buttons;
};

QString ToQString(std::string_view text);
std::string ToStdString(const QString& text);
