#include "UnitConversions.h"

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

// For x feet, x / 3.2808 + 0.5 cut toward zero equals the exact rational
// rounding (2500 x + 4101) / 8202 in integer division (which cuts toward zero
// too), as x / 3.2808 = 1250 x / 4101:
//  - the exact q = (2500 x + 4101) / 8202 is never a whole number (that needs
//    4101 to divide x, x = 4101 k, and then 2500 k = 2n - 1, even = odd), so
//    it lies at least 1/8202 (1.2 x 10^-4) from every whole number;
//  - the double 1.0 / 3.2808 is off from 1/3.2808 by a relative 2^-52 at
//    most (3.2808 and the quotient each rounded once), and the product with
//    |x| < 2^31 adds 2^-53, so feet * (1.0 / 3.2808) is off from 1250 x / 4101
//    (below 6.6 x 10^8) by 2.2 x 10^-7 at most; adding 0.5 rounds by half an
//    ulp of a number below 2^30, 2^-24 (6 x 10^-8), at most;
//  - 2.8 x 10^-7 is far less than 1.2 x 10^-4: the computed sum lies strictly
//    between the same two whole numbers as q and is cut to the same one.
// |x / 3.2808| < 2^30, so the cut result always fits.
std::int32_t FeetToMetres(std::int32_t feet) { return static_cast<std::int32_t>(feet * (1.0 / 3.2808) + 0.5); }
