// The form's client area scrolls over the extent of its controls when the
// window is smaller than they are: scroll bars, the wheel, and the focused
// control brought into view.
#include "Win32Handles.h"

#include <algorithm>

namespace {

// How far one step of a scroll bar's arrow, or one wheel line, scrolls, in
// design pixels.
constexpr int LineStep = 8;

}  // namespace

// The client area scrolls over the extent of the controls when the window
// is smaller than they are.
void TForm::TImpl::UpdateScrollBars() {
    for (int pass = 0; pass < 2; ++pass) {  // a bar that appears narrows the other side
        RECT client{};
        GetClientRect(Handle, &client);
        SCROLLINFO horizontal{
            sizeof horizontal, SIF_RANGE | SIF_PAGE, 0, ExtentWidth - 1, static_cast<UINT>(client.right), 0, 0};
        SCROLLINFO vertical{
            sizeof vertical, SIF_RANGE | SIF_PAGE, 0, ExtentHeight - 1, static_cast<UINT>(client.bottom), 0, 0};
        SetScrollInfo(Handle, SB_HORZ, &horizontal, TRUE);
        SetScrollInfo(Handle, SB_VERT, &vertical, TRUE);
    }
    RECT client{};
    GetClientRect(Handle, &client);
    ScrollTo(std::clamp(ScrollX, 0, std::max(0, ExtentWidth - static_cast<int>(client.right))),
             std::clamp(ScrollY, 0, std::max(0, ExtentHeight - static_cast<int>(client.bottom))));
}

void TForm::TImpl::ScrollTo(int x, int y) {
    if (x == ScrollX && y == ScrollY)
        return;
    const int dx = ScrollX - x, dy = ScrollY - y;
    ScrollX = x;
    ScrollY = y;
    ScrollWindowEx(Handle, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    SetScrollPos(Handle, SB_HORZ, ScrollX, TRUE);
    SetScrollPos(Handle, SB_VERT, ScrollY, TRUE);
}

void TForm::TImpl::Scroll(int bar, int request) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Handle, bar, &info);
    int position = info.nPos;
    const int page = static_cast<int>(info.nPage);
    switch (request) {
    case SB_LINEUP: position -= Scale(LineStep); break;
    case SB_LINEDOWN: position += Scale(LineStep); break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
    }
    position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
    if (bar == SB_HORZ)
        ScrollTo(position, ScrollY);
    else
        ScrollTo(ScrollX, position);
}

// Scrolls the client area just enough that the whole control shows, or its
// top left part where it is larger than the client area.
void TForm::TImpl::ScrollIntoView(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, Handle, reinterpret_cast<POINT*>(&rect), 2);
    RECT client{};
    GetClientRect(Handle, &client);
    auto wanted = [](int position, int start, int end, int visible) {
        // start and end in content coordinates
        if (end > position + visible)
            position = end - visible;
        if (start < position)
            position = start;
        return position;
    };
    const int x = wanted(ScrollX, rect.left + ScrollX, rect.right + ScrollX, client.right);
    const int y = wanted(ScrollY, rect.top + ScrollY, rect.bottom + ScrollY, client.bottom);
    ScrollTo(std::clamp(x, 0, std::max(0, ExtentWidth - static_cast<int>(client.right))),
             std::clamp(y, 0, std::max(0, ExtentHeight - static_cast<int>(client.bottom))));
}

// The wheel scrolls the client area by the system's number of lines per
// notch; turns smaller than a line add up.
void TForm::TImpl::Wheel(int bar, int delta) {
    UINT lines = 3;
    SystemParametersInfoW(bar == SB_VERT ? SPI_GETWHEELSCROLLLINES : SPI_GETWHEELSCROLLCHARS, 0, &lines, 0);
    if (lines == 0)
        return;
    int& rest = WheelRest[bar == SB_VERT ? 1 : 0];
    rest += delta;
    const int steps = rest / WHEEL_DELTA;
    rest -= steps * WHEEL_DELTA;
    if (steps == 0)
        return;
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Handle, bar, &info);
    const int distance = lines == WHEEL_PAGESCROLL ? static_cast<int>(info.nPage)
                                                   : static_cast<int>(lines) * Scale(LineStep);
    // A turn away from the user (positive) scrolls up or to the left.
    const int limit = std::max(0, info.nMax + 1 - static_cast<int>(info.nPage));
    const int position = std::clamp(info.nPos - steps * distance, 0, limit);
    if (bar == SB_HORZ)
        ScrollTo(position, ScrollY);
    else
        ScrollTo(ScrollX, position);
}
