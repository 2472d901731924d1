#include "DegreesMinutes.h"

#include <cmath>
#include <limits>

double DegMinToDegrees(double x) {
    // Whole hundreds, cut toward zero; they must fit a signed 32-bit number.
    const double hundreds = std::trunc(x * 0.01);
    if (!(hundreds >= -2147483648.0 && hundreds <= 2147483647.0)) {
        return std::numeric_limits<double>::quiet_NaN();  // also for NaN and infinities
    }
    return MinutesToDegrees(x, static_cast<std::int32_t>(hundreds));
}
