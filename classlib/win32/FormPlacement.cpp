// Where a form's window goes on the screen.
#include "Win32Handles.h"

// The design's place, moved just enough to fit the available area (the screen
// without the task bar) of the monitor it lies on, or is nearest to.
// Place and size scale with the density, as round(x * dpi / 96).
TScreenRect TForm::TImpl::FittedPlace(const TFormDesign& design, int dpi) {
    const TScreenRect wanted{MulDiv(design.Left, dpi, 96), MulDiv(design.Top, dpi, 96), MulDiv(design.Width, dpi, 96),
                             MulDiv(design.Height, dpi, 96)};
    const RECT rect{wanted.Left, wanted.Top, wanted.Left + wanted.Width, wanted.Top + wanted.Height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
        return wanted;
    const RECT& work = monitor.rcWork;
    return FitIntoArea(wanted, {work.left, work.top, work.right - work.left, work.bottom - work.top});
}
