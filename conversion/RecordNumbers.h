// The record loop's number readers: ParseWholeNumber and ParseRealNumber for
// a text that lies in a line (a line buffer, or a line in the input block;
// LineBufferSize bytes are readable from its start either way), reading the
// usual shapes (an optional sign and up to seven digits; up to seven digits,
// optionally a point and up to seven decimals) from whole words, with no
// branch whose way changes between such texts. Any other text goes to the
// general reader, so the results are always the same as theirs.
// ParseDegreesInLine adds the degrees-and-minutes step for positions.
#pragma once

#include "LogLineFields.h"
#include "UnitConversions.h"
#include "fast/ByteWords.h"
#include "fast/RecordLayout.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ALTROVA_RECORD_NUMBERS_SSE2 1
#endif

namespace RecordNumbers {

inline constexpr std::uint64_t ByteValues = 0x0101010101010101ULL;

// The word's bytes as digit values: the digits 0 to 9 become 0 to 9, every
// other byte a value above 9 (the change is one-to-one).
inline ByteWords::TWord DigitValues(ByteWords::TWord word) {
    return word ^ (0x30 * ByteValues);
}

// 0x80 in each byte of a word of digit values (see DigitValues) that is above
// 9, exactly: (v & 0x7F) + 0x76 stays below 0x100, so no carry reaches the next
// byte, and has its high bit set when v & 0x7F is 10 or more; v's own high
// bit marks the bytes of 0x80 and above.
inline ByteWords::TWord NotDigitBytes(ByteWords::TWord values) {
    return ((((values & ByteWords::LowBits) + 0x76 * ByteValues) | values) & (0x80 * ByteValues));
}

// The number written by a word of eight digit values (0 to 9 in each byte),
// the first the most significant: digits are combined pairwise into 2-digit,
// 4-digit and 8-digit numbers, each step exact as no partial value reaches
// its field's limit.
inline std::uint32_t EightDigitsValue(std::uint64_t digits) {
    digits = (digits * (10 * 256 + 1)) >> 8;
    digits = ((digits & 0x00FF00FF00FF00FFULL) * (100 * 65536 + 1)) >> 16;
    return static_cast<std::uint32_t>(((digits & 0x0000FFFF0000FFFFULL) * (10000 * 4294967296ULL + 1)) >> 32);
}

// A plain decimal's two parts as numbers: Whole, from a word of digit values
// with the whole number's digits at its top (leading zeros below), and
// Scaled = Whole x 10^8 + the value of a word of eight fraction digits. Both
// below 10^15 < 2^53, so Scaled is an exact double.
struct TDecimalParts {
    double Scaled;
    std::uint32_t Whole;
};

inline TDecimalParts DecimalPartsPortable(ByteWords::TWord wholeDigits, ByteWords::TWord fractionDigits) {
    const std::uint32_t whole = EightDigitsValue(wholeDigits);
    const auto scaled = static_cast<std::int64_t>(whole) * 100000000 + EightDigitsValue(fractionDigits);
    return {static_cast<double>(scaled), whole};
}

#if defined(ALTROVA_RECORD_NUMBERS_SSE2)
// The same with both words in one register, the steps of EightDigitsValue
// done for both at once. In each 16-bit lane (first digit a, second b)
// x 2561 leaves a + 256(10a + b) modulo 2^16, so the shift by 8 gives
// 10a + b; then pairs of lanes give 100p + q and, packed back to 16 bits
// (below 10^4), 10^4 r + s, below 10^8 < 2^31. The doubles of both numbers are
// exact, and so are Whole x 10^8 and the sum, below 10^15.
inline TDecimalParts DecimalPartsSse2(ByteWords::TWord wholeDigits, ByteWords::TWord fractionDigits) {
    const __m128i digits = _mm_set_epi64x(static_cast<long long>(fractionDigits), static_cast<long long>(wholeDigits));
    const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(digits, _mm_set1_epi16(10 * 256 + 1)), 8);
    const __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32((1 << 16) | 100));
    const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(quads, quads), _mm_set1_epi32((1 << 16) | 10000));
    const __m128d values = _mm_cvtepi32_pd(eights);
    const double scaled = _mm_cvtsd_f64(values) * 1e8 + _mm_cvtsd_f64(_mm_unpackhi_pd(values, values));
    return {scaled, static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights))};
}
#endif

inline TDecimalParts DecimalParts(ByteWords::TWord wholeDigits, ByteWords::TWord fractionDigits) {
#if defined(ALTROVA_RECORD_NUMBERS_SSE2)
    return DecimalPartsSse2(wholeDigits, fractionDigits);
#else
    return DecimalPartsPortable(wholeDigits, fractionDigits);
#endif
}

// Texts starting this close to the end of the line's readable bytes take the
// general reader, so that a word loaded up to eight bytes past the text's
// start stays inside them. Readers told that the reach is known (ReachKnown)
// skip that test: a line taken from the input block lies before the block's
// LineCopyReach spare bytes.
inline constexpr std::size_t WideReadReach = 16;

