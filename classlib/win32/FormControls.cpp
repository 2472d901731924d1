// The form's controls: made as child windows at their design's place, laid
// out anew at another density, tied to the labels that name them, and given
// their tooltips.
#include "Win32Handles.h"

#include "WideText.h"

#include <algorithm>

namespace {

constexpr UINT_PTR FocusWatchId = 2;

// The dialog manager moves the default frame when the keyboard moves the
// focus; a click that focuses a control moves it through this watch.
LRESULT CALLBACK FocusWatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR form) {
    if (message == WM_SETFOCUS)
        PostMessageW(reinterpret_cast<HWND>(form), TForm::TImpl::FocusMovedMessage, 0, 0);
    else if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, FocusWatchProc, FocusWatchId);
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

// A control's rectangle in the client area at the form's density, before
// scrolling.
RECT TForm::TImpl::PlaceOf(const TChild& child) const {
    const int left = Scale(child.Design.left), top = Scale(child.Design.top);
    // Sizes scale on their own, like places: round(width * dpi / 96).
    RECT place{left, top, left + Scale(child.Design.right - child.Design.left),
               top + Scale(child.Design.bottom - child.Design.top)};
    if (child.FitsText) {
        const std::wstring text = WideFromUtf8(WindowText(child.Handle));
        HDC context = GetDC(child.Handle);
        HGDIOBJ previous = SelectObject(context, Font);
        RECT extent{0, 0, 0, 0};
        DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &extent,
                  DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        SelectObject(context, previous);
        ReleaseDC(child.Handle, context);
        place.right = left + extent.right;
        place.bottom = top + std::max(static_cast<int>(extent.bottom), FontHeight);
    }
    return place;
}

// Puts every control at its place for the form's density and the scroll
// position, and takes the extent the client area scrolls over.
void TForm::TImpl::Relayout() {
    ExtentWidth = ExtentHeight = 0;
    for (const TChild& child : Children) {
        const RECT place = PlaceOf(child);
        SetWindowPos(child.Handle, nullptr, place.left - ScrollX, place.top - ScrollY, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ExtentWidth = std::max(ExtentWidth, static_cast<int>(place.right));
        ExtentHeight = std::max(ExtentHeight, static_cast<int>(place.bottom));
    }
}

HWND TForm::TImpl::CreateControl(const wchar_t* windowClass, const std::string& text, DWORD style, DWORD extendedStyle,
                                 int left, int top, int width, int height, int tabOrder,
                                 std::function<void(int code)> onCommand, bool fitsText) {
    const int id = NextControlId++;
    HWND control = CreateWindowExW(
        extendedStyle, windowClass, WideFromUtf8(text).c_str(), style | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, Handle,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!control)
        throw Exception("Unable to create a control.");
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    if (tabOrder != NoTabStop)
        SetWindowSubclass(control, FocusWatchProc, FocusWatchId, reinterpret_cast<DWORD_PTR>(Handle));
    const TChild child{control, tabOrder, static_cast<int>(Children.size()),
                       RECT{left, top, left + width, top + height}, fitsText};
    Children.push_back(child);
    if (onCommand)
        CommandHandlers[id] = std::move(onCommand);
    const RECT place = PlaceOf(child);
    SetWindowPos(control, nullptr, place.left - ScrollX, place.top - ScrollY, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ExtentWidth = std::max(ExtentWidth, static_cast<int>(place.right));
    ExtentHeight = std::max(ExtentHeight, static_cast<int>(place.bottom));
    return control;
}

void TForm::TImpl::AddNamed(HWND control, const TControlDesign& design) {
    NamedControls.emplace_back(&design, control);
}

void TForm::TImpl::AddLabel(HWND label, const TControlDesign& named) { Labels.emplace_back(label, &named); }

void TForm::TImpl::AddHint(HWND control, std::string_view hint) {
    if (hint.empty())
        return;
    SetAccessibleDescription(control, hint);
    if (!Tooltips) {
        Tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        // Long hints wrap instead of running across the screen.
        SendMessageW(Tooltips, TTM_SETMAXTIPWIDTH, 0, Scale(HintWidth));
    }
    HintTexts.push_back(WideFromUtf8(hint));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = HintTexts.back().data();
    SendMessageW(Tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}
