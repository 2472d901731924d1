// Fixed-notation printing of a double with exactly six decimals, rounded from
// the double's exact binary value to the nearest millionth with ties to even,
// '.' as the separator and '-' for a negative sign (negative zero included).
// The same text as std::to_chars(..., std::chars_format::fixed, 6), made
// without a general formatter for the values a track holds.
//
// Beside the general functions, inline fast forms for the usual values of a
// track point (coordinates below 1000 in magnitude, altitudes below 10^6),
// so that a point line is written without a call: they give up, returning
// nullptr, on any other value, which the general functions then print.
#pragma once

#include "fast/ByteWords.h"
#include "fast/StandardFallbacks.h"
#include "fast/VectorStrategies.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#if defined(ALTROVA_SSE2_STRATEGIES)
#include <emmintrin.h>
#endif

// Longest text: a sign, 309 integer digits, the point and six decimals.
inline constexpr std::size_t MaxSixDecimalLength = 1 + 309 + 1 + 6;

// Writes the text at dest (which needs MaxSixDecimalLength bytes, no NUL is
// added) and returns the end of the text. The bytes after the text, within
// MaxSixDecimalLength, may be overwritten.
char* FormatSixDecimals(char* dest, double value);

// A whole number in decimal, '-' before a negative one: the same text as
// std::to_chars. dest needs MaxWholeNumberLength bytes; returns the end.
inline constexpr std::size_t MaxWholeNumberLength = 11;  // "-2147483648"
char* FormatWholeNumber(char* dest, std::int32_t value);

