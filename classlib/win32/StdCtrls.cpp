#include "Win32Handles.h"

#include "WideText.h"

#include <stdexcept>

namespace {

// Every control but a radio item after the first starts a group of its own,
// so the arrow keys move only between the items of a radio group.
constexpr DWORD TabStop(int tabOrder) { return tabOrder == NoTabStop ? 0 : WS_TABSTOP; }

// The description box keeps its caret where it was when tabbed into (an edit
// box would select all its text, and typing would replace it), and Esc in it
// does nothing (a multi-line edit box in a dialog would close the window).
LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_GETDLGCODE: return DefSubclassProc(window, message, wParam, lParam) & ~static_cast<LRESULT>(DLGC_HASSETSEL);
    case WM_KEYDOWN:
    case WM_CHAR:
        if (wParam == VK_ESCAPE)
            return 0;
        break;
    case WM_NCDESTROY: RemoveWindowSubclass(window, MemoProc, 1); break;
    default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Edit boxes hold line breaks as CR LF; text given with bare LF gets CR LF.
std::wstring WithCrLf(std::string_view text) {
    std::wstring wide = WideFromUtf8(text), result;
    result.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r'))
            result += L'\r';
        result += wide[i];
    }
    return result;
}

}  // namespace

// A label sizes itself to its caption in the form's font unless it is marked
// as keeping its design's size; either way it draws its caption on one line
// where it fits. One that names a control stands just before it in z-order.
TLabel::TLabel(TForm* owner, const TControlDesign& design) : TControl(owner), Handle(std::make_unique<TImpl>()) {
    const DWORD alignment = design.Alignment == taRightJustify ? SS_RIGHT
                            : design.Alignment == taCenter     ? SS_CENTER
                            : design.AutoSize                  ? SS_LEFTNOWORDWRAP
                                                               : SS_LEFT;
    Handle->Handle =
        ImplOf(*owner).CreateControl(WC_STATICW, std::string(design.Caption), alignment | WS_GROUP, 0, design.Left,
                                     design.Top, design.Width, design.Height, NoTabStop, {}, design.AutoSize);
    if (design.FocusControl)
        ImplOf(*owner).AddLabel(Handle->Handle, *design.FocusControl);
}

TLabel::~TLabel() = default;

std::string TLabel::Caption() const { return WindowText(Handle->Handle); }

TListBox::TListBox(TForm* owner, const TControlDesign& design) : TControl(owner), Handle(std::make_unique<TImpl>()) {
    TForm::TImpl& form = ImplOf(*owner);
    Handle->Handle = form.CreateControl(
        WC_LISTBOXW, {}, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_GROUP | TabStop(design.TabOrder),
        WS_EX_CLIENTEDGE, design.Left, design.Top, design.Width, design.Height, design.TabOrder);
    if (design.ItemHeight > 0) {
        // A new font resets the item height, so it is set again after one.
        auto setItemHeight = [list = Handle->Handle, &form, height = design.ItemHeight] {
            SendMessageW(list, LB_SETITEMHEIGHT, 0, form.Scale(height));
        };
        setItemHeight();
        form.OnDpiChanged(setItemHeight);
    }
    form.AddNamed(Handle->Handle, design);
    form.AddHint(Handle->Handle, design.Hint);
}

TListBox::~TListBox() = default;

int TListBox::Count() const { return static_cast<int>(SendMessageW(Handle->Handle, LB_GETCOUNT, 0, 0)); }

