#include "RecordNumbers.h"

#include "DegreesMinutes.h"

#include <limits>

// For a plain decimal the whole degrees come from the whole number W before
// its point, D = W / 100 cut, so they need not wait for the division that
// makes the value x. That is trunc(x * 0.01) exactly, as DegMinToDegrees
// computes it: the text's value v has at most 7 decimals, so 100D <= W <= v
// <= 100(D + 1) - 10^-7 with 100(D + 1) <= 10^7. Rounding is monotonic and
// 100D is a double, so x >= 100D, and 0.01 as a double exceeds 1/100, so
// x * 0.01 >= D before and after rounding. Above, x lies at most an ulp of
// 10^7 (2^-29) past v, so x * 0.01 stays below D + 1 by a relative
// 9 x 10^-15 or more (the double 0.01 exceeds 1/100 by a relative
// 2.1 x 10^-17 only), more than half an ulp (2^-53): it rounds to below D + 1.
double ParseDegreesInLine(char (&line)[LineBufferSize], const TFieldText& field) {
    double value = std::numeric_limits<double>::quiet_NaN();
    std::uint32_t whole = 0;
    if (ParsePlainDecimalInLine(line, field, value, whole)) {
        return MinutesToDegrees(value, static_cast<std::int32_t>(whole / 100));
    }
    ParseRealNumber(field.Terminated(), value);  // not a plain decimal: the general reader
    return DegMinToDegrees(value);
}