namespace NumberText {

// Numbers below 1000 as text in the low bytes of a word, the first character
// in byte 0 (ByteWords' order), stored four bytes at once. Three tables of
// 4 KB each: as few digits as the number needs, with their count in byte 3;
// three digits with leading zeros after a point; and three such digits
// with a comma after them.
inline constexpr std::uint32_t Thousand = 1000;
inline constexpr std::uint32_t Million = Thousand * Thousand;

constexpr std::uint32_t DigitsAsBytes(std::uint32_t value, std::uint32_t digits) {
    std::uint32_t text = 0;
    for (std::uint32_t i = digits; i > 0; --i, value /= 10) {
        text |= ('0' + value % 10) << (8 * (i - 1));
    }
    return text;
}

constexpr std::uint32_t ShortNumberEntry(std::uint32_t value) {
    const std::uint32_t digits = 1 + std::uint32_t{value >= 10} + std::uint32_t{value >= 100};
    return DigitsAsBytes(value, digits) | digits << 24;
}

constexpr std::uint32_t PointAndThreeDigitsEntry(std::uint32_t value) { return '.' | DigitsAsBytes(value, 3) << 8; }

constexpr std::uint32_t ThreeDigitsAndCommaEntry(std::uint32_t value) {
    return DigitsAsBytes(value, 3) | std::uint32_t{','} << 24;
}

constexpr std::array<std::uint32_t, Thousand> MakeTable(std::uint32_t (*makeEntry)(std::uint32_t)) {
    std::array<std::uint32_t, Thousand> table{};
    for (std::uint32_t value = 0; value < Thousand; ++value) {
        table[value] = makeEntry(value);
    }
    return table;
}

// One object, so that code reaching all three needs one address for them.
struct TDigitTables {
    std::array<std::uint32_t, Thousand> ShortNumbers;
    std::array<std::uint32_t, Thousand> PointAndThreeDigits;
    std::array<std::uint32_t, Thousand> ThreeDigitsAndComma;
};

inline constexpr TDigitTables DigitTables = {
    MakeTable(ShortNumberEntry),
    MakeTable(PointAndThreeDigitsEntry),
    MakeTable(ThreeDigitsAndCommaEntry),
};

// Writes a number below 1000 without leading zeros; four bytes are stored,
// the fourth of them the digit count, which the next text overwrites.
inline char* WriteShortNumber(char* dest, std::size_t value) {
    assert(value < Thousand);
    const std::uint32_t entry = DigitTables.ShortNumbers[value];
    ByteWords::StoreHalf(dest, entry);
    return dest + (entry >> 24);
}

// Writes a number below 1000 with three digits; four bytes are stored.
inline char* WriteThreeDigits(char* dest, std::size_t value) {
    assert(value < Thousand);
    ByteWords::StoreHalf(dest, DigitTables.ThreeDigitsAndComma[value]);
    return dest + 3;
}

// The point and six decimals of a number below 10^6, and a comma.
inline ByteWords::TWord PointSixDigitsAndComma(std::size_t high, std::size_t low) {
    assert(high < Thousand && low < Thousand);
    return DigitTables.PointAndThreeDigits[high] | ByteWords::TWord{DigitTables.ThreeDigitsAndComma[low]} << 32;
}

// Both coordinates of a point rounded to millionths of their magnitudes, and
// their signs (bit 0 the first's, bit 1 the second's, negative zero
// included). Usual is false unless both are usual: a magnitude whose scaled
// value lies below UsualScaledLimit and not on a half (see RoundUsualPair).
struct TRoundedPair {
    std::uint32_t FirstMillionths;
    std::uint32_t SecondMillionths;
    unsigned Signs;
    bool Usual;
};

// Rounding to a whole number by adding 2^52. For a double s with
// 0 <= s < 2^52 - 1/2 the sum rounds into [2^52, 2^53), where doubles are one
// apart, so it is 2^52 plus the whole number nearest to s (ties go to even,
// and 2^52 is even), and that whole number is the sum's mantissa field. s
// minus it is exact (the two lie within 1/2 of each other, and for s below 1
// within a factor of 2), and it is +-1/2 only when s is a half. For any other
// s (a NaN included) the results mean nothing: a caller that passes one
// discards them.
//
// The callers round a computed product s = fl(P) of an exact value P (and so
// s) below 2^52 - 1/2, where every whole number and every half is a double.
// Rounding to the nearest double is monotonic and keeps doubles as they
// are, so s lies on the same side of each as P, or on it: when s is not a
// half, P rounds to the whole number nearest to s. At a half nothing is told
// (P may be the half or lie near it), and the caller decides otherwise.
inline constexpr double WholeNumberShift = 0x1.0p52;

struct TNearestWhole {
    std::uint64_t Whole;  // the whole number nearest to s
    double Remainder;     // s minus Whole, exactly
};

inline TNearestWhole NearestWhole(double scaled) {
    const double shifted = scaled + WholeNumberShift;
    return {StandardFallbacks::bit_cast<std::uint64_t>(shifted) & ((std::uint64_t{1} << 52) - 1),
            scaled - (shifted - WholeNumberShift)};
}

// A magnitude takes the usual path when s = fl(magnitude x 10^6) lies below
// this: the rounded millionths are then at most 999999999, whole part < 1000.
inline constexpr double UsualScaledLimit = 999999999.5;

// The rounding of one magnitude, exact to nearest with ties to even.
//
// The exact product P = magnitude x 10^6 is below 999999999.5 whenever s is:
// rounding to the nearest double is monotonic and keeps doubles as they are
// (999999999.5 is one), so P >= 999999999.5 would give s >= 999999999.5. So
// P and s lie in NearestWhole's range, and unless s is a half its nearest
// whole number (below 2^32) is P's. A half, a NaN (no comparison holds) and any larger
// value leave the usual path.
inline bool RoundUsualMagnitude(double magnitude, std::uint32_t& millionths) {
    const double scaled = magnitude * static_cast<double>(Million);
    const TNearestWhole nearest = NearestWhole(scaled);
    millionths = static_cast<std::uint32_t>(nearest.Whole);
    // Bitwise, so that the three tests make one branch where they are used.
    return (scaled < UsualScaledLimit) & (nearest.Remainder != 0.5) & (nearest.Remainder != -0.5);
}

inline TRoundedPair RoundUsualPairPortable(double first, double second) {
    const auto firstBits = StandardFallbacks::bit_cast<std::uint64_t>(first);
    const auto secondBits = StandardFallbacks::bit_cast<std::uint64_t>(second);
    constexpr std::uint64_t MagnitudeBits = ~(std::uint64_t{1} << 63);
    TRoundedPair pair{};
    const bool firstUsual =
        RoundUsualMagnitude(StandardFallbacks::bit_cast<double>(firstBits & MagnitudeBits), pair.FirstMillionths);
    const bool secondUsual =
        RoundUsualMagnitude(StandardFallbacks::bit_cast<double>(secondBits & MagnitudeBits), pair.SecondMillionths);
    pair.Signs = static_cast<unsigned>(firstBits >> 63) | static_cast<unsigned>(secondBits >> 63) << 1;
    pair.Usual = firstUsual & secondUsual;
    return pair;
}

#if defined(ALTROVA_SSE2_STRATEGIES)
// The constants of RoundUsualPairSse2, each in both halves of a register.
// They are defined out of line: a compiler that sees their values builds
// each from a scalar at every use, rather than taking it from memory.
struct alignas(16) TDoublePair {
    double Low;
    double High;
};

struct TUsualPairConstants {
    TDoublePair SignBits;
    TDoublePair Million;
    TDoublePair WholeNumberShift;
    TDoublePair Half;
    TDoublePair UsualScaledLimit;
};

extern const TUsualPairConstants UsualPairConstants;

inline __m128d LoadPair(const TDoublePair& pair) { return _mm_load_pd(&pair.Low); }

// The steps of RoundUsualMagnitude (and of NearestWhole) for both values at
// once, one in each half of a register: the same operations on the same
// doubles give the same bits, and the low 32 bits of each sum's pattern are
// its whole number. Not less than the limit is true for a NaN as well.
inline TRoundedPair RoundUsualPairSse2(double first, double second) {
    const TUsualPairConstants& c = UsualPairConstants;
    const __m128d values = _mm_set_pd(second, first);
    const __m128d signBits = LoadPair(c.SignBits);
    const __m128d scaled = _mm_mul_pd(_mm_andnot_pd(signBits, values), LoadPair(c.Million));
    const __m128d shift = LoadPair(c.WholeNumberShift);
    const __m128d shifted = _mm_add_pd(scaled, shift);
    const __m128d fractions = _mm_andnot_pd(signBits, _mm_sub_pd(scaled, _mm_sub_pd(shifted, shift)));
    const __m128d unusual =
        _mm_or_pd(_mm_cmpeq_pd(fractions, LoadPair(c.Half)), _mm_cmpnlt_pd(scaled, LoadPair(c.UsualScaledLimit)));
    const __m128i patterns = _mm_castpd_si128(shifted);
    return {static_cast<std::uint32_t>(_mm_cvtsi128_si32(patterns)),
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(patterns, 2))),
            static_cast<unsigned>(_mm_movemask_pd(values)), _mm_movemask_pd(unusual) == 0};
}
#endif

