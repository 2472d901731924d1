// The form's public face over its window, and showing and closing it. The
// form's other jobs sit in files named after them: FormWindow (the window
// class, the window and its font), FormDensity, FormPlacement, FormText,
// FormControls (controls and tooltips), FormKeyboard (the default frame),
// FormScrolling, FormDroppedFiles and FormMessages (the window procedure).
#include "Win32Handles.h"

#include <algorithm>

TForm::TForm(const TFormDesign& design) : TComponent(nullptr), Handle(std::make_unique<TImpl>(*this, design)) {}

TForm::~TForm() {
    // The controls go first, while the window they live in still exists.
    DestroyComponents();
}

void TForm::Show() { Handle->Show(); }

bool TForm::Visible() const { return Handle->Handle && IsWindowVisible(Handle->Handle); }

void TForm::Close() { Handle->Close(); }

void TForm::TImpl::Show() {
    // Tab stops first, in tab order; then the rest in the order they were made.
    std::vector<TChild> sorted = Children;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TChild& a, const TChild& b) {
        const bool aStops = a.TabOrder != NoTabStop, bStops = b.TabOrder != NoTabStop;
        if (aStops != bStops)
            return aStops;
        return aStops && a.TabOrder < b.TabOrder;
    });
    std::vector<HWND> order;
    for (const TChild& child : sorted)
        order.push_back(child.Handle);
    // Screen readers name a control without a text of its own (a list, an
    // edit box) by the static text just before it in z-order. Labels take
    // no focus, so moving them leaves the tab order as it is.
    for (const auto& [label, named] : Labels) {
        const auto control = std::find_if(NamedControls.begin(), NamedControls.end(),
                                          [named](const auto& entry) { return entry.first == named; });
        if (control == NamedControls.end())
            continue;
        order.erase(std::find(order.begin(), order.end(), label));
        order.insert(std::find(order.begin(), order.end(), control->second), label);
    }
    HWND previous = HWND_TOP;
    for (HWND control : order) {
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }
    UpdateScrollBars();
    ShowWindow(Handle, SW_SHOWNORMAL);
    SetForegroundWindow(Handle);
    if (HWND first = GetNextDlgTabItem(Handle, nullptr, FALSE))
        SendMessageW(Handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    UpdateWindow(Handle);
}

void TForm::TImpl::Close() {
    if (Handle && IsWindow(Handle))
        DestroyWindow(Handle);
}
