#include "fast/SixDecimalFormat.h"
#include "fast/StandardFallbacks.h"

#include "PairRoundings.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// std::bit_cast, or its stand-in where the library lacks it.
using StandardFallbacks::bit_cast;

namespace {

std::string Formatted(double value) {
    char text[MaxSixDecimalLength];
    return std::string(text, FormatSixDecimals(text, value));
}

// The plain references: the general formatter, and printf in the "C" locale
// (which the tests never leave).
std::string ByToChars(double value) {
    char text[MaxSixDecimalLength];
    return std::string(text, StandardFallbacks::WriteFixed(text, text + sizeof text, value, 6).ptr);
}

std::string ByPrintf(double value) {
    char text[MaxSixDecimalLength + 1];
    const int length = std::snprintf(text, sizeof text, "%.6f", value);
    return std::string(text, static_cast<std::size_t>(length));
}

// A small, fixed-seed generator so that every run checks the same values.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : State(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double Uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t State;
};

// Compares one value against both references; returns false on the first
// mismatch so that a broken formatter reports a few values, not millions.
bool MatchesReferences(double value) {
    const std::string text = Formatted(value);
    if (text != ByToChars(value)) {
        ADD_FAILURE() << "value " << bit_cast<std::uint64_t>(value) << " printed " << text << ", to_chars "
                      << ByToChars(value);
        return false;
    }
    if (std::isfinite(value) && text != ByPrintf(value)) {
        ADD_FAILURE() << "value " << bit_cast<std::uint64_t>(value) << " printed " << text << ", printf "
                      << ByPrintf(value);
        return false;
    }
    return true;
}

// The value and its close binary neighbours on both sides, both signs.
bool NeighbourhoodMatches(double value) {
    double below = value;
    double above = value;
    for (int step = 0; step < 3; ++step) {
        for (const double v : {below, above, -below, -above}) {
            if (!MatchesReferences(v)) {
                return false;
            }
        }
        below = std::nextafter(below, -std::numeric_limits<double>::infinity());
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
    }
    return true;
}

TEST(FormatSixDecimals, KnownValues) {
    struct TCase {
        double Value;
        const char* Text;
    };
    const std::vector<TCase> cases = {
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {0.0078125, "0.007812"},  // an exact half: to even, down
        {0.0234375, "0.023438"},  // an exact half: to even, up
        {-0.0078125, "-0.007812"},
        {2.5e-7, "0.000000"},
        {5e-7, "0.000000"},  // the double is just below the half
        {5.000000000000001e-7, "0.000001"},
        {-1e-9, "-0.000000"},
        {179.9999995, "180.000000"},
        {8.504166666666666, "8.504167"},
        {47.50833333333333, "47.508333"},
        {4294967295.9999995, "4294967296.000000"},
        {4294967296.0, "4294967296.000000"},  // the general formatter from here on
        {1e20, "100000000000000000000.000000"},
        {std::numeric_limits<double>::denorm_min(), "0.000000"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Formatted(c.Value), c.Text);
        EXPECT_EQ(Formatted(c.Value), ByToChars(c.Value));
    }
    EXPECT_EQ(Formatted(std::numeric_limits<double>::quiet_NaN()), ByToChars(std::numeric_limits<double>::quiet_NaN()));
}

TEST(FormatSixDecimals, LargestValueFits) {
    const double largest = -std::numeric_limits<double>::max();
    EXPECT_EQ(Formatted(largest).size(), MaxSixDecimalLength);
    EXPECT_TRUE(MatchesReferences(largest));
}

// Every exact half of a millionth is an odd multiple of 2^-7 (a millionth is
// 2^-6 x 5^-6, so only 5^6 / 2^7 steps are halves in binary): all of them up
// 512 (every coordinate), and spread further up to the limit of the integer path.
TEST(FormatSixDecimals, ExactHalvesRoundToEven) {
    for (std::uint64_t odd = 1; odd < (std::uint64_t{1} << 16); odd += 2) {
        if (!NeighbourhoodMatches(static_cast<double>(odd) * 0x1.0p-7)) {
            return;
        }
    }
    TRandom random(7);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t odd = (random.Next() >> 25) | 1;  // below 2^39: values up to 2^32
        if (!NeighbourhoodMatches(static_cast<double>(odd) * 0x1.0p-7)) {
            return;
        }
    }
}

