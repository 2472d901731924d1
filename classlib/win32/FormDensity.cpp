// Pixels per inch: of the screen, of the monitor a form is on, and what a
// form does when it moves to a monitor of another density.
#include "Win32Handles.h"

// Pixels per inch of the screen as a whole: what a form starts from before
// it knows its monitor.
int SystemDpi() {
    using TGetDpiForSystem = UINT(WINAPI*)();
    static const auto getDpiForSystem = SystemCall<TGetDpiForSystem>(L"user32.dll", "GetDpiForSystem");
    if (getDpiForSystem) {
        if (const UINT dpi = getDpiForSystem())
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// Pixels per inch of the monitor a window is on.
int WindowDpi(HWND window) {
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = SystemCall<TGetDpiForWindow>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    }
    return SystemDpi();
}

// The form moved to a monitor of another density (or the density changed):
// font, layout, pictures and hint width follow it.
void TForm::TImpl::ApplyDpi(int dpi) {
    if (dpi <= 0 || dpi == Dpi)
        return;
    ScrollX = MulDiv(ScrollX, dpi, Dpi);
    ScrollY = MulDiv(ScrollY, dpi, Dpi);
    Dpi = dpi;
    UseFont();
    Relayout();
    if (Tooltips)
        SendMessageW(Tooltips, TTM_SETMAXTIPWIDTH, 0, Scale(HintWidth));
    for (const std::function<void()>& handler : DpiHandlers)
        handler();
    UpdateScrollBars();
    InvalidateRect(Handle, nullptr, TRUE);
}

void TForm::TImpl::OnDpiChanged(std::function<void()> handler) { DpiHandlers.push_back(std::move(handler)); }
