// Decimal digits eight at a time, for the record numbers' readers
// (RecordNumbers.h): a word of text as digit values, the bytes of it that are
// no digit, and the number a word of digits writes, each step exact.
#pragma once

#include "fast/ByteWords.h"
#include "fast/VectorStrategies.h"

#include <cstdint>

#if defined(ALTROVA_SSE2_STRATEGIES)
#include <emmintrin.h>
#endif

namespace DigitWords {

// The word's bytes as digit values: the digits 0 to 9 become 0 to 9, every
// other byte a value above 9 (the change is one-to-one).
inline ByteWords::TWord DigitValues(ByteWords::TWord word) { return word ^ (0x30 * ByteWords::OnesPerByte); }

// 0x80 in each byte of a word of digit values (see DigitValues) that is above
// 9, exactly: (v & 0x7F) + 0x76 stays below 0x100, so no carry reaches the next
// byte, and has its high bit set when v & 0x7F is 10 or more; v's own high
// bit marks the bytes of 0x80 and above.
inline ByteWords::TWord NotDigitBytes(ByteWords::TWord values) {
    using ByteWords::OnesPerByte;
    return ((((values & ByteWords::LowBits) + 0x76 * OnesPerByte) | values) & (0x80 * OnesPerByte));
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

#if defined(ALTROVA_SSE2_STRATEGIES)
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
#if defined(ALTROVA_SSE2_STRATEGIES)
    return DecimalPartsSse2(wholeDigits, fractionDigits);
#else
    return DecimalPartsPortable(wholeDigits, fractionDigits);
#endif
}

}  // namespace DigitWords
