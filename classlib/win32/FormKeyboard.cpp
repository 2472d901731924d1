// The form's keyboard rules that the dialog manager leaves to the form: the
// default button and the heavy default frame, which follows the focus.
// (Tab, the arrows, Enter, Esc and access keys are the dialog manager's;
// the application's message loop hands it the form's keys.)
#include "Win32Handles.h"

namespace {

bool IsPushButton(HWND window) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
    return lstrcmpiW(name, WC_BUTTONW) == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

}  // namespace

void TForm::TImpl::SetDefaultButton(HWND button) {
    SendMessageW(Handle, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(button)), 0);
}

// The focused push button shows the heavy default frame; with the focus in
// any other control the default button shows it.
void TForm::TImpl::ShowDefaultFrame() {
    HWND focus = GetFocus();
    if (!focus || !IsChild(Handle, focus))
        return;
    HWND target = focus;
    if (!IsPushButton(focus)) {
        const LRESULT defaultId = SendMessageW(Handle, DM_GETDEFID, 0, 0);
        target = HIWORD(defaultId) == DC_HASDEFID ? GetDlgItem(Handle, LOWORD(defaultId)) : nullptr;
    }
    for (const TChild& child : Children) {
        if (!IsPushButton(child.Handle))
            continue;
        const LONG wanted = child.Handle == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((GetWindowLongW(child.Handle, GWL_STYLE) & BS_TYPEMASK) != wanted)
            SendMessageW(child.Handle, BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
    }
}
