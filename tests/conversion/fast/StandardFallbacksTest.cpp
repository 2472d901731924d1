#include "fast/StandardFallbacks.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The stand-ins over strtod and snprintf against the library's own calls,
// where the library has them: the same end, the same error, the same bits or
// text. Where the library lacks them the stand-ins are the calls, and the
// tests of the number readers and writers hold them to fixed results.
#if defined(ALTROVA_FLOATING_CHARCONV)

namespace {

using StandardFallbacks::bit_cast;

void ExpectReadsAsFromChars(const std::string& text) {
    const char* const first = text.data();
    const char* const last = first + text.size();
    double expected = -7.25;
    const std::from_chars_result reference = std::from_chars(first, last, expected, std::chars_format::general);
    double actual = -7.25;
    const std::from_chars_result result = StandardFallbacks::ReadDoubleByStrtod(first, last, actual);
    ASSERT_EQ(result.ec, reference.ec) << text;
    ASSERT_EQ(result.ptr - first, reference.ptr - first) << text;
    ASSERT_EQ(bit_cast<std::uint64_t>(actual), bit_cast<std::uint64_t>(expected)) << text;
}

// What the general format refuses or takes only in part, the ends of the
// range, and a spread of decimals with and without exponents.
TEST(StandardFallbacks, ReadsWhatFromCharsReads) {
    std::vector<std::string> texts = {"",
                                      "-",
                                      ".",
                                      "-.",
                                      "e5",
                                      "1e",
                                      "1e+",
                                      "1e-x",
                                      "+1",
                                      " 1",
                                      "inf",
                                      "-nan",
                                      "INFINITY",
                                      "-Infinit",
                                      "infx",
                                      "nan(12_a)",
                                      "nan(1",
                                      "nan()",
                                      "-NaN(x)y",
                                      "in",
                                      "na",
                                      "-",
                                      "0x1p3",
                                      "0x10",
                                      "1.5.5",
                                      "12,5",
                                      "4730.5000",
                                      "-0",
                                      "0e-999",
                                      "1e400",
                                      "-1e400",
                                      "1e-400",
                                      "-1e-400",
                                      "4e-320",
                                      "2.4703282292062327e-324",
                                      "2.4703282292062328e-324",
                                      "1.7976931348623157e308",
                                      "1.7976931348623159e308",
                                      "9007199254740993",
                                      "0.1000000000000000055511151231257827",
                                      "00000000000000000000000000000000000000001.5"};
    std::mt19937_64 random(20261215);
    const char alphabet[] = "0123456789012345678901234567890123456789.-eE+";
    for (int i = 0; i < 100000; ++i) {
        std::string text(std::uniform_int_distribution<std::size_t>(1, 30)(random), '0');
        for (char& c : text) {
            c = alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 2)(random)];
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        ExpectReadsAsFromChars(text);
    }
}

// Not built for Windows, where the printf stand-in is never used: it serves C
// libraries whose printf rounds correctly.
#if !defined(_WIN32)
void ExpectWritesAsToChars(double value, std::size_t room) {
    std::vector<char> expected(room + 1, '#');
    std::vector<char> actual(room + 1, '#');
    const std::to_chars_result reference =
        std::to_chars(expected.data(), expected.data() + room, value, std::chars_format::fixed, 6);
    const std::to_chars_result result =
        StandardFallbacks::WriteFixedByPrintf(actual.data(), actual.data() + room, value, 6);
    ASSERT_EQ(result.ec, reference.ec) << bit_cast<std::uint64_t>(value);
    ASSERT_EQ(result.ptr - actual.data(), reference.ptr - expected.data()) << bit_cast<std::uint64_t>(value);
    if (result.ec == std::errc{}) {
        ASSERT_EQ(std::string(actual.data(), result.ptr), std::string(expected.data(), reference.ptr))
            << bit_cast<std::uint64_t>(value);
    }
    ASSERT_EQ(actual[room], '#') << bit_cast<std::uint64_t>(value);
}

// Ties at the sixth decimal, the ends of the range, infinities and NaN, a
// room too small for the text, and a spread of every kind of bits.
TEST(StandardFallbacks, WritesWhatToCharsWritesInSixDecimals) {
    const double values[] = {0.0,
                             -0.0,
                             0.0000005,
                             0.0000015,
                             0.0000025,
                             2.5e-7,
                             1e-300,
                             4.9e-324,
                             0.5,
                             1.0000005,
                             8.504166666666666,
                             -47.508333,
                             1e15,
                             1e22,
                             1.7976931348623157e308,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN()};
    for (const double value : values) {
        ExpectWritesAsToChars(value, 330);
        ExpectWritesAsToChars(value, 3);
    }
    std::mt19937_64 random(8202);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        // Every kind of bits, and mostly numbers of the sizes coordinates have.
        const double value = i % 4 == 0 ? bit_cast<double>(bits)
                                        : std::ldexp(static_cast<double>(bits >> 11), -53) * 360.0 - 180.0;
        ExpectWritesAsToChars(value, 330);
    }
}
#endif

}  // namespace

#endif
