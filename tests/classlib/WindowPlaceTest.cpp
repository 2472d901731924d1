// Where a window goes: its own place when it fits in the available area,
// otherwise moved just enough.
#include "WindowPlace.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Runs FitIntoArea over a table of windows and areas, each given as left, top, width and height. A
// window past the right or bottom edge is moved back to end there: 1280 - 577 = 703 and 800 - 397
// = 403. One bigger than the area goes to its left and top edges and keeps its size.
TEST(WindowPlace, AWindowMovesOnlyAsFarAsItMustToFit) {
    struct TCase {
        const char* Name;
        TScreenRect Window;
        TScreenRect Area;
        TScreenRect Expected;
    };
    const TScreenRect wide{0, 0, 1600, 1000};
    const TScreenRect laptop{0, 0, 1280, 800};
    const TScreenRect taskBarAtTop{0, 30, 1280, 770};
    // An area need not start at 0: the furthest left here is 1280 + 1024 - 577 = 1727.
    const TScreenRect secondScreen{1280, 0, 1024, 768};
    // In the last row Left + Width is more than INT_MAX, so the fit cannot rest on that sum in
    // int.
    const TCase cases[] = {
        {"fits where it is", {730, 210, 577, 397}, wide, {730, 210, 577, 397}},
        {"fits exactly at the corner", {1023, 603, 577, 397}, wide, {1023, 603, 577, 397}},
        {"past the right edge", {730, 210, 577, 397}, laptop, {703, 210, 577, 397}},
        {"past the bottom edge", {100, 600, 577, 397}, laptop, {100, 403, 577, 397}},
        {"past both", {1000, 700, 577, 397}, laptop, {703, 403, 577, 397}},
        {"above and left of the area", {-40, 10, 577, 397}, taskBarAtTop, {0, 30, 577, 397}},
        {"on a second screen, past its edge", {2000, 500, 577, 397}, secondScreen, {1727, 371, 577, 397}},
        {"left of a second screen", {1000, 100, 577, 397}, secondScreen, {1280, 100, 577, 397}},
        {"wider and taller than the area", {50, 50, 1400, 900}, laptop, {0, 0, 1400, 900}},
        {"far beyond any screen", {INT_MAX - 10, INT_MIN + 10, 577, 397}, laptop, {703, 0, 577, 397}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScreenRect fitted = FitIntoArea(c.Window, c.Area);
        EXPECT_EQ(fitted.Left, c.Expected.Left);
        EXPECT_EQ(fitted.Top, c.Expected.Top);
        EXPECT_EQ(fitted.Width, c.Expected.Width);
        EXPECT_EQ(fitted.Height, c.Expected.Height);
    }
}

}  // namespace