// The choice between the forms of the pair rounding is made at compile time:
// it is inlined into each point, and SSE2 is the baseline wherever it is
// built.
[[gnu::always_inline]] inline TRoundedPair RoundUsualPair(double first, double second) {
#if defined(ALTROVA_SSE2_STRATEGIES)
    return RoundUsualPairSse2(first, second);
#else
    return RoundUsualPairPortable(first, second);
#endif
}

// n / 10^6 and n / 1000 for n < 2^32, each a multiplication by a rounded-up
// reciprocal and a shift, in 64 bits so that the results index the tables
// as they are. m = ceil(2^50 / 10^6) = 2^50 / 10^6 + e with e < 0.16, so
// n x m / 2^50 exceeds n / 10^6 by n x e / 2^50, which stays below 10^-6
// (the least distance from n / 10^6 up to the next whole number) for
// n < 7 x 10^9; likewise ceil(2^38 / 1000) = 2^38 / 1000 + e with e < 0.06,
// exact for n < 4.9 x 10^9.
inline std::uint64_t DividedByMillion(std::uint64_t n) {
    assert(n < (std::uint64_t{1} << 32));
    return (n * 1125899907) >> 50;
}

inline std::uint64_t DividedByThousand(std::uint64_t n) {
    assert(n < (std::uint64_t{1} << 32));
    return (n * 274877907) >> 38;
}

// Writes FormatSixDecimals' text for a usual magnitude in millionths
// (below 10^9) and its sign (0 or 1), then a comma; returns the end. Stores
// reach 12 bytes past dest at most. The whole part comes from the short
// numbers, the decimals with the point before them and the comma after them
// as one word.
[[gnu::always_inline]] inline char* WriteUsualCoordinate(char* dest, std::uint64_t millionths, std::uint64_t negative) {
    assert(millionths < std::uint64_t{Thousand} * Million && negative <= 1);
    const std::uint64_t whole = DividedByMillion(millionths);
    const std::uint64_t thousandths = DividedByThousand(millionths);
    *dest = '-';
    char* const p = WriteShortNumber(dest + negative, whole);
    ByteWords::Store(p, PointSixDigitsAndComma(thousandths - whole * Thousand, millionths - thousandths * Thousand));
    return p + 8;
}

}  // namespace NumberText

// "first,second," as FormatSixDecimals writes each value with a comma after
// it, when both are usual; nullptr otherwise. Stores reach 24 bytes past
// dest at most.
[[gnu::always_inline]] inline char* FormatUsualCoordinatePair(char* dest, double first, double second) {
    const NumberText::TRoundedPair pair = NumberText::RoundUsualPair(first, second);
    if (!pair.Usual) {
        return nullptr;
    }
    char* const p = NumberText::WriteUsualCoordinate(dest, pair.FirstMillionths, pair.Signs & 1);
    return NumberText::WriteUsualCoordinate(p, pair.SecondMillionths, pair.Signs >> 1);
}

// FormatWholeNumber's text for a magnitude below 10^6; nullptr otherwise.
// Stores reach 8 bytes past dest at most.
[[gnu::always_inline]] inline char* FormatUsualWholeNumber(char* dest, std::int32_t value) {
    using namespace NumberText;
    // A track's altitudes are seldom negative, so one test takes both a
    // negative value (2^31 and above as unsigned) and one of 10^6 or more
    // off the common way. The magnitude is taken in unsigned arithmetic,
    // where -2^31 has one.
    std::uint64_t magnitude = static_cast<std::uint32_t>(value);
    if (magnitude >= Million) [[unlikely]] {
        magnitude = 0U - static_cast<std::uint32_t>(value);
        if (value >= 0 || magnitude >= Million) {
            return nullptr;
        }
        *dest++ = '-';
    }
    if (magnitude < Thousand) {
        return WriteShortNumber(dest, magnitude);
    }
    const std::uint64_t thousands = DividedByThousand(magnitude);
    return WriteThreeDigits(WriteShortNumber(dest, thousands), magnitude - thousands * Thousand);
}
