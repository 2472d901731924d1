// The two unit conversions of a run: degrees and minutes as a log writes them
// (degrees x 100 + minutes) to degrees, and feet to whole metres.
#include "UnitConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

TEST(DegMinToDegrees, ConvertsDegreesAndMinutes) {
    struct TCase {
        double Input;
        const char* Printed;  // six decimals
    };
    const std::vector<TCase> cases = {
        {4730.5, "47.508333"},
        {12205.04, "122.084000"},
        {5.5, "0.091667"},
        {-4730.5, "-47.508333"},
        {0.0, "0.000000"},
        {214748364799.0, "2147483648.650000"},
        {-214748364800.0, "-2147483648.000000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Printed);
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.6f", DegMinToDegrees(c.Input));
        EXPECT_STREQ(printed, c.Printed);
    }
    // The steps give these exact bits: degrees plus minutes times the double 1/60.
    EXPECT_EQ(DegMinToDegrees(4730.5), 47.0 + 30.5 * (1.0 / 60.0));
    EXPECT_EQ(DegMinToDegrees(12205.04), 122.0 + (12205.04 - 12200.0) * (1.0 / 60.0));
}

TEST(DegMinToDegrees, NoNumberOutsideThe32BitHundreds) {
    for (const double input : {214748364800.0, -214748364900.0, 1e300, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(input);
        EXPECT_TRUE(std::isnan(DegMinToDegrees(input)));
    }
}

// The exact rational reference: the whole part, toward zero, of
// feet * 1250 / 4101 + 0.5, in integers.
std::int32_t ExactFeetToMetres(std::int32_t feet) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(feet) * 2500 + 4101) / 8202);
}

TEST(FeetToMetres, RoundsLikeTheExactFormula) {
    struct TCase {
        std::int32_t Feet;
        std::int32_t Metres;
    };
    const std::vector<TCase> cases = {
        {1000, 305},
        {3281, 1000},
        {-100, -29},
        {0, 0},
        {1, 0},
        {2, 1},
        {-1, 0},
        {-4, 0},
        {-7, -1},
        {std::numeric_limits<std::int32_t>::max(), 654560975},
        {std::numeric_limits<std::int32_t>::min(), -654560974},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Feet);
        EXPECT_EQ(FeetToMetres(c.Feet), c.Metres);
        EXPECT_EQ(ExactFeetToMetres(c.Feet), c.Metres);
    }
    // Sweep the whole 32-bit range in coprime steps, plus the neighbourhood of
    // every value where the exact result sits on a half.
    for (std::int64_t feet = std::numeric_limits<std::int32_t>::min(); feet <= std::numeric_limits<std::int32_t>::max();
         feet += 65537) {
        ASSERT_EQ(FeetToMetres(static_cast<std::int32_t>(feet)), ExactFeetToMetres(static_cast<std::int32_t>(feet)))
            << feet;
    }
    for (std::int64_t metres = -654560975; metres <= 654560975; metres += 4099) {
        const std::int64_t feet = (metres * 8202 - 4101) / 2500;  // near the step from metres-1 to metres
        for (std::int64_t f = feet - 2; f <= feet + 2; ++f) {
            if (f >= std::numeric_limits<std::int32_t>::min() && f <= std::numeric_limits<std::int32_t>::max()) {
                ASSERT_EQ(FeetToMetres(static_cast<std::int32_t>(f)), ExactFeetToMetres(static_cast<std::int32_t>(f)))
                    << f;
            }
        }
    }
}

}  // namespace
