// The units logs write, turned into the document's, with the same bits on
// every platform: positions as degrees x 100 + minutes (4730.5 is 47 degrees
// 30.5 minutes) into decimal degrees, and altitudes in feet into metres.
#pragma once

#include <cstdint>

// Degrees-and-minutes to decimal degrees. NaN when x is not finite or its
// whole hundreds do not fit a signed 32-bit number.
double DegMinToDegrees(double x);

// The last step of DegMinToDegrees, given the whole degrees of x (x / 100
// cut toward zero), for readers that know them before x is computed. Inline
// so that the record loop's number readers need no call for it.
inline double MinutesToDegrees(double x, std::int32_t degrees) {
    // 100 x degrees is exact in a double, so the minutes cannot overflow.
    const double minutes = x - 100.0 * degrees;
    const double fraction = minutes * (1.0 / 60.0);  // rounded to double before the sum
    return degrees + fraction;
}

// A whole altitude in feet to metres: x / 3.2808 + 0.5, cut toward zero.
std::int32_t FeetToMetres(std::int32_t feet);
