/*
 * Slow path for positions whose text ReadPlainDecimal declines.
 */
#include "RecordNumbers.h"

#include <limits>

namespace RecordNumbers {

double ParseDegreesGenerally(const TFieldText& field) {
    // NaN passes through DegMinToDegrees, marking unreadable text.
    double value = std::numeric_limits<double>::quiet_NaN();
    ParseRealNumber(field.Terminated(), value);
    return DegMinToDegrees(value);
}

}  // namespace RecordNumbers
