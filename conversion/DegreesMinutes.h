// Positions as logs write them, degrees x 100 + minutes (4730.5 is 47 degrees
// 30.5 minutes), turned into decimal degrees with the same bits on every
// platform.
#pragma once

#include <cstdint>

// Degrees-and-minutes to decimal degrees. NaN when x is not finite or its
// whole hundreds do not fit a signed 32-bit number.
double DegMinToDegrees(double x);

// The last step of DegMinToDegrees, given the whole degrees of x (x / 100
// cut toward zero), for readers that know them before x is computed.
double MinutesToDegrees(double x, std::int32_t degrees);