std::string TListBox::Item(int index) const {
    const LRESULT length = SendMessageW(Handle->Handle, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR)
        throw std::out_of_range("List index out of bounds");
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(Handle->Handle, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return Utf8FromWide(text);
}

bool TListBox::Selected(int index) const { return index >= 0 && ItemIndex() == index; }

int TListBox::ItemIndex() const {
    const LRESULT index = SendMessageW(Handle->Handle, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void TListBox::SetItemIndex(int index) { SendMessageW(Handle->Handle, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }

void TListBox::Add(const std::string& text) {
    // Appended at the end (the list is unsorted); the selection stays.
    const std::wstring item = WideFromUtf8(text);
    SendMessageW(Handle->Handle, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
}

void TListBox::Delete(int index) { SendMessageW(Handle->Handle, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }

void TListBox::Clear() { SendMessageW(Handle->Handle, LB_RESETCONTENT, 0, 0); }

TEdit::TEdit(TForm* owner, const TControlDesign& design) : TControl(owner), Handle(std::make_unique<TImpl>()) {
    TForm::TImpl& form = ImplOf(*owner);
    Handle->Handle =
        form.CreateControl(WC_EDITW, std::string(design.Caption), ES_AUTOHSCROLL | WS_GROUP | TabStop(design.TabOrder),
                           WS_EX_CLIENTEDGE, design.Left, design.Top, design.Width, design.Height, design.TabOrder);
    form.AddNamed(Handle->Handle, design);
    form.AddHint(Handle->Handle, design.Hint);
}

TEdit::~TEdit() = default;

std::string TEdit::Text() const { return WindowText(Handle->Handle); }

void TEdit::SetText(const std::string& text) { SetWindowTextW(Handle->Handle, WideFromUtf8(text).c_str()); }

TMemo::TMemo(TForm* owner, const TControlDesign& design) : TControl(owner), Handle(std::make_unique<TImpl>()) {
    TForm::TImpl& form = ImplOf(*owner);
    // Without automatic vertical scrolling an edit box takes no more lines
    // than it shows; no scroll bars are drawn either way.
    const DWORD wrap = design.WordWrap ? 0 : ES_AUTOHSCROLL;
    Handle->Handle = form.CreateControl(
        WC_EDITW, {}, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | wrap | WS_GROUP | TabStop(design.TabOrder),
        WS_EX_CLIENTEDGE, design.Left, design.Top, design.Width, design.Height, design.TabOrder);
    SetWindowSubclass(Handle->Handle, MemoProc, 1, 0);
    SetText(std::string(design.Caption));
    form.AddNamed(Handle->Handle, design);
    form.AddHint(Handle->Handle, design.Hint);
}

TMemo::~TMemo() = default;

std::string TMemo::Text() const { return WindowText(Handle->Handle); }

void TMemo::SetText(const std::string& text) {
    SetWindowTextW(Handle->Handle, WithCrLf(text).c_str());
    const int end = GetWindowTextLengthW(Handle->Handle);
    SendMessageW(Handle->Handle, EM_SETSEL, static_cast<WPARAM>(end), end);
}

TCheckBox::TCheckBox(TForm* owner, const TControlDesign& design) : TControl(owner), Handle(std::make_unique<TImpl>()) {
    TForm::TImpl& form = ImplOf(*owner);
    Handle->Handle = form.CreateControl(WC_BUTTONW, std::string(design.Caption),
                                        BS_AUTOCHECKBOX | WS_GROUP | TabStop(design.TabOrder), 0, design.Left,
                                        design.Top, design.Width, design.Height, design.TabOrder);
    form.AddNamed(Handle->Handle, design);
    form.AddHint(Handle->Handle, design.Hint);
}

TCheckBox::~TCheckBox() = default;

std::string TCheckBox::Caption() const { return WindowText(Handle->Handle); }

bool TCheckBox::Checked() const { return SendMessageW(Handle->Handle, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
    SendMessageW(Handle->Handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The items share the group's place in the tab order; the dialog manager
// enters the group at the checked item (an automatic radio button takes the
// tab stop when checked) and the arrow keys move within it.
TRadioGroup::TRadioGroup(TForm* owner, const TControlDesign& design)
    : TControl(owner),
      Handle(std::make_unique<TImpl>()) {
    TForm::TImpl& form = ImplOf(*owner);
    Handle->Frame = form.CreateControl(WC_BUTTONW, std::string(design.Caption), BS_GROUPBOX | WS_GROUP, 0, design.Left,
                                       design.Top, design.Width, design.Height, NoTabStop);
    const int count = static_cast<int>(design.Items.size());
    if (count > 0) {
        // One column: the height under the caption is shared evenly.
        // In design pixels, so that the items scale with the group, whatever
        // font stands in for the form's: the caption's height is that of the
        // form's font at 96 pixels per inch.
        constexpr int fontHeight = 13;
        const int available = design.Height - fontHeight - 5;
        const int itemHeight = available / count;
        const int topMargin = fontHeight + 1 + (available % count) / 2;
        for (int i = 0; i < count; ++i) {
            const DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0);
            Handle->Buttons.push_back(form.CreateControl(WC_BUTTONW, design.Items[std::size_t(i)], style, 0,
                                                         design.Left + 8, design.Top + topMargin + i * itemHeight,
                                                         design.Width - 16, itemHeight, design.TabOrder));
            form.AddHint(Handle->Buttons.back(), design.Hint);
        }
    }
    form.AddNamed(Handle->Buttons.empty() ? Handle->Frame : Handle->Buttons.front(), design);
    form.AddHint(Handle->Frame, design.Hint);
    SetItemIndex(design.ItemIndex);
}

TRadioGroup::~TRadioGroup() = default;

std::string TRadioGroup::Caption() const { return WindowText(Handle->Frame); }

int TRadioGroup::ItemCount() const { return static_cast<int>(Handle->Buttons.size()); }

std::string TRadioGroup::Item(int index) const { return WindowText(Handle->Buttons.at(std::size_t(index))); }

int TRadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < Handle->Buttons.size(); ++i) {
        if (SendMessageW(Handle->Buttons[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return static_cast<int>(i);
    }
    return -1;
}

void TRadioGroup::SetItemIndex(int index) {
    for (std::size_t i = 0; i < Handle->Buttons.size(); ++i)
        SendMessageW(Handle->Buttons[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
}
