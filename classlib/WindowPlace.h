// Where a window goes on the screen: at the place it asks for whenever the
// whole window fits in the screen's available area there; otherwise moved
// just enough to fit, and against the area's left or top edge along a side
// where the window is larger than the area.
#pragma once

struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TScreenRect&) const = default;
};

TScreenRect FitIntoArea(const TScreenRect& window, const TScreenRect& area);
