// The record loop's number readers: ParseWholeNumber and ParseRealNumber for
// a text that lies in a line buffer, reading the usual shapes (an optional
// sign and up to seven digits; up to seven digits, a point and up to seven
// decimals) eight bytes at a time. Any other text goes to the general reader,
// so the results are always the same as theirs. ParseDegreesInLine adds the
// degrees-and-minutes step for positions.
#pragma once

#include "ByteWords.h"
#include "LogLineFields.h"
#include "RecordLayout.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace RecordNumbers {

inline constexpr std::uint64_t ByteValues = 0x0101010101010101ULL;

// How many of the word's first bytes are the digits 0 to 9 (8 when all are).
// A byte is a digit when its high nibble is 3 and adding 6 leaves it 3. That
// addition carries into the next byte only from a byte of 0xFA or more, which
// the first test already marks, so every byte up to the first non-digit is
// judged correctly.
inline unsigned LeadingDigits(ByteWords::TWord word) {
    const ByteWords::TWord highNibbles = 0xF0 * ByteValues;
    const ByteWords::TWord threes = 0x30 * ByteValues;
    const ByteWords::TWord notDigits = ((word & highNibbles) ^ threes) | (((word + 6 * ByteValues) & highNibbles) ^ threes);
    return notDigits == 0 ? 8 : static_cast<unsigned>(std::countr_zero(notDigits)) / 8;
}

// The number written by the word's first `count` (0 to 7) bytes, all digits,
// the first the most significant. They are moved to the top of the word with
// zeros below (leading zeros of the number), then combined pairwise: digits
// into 2-digit, 4-digit and 8-digit numbers, each step exact as no partial
// value reaches its field's limit.
inline std::uint32_t DigitsValue(ByteWords::TWord word, unsigned count) {
    std::uint64_t digits = ((word & (0x0F * ByteValues)) << 8) << (8 * (7 - count));
    digits = (digits * (10 * 256 + 1)) >> 8;
    digits = ((digits & 0x00FF00FF00FF00FFULL) * (100 * 65536 + 1)) >> 16;
    return static_cast<std::uint32_t>(((digits & 0x0000FFFF0000FFFFULL) * (10000 * 4294967296ULL + 1)) >> 32);
}

// Texts starting this close to the buffer's end take the general reader, so
// that two loads of eight bytes stay inside the buffer.
inline constexpr std::size_t WideReadReach = 17;

// The readers' precondition: a non-empty field text inside the line buffer.
inline bool IsFieldOfLine(const char (&line)[LineBufferSize], const TFieldText& field) {
    return !field.Empty() && field.Begin >= line && field.End < line + LineBufferSize;
}

}  // namespace RecordNumbers

// The readers take a non-empty field text; they may write NUL at its end.
inline std::int32_t ParseWholeInLine(const char (&line)[LineBufferSize], const TFieldText& field) {
    using namespace RecordNumbers;
    assert(IsFieldOfLine(line, field));
    const char* const text = field.Begin;
    if (text + WideReadReach <= line + LineBufferSize) {
        const bool negative = *text == '-';
        const char* digits = text + (*text == '-' || *text == '+' ? 1 : 0);
        const ByteWords::TWord word = ByteWords::Load(digits);
        const unsigned count = LeadingDigits(word);
        if (count != 0 && count < 8 && digits + count == field.End) {
            const std::uint32_t magnitude = DigitsValue(word, count);  // below 10^7
            return negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
        }
    }
    return ParseWholeNumber(field.Terminated());
}

// The plain decimal's digits, with leading zeros, form a whole number below
// 10^14 < 2^53 and it has at most 7 decimals: both are exact doubles, and one
// correctly rounded division gives the correctly rounded value, as the general
// reader computes it for such a text. True, with the value and the whole
// number before the point (below 10^7), for such a text; false, with nothing
// stored, for any other.
inline bool ParsePlainDecimalInLine(const char (&line)[LineBufferSize], const TFieldText& field, double& value,
                                    std::uint32_t& whole) {
    using namespace RecordNumbers;
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    static constexpr std::uint64_t WholePowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    assert(IsFieldOfLine(line, field));
    const char* const text = field.Begin;
    if (text + WideReadReach <= line + LineBufferSize) {
        const ByteWords::TWord wholeWord = ByteWords::Load(text);
        const unsigned wholeCount = LeadingDigits(wholeWord);
        if (wholeCount != 0 && wholeCount < 8) {
            const char* after = text + wholeCount;
            unsigned decimals = 0;
            std::uint32_t fraction = 0;
            if (after != field.End && *after == '.') {
                const ByteWords::TWord fractionWord = ByteWords::Load(after + 1);
                decimals = LeadingDigits(fractionWord);
                fraction = DigitsValue(fractionWord, decimals & 7);
                after += 1 + decimals;
            }
            if (decimals < 8 && after == field.End) {
                whole = DigitsValue(wholeWord, wholeCount);
                const std::uint64_t significand = std::uint64_t{whole} * WholePowersOfTen[decimals] + fraction;
                value = static_cast<double>(significand) / PowersOfTen[decimals];
                return true;
            }
        }
    }
    return false;
}

inline bool ParseRealInLine(const char (&line)[LineBufferSize], const TFieldText& field, double& value) {
    std::uint32_t whole = 0;
    if (ParsePlainDecimalInLine(line, field, value, whole)) {
        return true;
    }
    return ParseRealNumber(field.Terminated(), value);
}

// DegMinToDegrees of the field as ParseRealInLine reads it; NaN when that
// reads no number.
double ParseDegreesInLine(char (&line)[LineBufferSize], const TFieldText& field);