// The doubles nearest to x.xxxxxx5 for random six-decimal x, where rounding
// turns on the last bits of the mantissa.
TEST(FormatSixDecimals, ValuesNearHalfMillionths) {
    TRandom random(11);
    for (int i = 0; i < 60000; ++i) {
        const std::uint64_t millionths = random.Next() % (i % 2 ? 400000000ULL : 4294967296000000ULL);
        char text[64];
        std::snprintf(text, sizeof text, "%llu.%06llu5", static_cast<unsigned long long>(millionths / 1000000),
                      static_cast<unsigned long long>(millionths % 1000000));
        double value = 0;
        StandardFallbacks::ReadDouble(text, text + std::char_traits<char>::length(text), value);
        if (!NeighbourhoodMatches(value)) {
            return;
        }
    }
}

// Below 2^-12 degrees (about 244 millionths) the exact rounding shifts the
// product by 64 bits or more, so the cut result and the half bit come from
// its high word alone while the bits below the half lie in both words. Such
// values are the longitudes and latitudes that five-decimal minutes give next
// to the prime meridian and the equator (0.00003' is 0.0000005 degrees): the
// doubles nearest to each half millionth there, as read and as divided from
// minutes, and their neighbours.
TEST(FormatSixDecimals, HalfMillionthsBelowTwoToTheMinusTwelve) {
    for (unsigned millionths = 0; millionths < 245; ++millionths) {
        char text[32];
        std::snprintf(text, sizeof text, "0.%06u5", millionths);
        double value = 0;
        StandardFallbacks::ReadDouble(text, text + std::char_traits<char>::length(text), value);
        SCOPED_TRACE(text);
        if (!NeighbourhoodMatches(value) || !NeighbourhoodMatches((millionths * 6 + 3) * 1e-5 / 60.0)) {
            return;
        }
    }
}

// Where whole parts written from the three-digit table end (999.9999995
// rounds up to 1000), with neighbours and a spread around it.
TEST(FormatSixDecimals, EndsOfTheShortWholeParts) {
    for (const double value : {999.9999995, 999.999999, 1000.0, 1000.0000005}) {
        SCOPED_TRACE(value);
        if (!NeighbourhoodMatches(value)) {
            return;
        }
    }
    TRandom random(1024);
    for (int i = 0; i < 200000; ++i) {
        if (!MatchesReferences(random.Uniform(-1100.0, 1100.0))) {
            return;
        }
    }
}

TEST(FormatSixDecimals, RandomCoordinatesAndBitPatterns) {
    TRandom random(3);
    for (int i = 0; i < 500000; ++i) {
        if (!MatchesReferences(random.Uniform(-400.0, 400.0))) {
            return;
        }
    }
    for (int i = 0; i < 200000; ++i) {
        if (!MatchesReferences(random.Uniform(-5e9, 5e9))) {
            return;
        }
    }
    // Any bit pattern, weighted toward the integer path's exponents.
    for (int i = 0; i < 300000; ++i) {
        std::uint64_t bits = random.Next();
        if (i % 3 != 0) {
            const std::uint64_t exponent = 1023 - 40 + random.Next() % 75;  // about 1e-12 to 2^35
            bits = (bits & 0x800FFFFFFFFFFFFFULL) | (exponent << 52);
        }
        if (!MatchesReferences(bit_cast<double>(bits))) {
            return;
        }
    }
}

}  // namespace

namespace {

// Every length and both signs, the ends of the range, every power of ten and
// its neighbours, and a fixed-seed spread: the text of std::to_chars, with
// nothing written beyond MaxWholeNumberLength.
TEST(FormatWholeNumber, WritesWhatToCharsWrites) {
    std::vector<std::int32_t> values = {0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()};
    for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
        for (const std::int64_t near : {power - 1, power, power + 1}) {
            values.push_back(static_cast<std::int32_t>(near));
            values.push_back(static_cast<std::int32_t>(-near));
        }
    }
    TRandom random(20261215);
    for (int i = 0; i < 200000; ++i) {
        const auto bits = static_cast<std::uint32_t>(random.Next());
        values.push_back(static_cast<std::int32_t>(bits >> (bits % 32)));
        values.push_back(static_cast<std::int32_t>(bits));
    }
    for (const std::int32_t value : values) {
        char text[MaxWholeNumberLength + 1];
        text[MaxWholeNumberLength] = '#';
        const std::string written(text, FormatWholeNumber(text, value));
        char expected[MaxWholeNumberLength];
        const std::string reference(expected, std::to_chars(expected, expected + sizeof expected, value).ptr);
        ASSERT_EQ(written, reference) << value;
        ASSERT_EQ(text[MaxWholeNumberLength], '#') << value;
    }
}

}  // namespace

