// The standard controls a form places: label, list box, one-line edit box,
// multi-line text box, check box and radio group. Each is made from its
// TControlDesign and owned by its form. Texts are UTF-8.
#pragma once

#include "Controls.h"

#include <memory>
#include <string>

class TForm;

class TLabel : public TControl {
public:
    TLabel(TForm* owner, const TControlDesign& design);
    ~TLabel() override;

    std::string Caption() const;

    struct TImpl;

private:
    friend struct TBackEndAccess;
    std::unique_ptr<TImpl> Handle;
};

// One item selectable at a time, unsorted, no horizontal scrolling.
class TListBox : public TControl {
public:
    TListBox(TForm* owner, const TControlDesign& design);
    ~TListBox() override;

    int Count() const;
    std::string Item(int index) const;
    bool Selected(int index) const;
    // The selected item, or -1; setting -1 selects none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    void Add(const std::string& text);  // at the end; the selection stays as it was
    void Delete(int index);             // the selection of the other items stays as it was
    void Clear();

    struct TImpl;

private:
    friend struct TBackEndAccess;
    std::unique_ptr<TImpl> Handle;
};

class TEdit : public TControl {
public:
    TEdit(TForm* owner, const TControlDesign& design);
    ~TEdit() override;

    std::string Text() const;
    void SetText(const std::string& text);

    struct TImpl;

private:
    friend struct TBackEndAccess;
    std::unique_ptr<TImpl> Handle;
};

// A multi-line text box without scroll bars. Enter breaks the line, Tab
// moves the focus. The text is handed out with every line break as CR LF.
class TMemo : public TControl {
public:
    TMemo(TForm* owner, const TControlDesign& design);
    ~TMemo() override;

    std::string Text() const;
    // Replaces the text (CR LF or LF as line breaks) and puts the caret at its end.
    void SetText(const std::string& text);

    struct TImpl;

private:
    friend struct TBackEndAccess;
    std::unique_ptr<TImpl> Handle;
};

class TCheckBox : public TControl {
public:
    TCheckBox(TForm* owner, const TControlDesign& design);
    ~TCheckBox() override;

    std::string Caption() const;
    bool Checked() const;
    void SetChecked(bool checked);

    struct TImpl;

private:
    friend struct TBackEndAccess;
    std::unique_ptr<TImpl> Handle;
};

// A framed group of radio items in one column; exactly one is selected.
// Its hint is shown over every item. Tab enters the group at the selected item.
class TRadioGroup : public TControl {
public:
    TRadioGroup(TForm* owner, const TControlDesign& design);
    ~TRadioGroup() override;

    std::string Caption() const;
    int ItemCount() const;
    std::string Item(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);

    struct TImpl;

private:
    friend struct TBackEndAccess;
    std::unique_ptr<TImpl> Handle;
};