// The readers' precondition: a non-empty field text inside the line's
// LineBufferSize bytes.
inline bool IsFieldOfLine(const char* line, const TFieldText& field) {
    return !field.Empty() && field.Begin >= line && field.End < line + LineBufferSize;
}

// A plain decimal as ReadPlainDecimal finds it.
struct TPlainDecimal {
    double Value = 0.0;
    std::uint32_t Whole = 0;  // the whole number before the point, below 10^7
};

// True, with the number, for a text of 1 to 7 digits, optionally followed by
// a point and 0 to 7 decimals; false for any other text, which is left to
// the general reader.
//
// Exactness: the text's digits, with leading zeros, form a whole number S
// below 10^14 with d <= 7 decimals, and the general reader computes
// S / 10^d in one correctly rounded division of exact doubles. Here W is the
// whole number before the point and F8 the decimals followed by 8 - d zeros,
// so W x 10^8 + F8 = S x 10^(8 - d) < 10^15 < 2^53 is exact too, as is 10^8,
// and their correctly rounded quotient is that of the same real number:
// the same double, without a table of powers for d.
// Always inlined: the record loop reads two positions per line with it.
template <bool ReachKnown = false>
[[gnu::always_inline]] inline bool ReadPlainDecimal(const char* line, const TFieldText& field,
                                                   TPlainDecimal& number) {
    assert(IsFieldOfLine(line, field));
    const char* const text = field.Begin;
    if (!ReachKnown && text + WideReadReach > line + LineBufferSize) {
        return false;
    }
    const auto length = static_cast<std::size_t>(field.End - text);
    const ByteWords::TWord wholeValues = DigitValues(ByteWords::Load(text));
    // The first non-digit: the point, or the field's end for a whole number.
    // When all eight bytes are digits the top bit stands in at byte 7: only a
    // whole number of 7 digits, which then reads right, passes below.
    const unsigned wholeCount =
        static_cast<unsigned>(std::countr_zero(NotDigitBytes(wholeValues) | (0x80ULL << 56))) / 8;
    if (wholeCount == 0) {
        return false;
    }
    ByteWords::TWord fractionValues = 0;  // none for a whole number
    if (text[wholeCount] == '.') {
        // The decimals followed by zeros up to eight digits: their value
        // times 10^(8 - decimals).
        const std::size_t decimals = length - wholeCount - 1;  // wraps when the digits pass the field's end
        if (decimals > 7) {
            return false;
        }
        fractionValues =
            DigitValues(ByteWords::Load(text + wholeCount + 1)) & ByteWords::BytesBelow(static_cast<unsigned>(decimals));
        if (NotDigitBytes(fractionValues) != 0) {
            return false;
        }
    } else if (wholeCount != length) {
        return false;  // neither a point nor the field's end after the digits
    }
    const TDecimalParts parts = DecimalParts(wholeValues << (8 * (8 - wholeCount)), fractionValues);
    number.Whole = parts.Whole;
    number.Value = parts.Scaled / 1e8;
    return true;
}

// DegMinToDegrees of a value read by the general reader; out of line, as the
// record loop rarely needs it.
double ParseDegreesGenerally(const TFieldText& field);

}  // namespace RecordNumbers

// The readers take a non-empty field text; they may write NUL at its end.
template <bool ReachKnown = false>
inline std::int32_t ParseWholeInLine(const char* line, const TFieldText& field) {
    using namespace RecordNumbers;
    assert(IsFieldOfLine(line, field));
    const char* const text = field.Begin;
    if (ReachKnown || text + WideReadReach <= line + LineBufferSize) {
        const bool negative = *text == '-';
        const unsigned signLength = negative || *text == '+' ? 1 : 0;
        const auto count = static_cast<std::size_t>(field.End - text) - signLength;  // may wrap to huge
        if (count - 1 < 7) {
            // The digits moved to the top of the word, zeros (leading zeros
            // of the number) below them.
            const ByteWords::TWord values = DigitValues(ByteWords::Load(text + signLength)) << (8 * (8 - count));
            if (NotDigitBytes(values) == 0) {
                const auto magnitude = static_cast<std::int32_t>(EightDigitsValue(values));  // below 10^7
                return negative ? -magnitude : magnitude;
            }
        }
    }
    return ParseWholeNumber(field.Terminated());
}

inline bool ParseRealInLine(const char* line, const TFieldText& field, double& value) {
    RecordNumbers::TPlainDecimal number;
    if (RecordNumbers::ReadPlainDecimal(line, field, number)) {
        value = number.Value;
        return true;
    }
    return ParseRealNumber(field.Terminated(), value);
}

// DegMinToDegrees of the field as ParseRealInLine reads it; NaN when that
// reads no number.
//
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
template <bool ReachKnown = false>
[[gnu::always_inline]] inline double ParseDegreesInLine(char* line, const TFieldText& field) {
    RecordNumbers::TPlainDecimal number;
    if (RecordNumbers::ReadPlainDecimal<ReachKnown>(line, field, number)) {
        return MinutesToDegrees(number.Value, static_cast<std::int32_t>(number.Whole / 100));
    }
    return RecordNumbers::ParseDegreesGenerally(field);
}