// Rounding by adding 2^52, at the halves (ties to even), just off them and at
// both ends of its range; the remainder is exact.
TEST(NearestWhole, RoundsToNearestWithTiesToEvenAndAnExactRemainder) {
    struct TRow {
        const char* Name;
        double Scaled;
        std::uint64_t Whole;
        double Remainder;
    };
    const TRow rows[] = {
        {"zero", 0.0, 0, 0.0},
        {"least subnormal", 0x1.0p-1074, 0, 0x1.0p-1074},
        {"largest below a half", 0.49999999999999994, 0, 0.49999999999999994},
        {"a half, to even below", 0.5, 0, 0.5},
        {"three quarters", 0.75, 1, -0.25},
        {"one and a half, to even above", 1.5, 2, -0.5},
        {"two and a half, to even below", 2.5, 2, 0.5},
        {"a whole number", 123456789.0, 123456789, 0.0},
        {"below the usual limit", 999999999.25, 999999999, 0.25},
        {"above 2^32, a half", 4294967296.5, 4294967296, 0.5},
        {"near 2^32 x 10^6, a half", 4294967295999999.5, 4294967296000000, -0.5},
        {"near 2^52, a half", 4503599627370494.5, 4503599627370494, 0.5},
        {"near 2^52, whole", 4503599627370494.0, 4503599627370494, 0.0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const NumberText::TNearestWhole nearest = NumberText::NearestWhole(row.Scaled);
        EXPECT_EQ(nearest.Whole, row.Whole);
        EXPECT_EQ(bit_cast<std::uint64_t>(nearest.Remainder), bit_cast<std::uint64_t>(row.Remainder));
    }
}

namespace {

// Every form of the pair rounding gives the same fields for every pair, and
// a usual pair's millionths and signs are those the general formatter prints.
bool RoundedPairsAgree(double first, double second) {
    const NumberText::TRoundedPair portable = NumberText::RoundUsualPairPortable(first, second);
    for (const TPairRounding& rounding : PairRoundings) {
        const NumberText::TRoundedPair pair = rounding.Round(first, second);
        if (pair.Usual != portable.Usual || pair.Signs != portable.Signs ||
            (portable.Usual && (pair.FirstMillionths != portable.FirstMillionths ||
                                pair.SecondMillionths != portable.SecondMillionths))) {
            ADD_FAILURE() << "pair " << bit_cast<std::uint64_t>(first) << ", " << bit_cast<std::uint64_t>(second)
                          << ": the " << rounding.Name << " form differs";
            return false;
        }
    }
    if (portable.Signs != (unsigned{std::signbit(first)} | unsigned{std::signbit(second)} << 1)) {
        ADD_FAILURE() << "pair " << first << ", " << second << ": signs " << portable.Signs;
        return false;
    }
    return true;
}

// The text of the fast pair form against FormatSixDecimals for each value
// with a comma after it, and the values it gives up on: exactly those whose
// magnitude rounds to 1000 or more (NaN and infinities included), and the
// halves, where it may give up or not.
std::string GeneralPair(double first, double second) { return Formatted(first) + "," + Formatted(second) + ","; }

bool IsBelowThousandAfterRounding(double value) {
    const std::string text = ByToChars(std::abs(value));
    return text.size() <= 10 && text[0] != 'n' && text[0] != 'i';  // "999.999999" at most
}

bool UsualPairMatches(double first, double second, bool mayGiveUp = false) {
    if (!RoundedPairsAgree(first, second)) {
        return false;
    }
    char text[32];
    std::memset(text, '#', sizeof text);
    const char* const end = FormatUsualCoordinatePair(text, first, second);
    const bool usual = IsBelowThousandAfterRounding(first) && IsBelowThousandAfterRounding(second);
    if (end == nullptr) {
        if (usual && !mayGiveUp) {
            ADD_FAILURE() << "gave up on " << GeneralPair(first, second);
            return false;
        }
        return true;
    }
    if (!usual || std::string(static_cast<const char*>(text), end) != GeneralPair(first, second) || text[24] != '#') {
        ADD_FAILURE() << "pair " << bit_cast<std::uint64_t>(first) << ", " << bit_cast<std::uint64_t>(second)
                      << " printed " << std::string(static_cast<const char*>(text), end) << ", the general functions "
                      << GeneralPair(first, second);
        return false;
    }
    return true;
}

// A half of a millionth lies below 2^52, so the exact rounding decides:
// the values whose scaled product lands on a half.
bool ScaledIsHalf(double value) {
    const double scaled = std::abs(value) * 1e6;
    return scaled < 0x1.0p52 && scaled - std::floor(scaled) == 0.5;
}

bool UsualPairMatchesBothWays(double first, double second) {
    const bool mayGiveUp = ScaledIsHalf(first) || ScaledIsHalf(second);
    return UsualPairMatches(first, second, mayGiveUp) && UsualPairMatches(second, first, mayGiveUp);
}

TEST(FormatUsualCoordinatePair, EdgeValuesMatchTheGeneralText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<double> edges = {0.0,
                                       -0.0,
                                       std::numeric_limits<double>::denorm_min(),
                                       -std::numeric_limits<double>::denorm_min(),
                                       std::numeric_limits<double>::min(),
                                       0.0078125,  // exact halves
                                       0.0234375,
                                       -0.0078125,
                                       5e-7,
                                       5.000000000000001e-7,
                                       4.999999999999999e-7,
                                       1e-6,
                                       8.504166666666666,
                                       47.50833333333333,
                                       179.9999995,
                                       -179.9999995,
                                       999.999999,
                                       999.9999994999999,
                                       999.9999995,  // rounds to 1000: the general text
                                       999.99999950000001,
                                       -999.9999995,
                                       1000.0,
                                       1000.0000005,
                                       4294.967295,
                                       4294.9672955,
                                       4294967295.9999995,
                                       4294967296.0,
                                       1e20,
                                       std::numeric_limits<double>::max(),
                                       infinity,
                                       -infinity,
                                       nan,
                                       -nan};
    for (const double first : edges) {
        for (const double second : edges) {
            double below = first;
            double above = first;
            for (int step = 0; step < 3; ++step) {
                if (!UsualPairMatchesBothWays(below, second) || !UsualPairMatchesBothWays(above, -second)) {
                    return;
                }
                below = std::nextafter(below, -infinity);
                above = std::nextafter(above, infinity);
            }
        }
    }
}

TEST(FormatUsualCoordinatePair, HalvesAndRandomValuesMatchTheGeneralText) {
    // Every exact half of a millionth below 512 (see ExactHalvesRoundToEven)
    // and its neighbours, beside an ordinary value.
    for (std::uint64_t odd = 1; odd < (std::uint64_t{1} << 16); odd += 2) {
        const double half = static_cast<double>(odd) * 0x1.0p-7;
        if (!UsualPairMatchesBothWays(half, 12.25) || !UsualPairMatchesBothWays(std::nextafter(half, 0.0), -half) ||
            !UsualPairMatchesBothWays(std::nextafter(half, 1000.0), half)) {
            return;
        }
    }
    TRandom random(20261215);
    for (int i = 0; i < 400000; ++i) {
        const double range = i % 4 == 0 ? 1100.0 : i % 4 == 1 ? 1.0 : 400.0;
        if (!UsualPairMatchesBothWays(random.Uniform(-range, range), random.Uniform(-range, range))) {
            return;
        }
    }
    // Any bit pattern, weighted toward the usual exponents.
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits[2] = {random.Next(), random.Next()};
        for (std::uint64_t& b : bits) {
            if (i % 3 != 0) {
                const std::uint64_t exponent = 1023 - 40 + random.Next() % 52;  // about 1e-12 to 2^11
                b = (b & 0x800FFFFFFFFFFFFFULL) | (exponent << 52);
            }
        }
        if (!UsualPairMatchesBothWays(bit_cast<double>(bits[0]), bit_cast<double>(bits[1]))) {
            return;
        }
    }
}

// The fast whole number form: the text of std::to_chars below 10^6 in
// magnitude, nothing beyond its eight bytes, and nullptr from there on.
TEST(FormatUsualWholeNumber, WritesWhatToCharsWritesBelowAMillion) {
    std::vector<std::int32_t> values = {0, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()};
    for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
        for (const std::int64_t near : {power - 1, power, power + 1}) {
            values.push_back(static_cast<std::int32_t>(near));
            values.push_back(static_cast<std::int32_t>(-near));
        }
    }
    TRandom random(1000000);
    for (int i = 0; i < 200000; ++i) {
        const auto bits = static_cast<std::uint32_t>(random.Next());
        values.push_back(static_cast<std::int32_t>(bits >> (bits % 32)));
        values.push_back(static_cast<std::int32_t>(bits % 2000001) - 1000000);
    }
    for (const std::int32_t value : values) {
        char text[12];
        std::memset(text, '#', sizeof text);
        const char* const end = FormatUsualWholeNumber(text, value);
        const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
        ASSERT_EQ(end == nullptr, magnitude >= 1000000) << value;
        if (end != nullptr) {
            char expected[MaxWholeNumberLength];
            const std::string reference(expected, std::to_chars(expected, expected + sizeof expected, value).ptr);
            ASSERT_EQ(std::string(static_cast<const char*>(text), end), reference) << value;
            ASSERT_EQ(text[8], '#') << value;
        }
    }
}

}  // namespace
