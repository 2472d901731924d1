// The form's public face over its window, and showing and closing it. The
// form's other jobs sit in files named after them: FormWindow (the window
// class, the window and its font), FormDensity, FormPlacement, FormText,
// FormControls (controls and tooltips), FormKeyboard (the default frame),
// FormScrolling, FormDroppedFiles and FormMessages (the window procedure).
#include "Win32Handles.h"

#include <algorithm>

TForm::TForm(const TFormDesign& design) : TComponent(nullptr), Handle(std::make_unique<TImpl>(*this, design))
{
}

TForm::~TForm()
{
    // The controls go first, while the window they live in still exists.
    DestroyComponents();
}

void TForm::Show()
{
    Handle->Show();
}

bool TForm::Visible() const
{
    return Handle->Handle && IsWindowVisible(Handle->Handle);
}

void TForm::Close()
{
    Handle->Close();
}

void TForm::TImpl::Show()
{
    // Tab stops first, in tab order; then the rest in the order they were made.
    std::vector<TChild> order = Children;
    std::stable_sort(order.begin(), order.end(), [](const TChild& a, const TChild& b) {
        const bool aStops = a.TabOrder != NoTabStop, bStops = b.TabOrder != NoTabStop;
        if (aStops != bStops)
            return aStops;
        return aStops && a.TabOrder < b.TabOrder;
    });
    HWND previous = HWND_TOP;
    for (const TChild& child : order) {
        SetWindowPos(child.Handle, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = child.Handle;
    }
    UpdateScrollBars();
    ShowWindow(Handle, SW_SHOWNORMAL);
    SetForegroundWindow(Handle);
    if (HWND first = GetNextDlgTabItem(Handle, nullptr, FALSE))
        SendMessageW(Handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    UpdateWindow(Handle);
}

void TForm::TImpl::Close()
{
    if (Handle && IsWindow(Handle))
        DestroyWindow(Handle);
}
