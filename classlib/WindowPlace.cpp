#include "WindowPlace.h"

namespace {

// One axis: the window's start moved back to end inside the area, then
// forward to start inside it, which wins when the window is the larger.
int FitStart(int start, int length, int areaStart, int areaLength) {
    // In 64 bits, so no sum of screen coordinates can overflow.
    const long long areaEnd = static_cast<long long>(areaStart) + areaLength;
    long long fitted = start;
    if (fitted + length > areaEnd)
        fitted = areaEnd - length;
    if (fitted < areaStart)
        fitted = areaStart;
    return static_cast<int>(fitted);
}

}  // namespace

TScreenRect FitIntoArea(const TScreenRect& window, const TScreenRect& area) {
    return {FitStart(window.Left, window.Width, area.Left, area.Width),
            FitStart(window.Top, window.Height, area.Top, area.Height), window.Width, window.Height};
}
