#include "fast/SixDecimalFormat.h"

#include "fast/ByteWords.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(ALTROVA_SSE2_STRATEGIES)
const NumberText::TUsualPairConstants NumberText::UsualPairConstants = {
    {-0.0, -0.0},
    {static_cast<double>(Million), static_cast<double>(Million)},
    {WholeNumberShift, WholeNumberShift},
    {0.5, 0.5},
    {UsualScaledLimit, UsualScaledLimit},
};
#endif

namespace {

// Two decimal digits at a time: "00" "01" ... "99".
constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";

using NumberText::Thousand;
using NumberText::WriteShortNumber;
using NumberText::WriteThreeDigits;

constexpr std::uint64_t Million = NumberText::Million;

// Magnitudes below this take the integer path; larger ones (and
// infinities and NaN) go to the general formatter.
constexpr double IntegerPathLimit = 4294967296.0;  // 2^32

// The magnitude (finite, below 2^32) in millionths, rounded to nearest with
// ties to even, computed exactly over the mantissa.
//
// magnitude = m x 2^-k with m < 2^53, so magnitude x 10^6 = m x 10^6 / 2^k.
// Below 2^32 a normal magnitude (m >= 2^52) has k >= 21, and k is 1074 for a
// subnormal one. The product m x 10^6 < 2^73 is formed exactly in two 64-bit
// halves; shifted right by k - 1 it gives the cut result with the half bit
// below it (less than 2^53), and the bits shifted out say whether the value
// lies above the half. When k - 1 >= 73 the whole product is below the half:
// the value rounds to 0.
std::uint64_t ExactRoundToMillionths(double magnitude) {
    const auto bits = StandardFallbacks::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int shift = (biased == 0 ? 1074 : 1075 - biased) - 1;  // 20 or more
    if (shift >= 73) {
        return 0;
    }
    // m x 10^6 = high x 2^64 + low.
    const std::uint64_t upper = (m >> 32) * Million;          // below 2^41
    const std::uint64_t lower = (m & 0xFFFFFFFFU) * Million;  // below 2^52
    const std::uint64_t low = (upper << 32) + lower;
    const std::uint64_t high = (upper >> 32) + (low < lower ? 1 : 0);

    std::uint64_t withHalf = 0;  // the product cut after the half bit
    bool belowHalf = false;      // any product bit under the half bit is set
    if (shift < 64) {
        withHalf = (low >> shift) | (high << (64 - shift));
        belowHalf = (low & ((std::uint64_t{1} << shift) - 1)) != 0;
    } else {
        withHalf = high >> (shift - 64);
        belowHalf = low != 0 || (high & ((std::uint64_t{1} << (shift - 64)) - 1)) != 0;
    }
    // Up when the half bit is set and either a lower bit is set or the cut
    // result is odd (a tie goes to even); computed without a branch, as the
    // half bit is as likely set as not.
    const std::uint64_t cut = withHalf >> 1;
    return cut + (withHalf & (static_cast<std::uint64_t>(belowHalf) | cut) & 1);
}

// The same rounding as ExactRoundToMillionths, from one floating product
// unless that lands on a half: the exact product P = magnitude x 10^6 is
// below 2^32 x 10^6 < 2^52, so the whole number nearest to s = fl(P) is P's
// rounding unless s is a half (NearestWhole), where the exact rounding
// decides.
std::uint64_t RoundToMillionths(double magnitude) {
    const double scaled = magnitude * static_cast<double>(Million);
    const NumberText::TNearestWhole nearest = NumberText::NearestWhole(scaled);
    if (std::abs(nearest.Remainder) != 0.5) {
        return nearest.Whole;
    }
    return ExactRoundToMillionths(magnitude);
}

// Writes a whole number in decimal. Values reach 2^32 at most (a coordinate
// just below 2^32 may round up to it), which has ten digits: they are counted,
// then written from the last, two at a time, straight into place.
char* WriteWholeNumber(char* dest, std::uint64_t value) {
    if (value < 10) {
        *dest = static_cast<char>('0' + value);
        return dest + 1;
    }
    const std::size_t digits = 2 + std::size_t{value >= 100} + std::size_t{value >= 1000} +
                               std::size_t{value >= 10000} + std::size_t{value >= 100000} +
                               std::size_t{value >= 1000000} + std::size_t{value >= 10000000} +
                               std::size_t{value >= 100000000} + std::size_t{value >= 1000000000};
    char* const end = dest + digits;
    char* p = end;
    while (value >= 100) {
        p -= 2;
        std::memcpy(p, DigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        std::memcpy(p - 2, DigitPairs + 2 * value, 2);
    } else {
        p[-1] = static_cast<char>('0' + value);
    }
    return end;
}

}  // namespace

char* FormatWholeNumber(char* dest, std::int32_t value) {
    if (value < 0) {
        *dest++ = '-';
    }
    // The magnitude in unsigned arithmetic, where -2^31 has one.
    const std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value)
                                              : static_cast<std::uint32_t>(value);
    if (magnitude < Thousand) {
        return WriteShortNumber(dest, magnitude);
    }
    if (magnitude < Thousand * Thousand) {
        return WriteThreeDigits(WriteShortNumber(dest, magnitude / Thousand), magnitude % Thousand);
    }
    return WriteWholeNumber(dest, magnitude);
}

char* FormatSixDecimals(char* dest, double value) {
    const bool negative = std::signbit(value);
    const double magnitude = negative ? -value : value;
    if (magnitude < IntegerPathLimit) {  // false for NaN
        const std::uint64_t millionths = RoundToMillionths(magnitude);
        char* p = dest;
        *p = '-';
        p += negative ? 1 : 0;
        std::uint32_t decimals = 0;
        if (millionths < Thousand * Million) {  // the usual case, in 32 bits
            const auto small = static_cast<std::uint32_t>(millionths);
            p = WriteShortNumber(p, small / Million);
            decimals = small % Million;
        } else {
            p = WriteWholeNumber(p, millionths / Million);
            decimals = static_cast<std::uint32_t>(millionths % Million);
        }
        // Eight bytes stored, the point and six digits, and a comma after
        // the text, within the room the caller gives.
        ByteWords::Store(p, NumberText::PointSixDigitsAndComma(decimals / Thousand, decimals % Thousand));
        return p + 7;
    }
    return StandardFallbacks::WriteFixed(dest, dest + MaxSixDecimalLength, value, 6).ptr;
}
