// The record loop's number readers: ParseWholeInLine and ReadPlainDecimal
// read a field's text as ParseWholeNumber and ParseRealNumber do, the usual
// shapes (an optional sign and up to seven digits; up to seven digits,
// optionally a point and up to seven decimals) from whole words
// (DigitWords.h), with no branch whose way changes between such texts. Any
// other text goes to the general reader, so the results are always the same
// as theirs. ParseDegreesInLine adds the degrees-and-minutes step for
// positions.
//
// Each reader is told, as its own argument, how far the bytes around the text
// may be read whatever they hold: a reach whose Covers(field) says whether
// words may be loaded at the text (the general reader takes it otherwise) and
// whose Holds(field) says the text lies within the readable bytes. The record
// loop's lines allow WideReadReach bytes from any text's start (TWideReach).
#pragma once

#include "LogLineFields.h"
#include "UnitConversions.h"
#include "fast/ByteWords.h"
#include "fast/DigitWords.h"
#include "fast/RecordLayout.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace RecordNumbers {

// The bytes a reader may load from a text's start: two words, the second at
// most eight bytes in.
inline constexpr std::size_t WideReadReach = 16;

}  // namespace RecordNumbers

// WideReadReach bytes from the start of any text may be read, whatever they
// hold: words are always loaded.
struct TWideReach {
    static constexpr bool Covers(const TFieldText&) { return true; }
    static constexpr bool Holds(const TFieldText&) { return true; }
};

namespace RecordNumbers {

// The readers' precondition: a non-empty field text within the readable
// bytes, with its End byte writable (the general reader writes NUL there).
template <class TReach>
bool IsReadableField(const TFieldText& field, TReach reach) {
    return !field.Empty() && reach.Holds(field);
}

// A plain decimal as ReadPlainDecimal finds it.
struct TPlainDecimal {
    double Value = 0.0;
    std::uint32_t Whole = 0;  // the whole number before the point, below 10^7
};

// True, with the number, for a text of 1 to 7 digits, optionally followed by
// a point and 0 to 7 decimals, with its words in reach; false for any other
// text, which is left to the general reader.
//
// Exactness: the text's digits, with leading zeros, form a whole number S
// below 10^14 with d <= 7 decimals, and the general reader computes
// S / 10^d in one correctly rounded division of exact doubles. Here W is the
// whole number before the point and F8 the decimals followed by 8 - d zeros,
// so W x 10^8 + F8 = S x 10^(8 - d) < 10^15 < 2^53 is exact too, as is 10^8,
// and their correctly rounded quotient is that of the same real number:
// the same double, without a table of powers for d.
// Always inlined: the record loop reads two positions per line with it.
template <class TReach>
[[gnu::always_inline]] inline bool ReadPlainDecimal(const TFieldText& field, TReach reach, TPlainDecimal& number) {
    using namespace DigitWords;
    assert(IsReadableField(field, reach));
    if (!reach.Covers(field)) {
        return false;
    }
    const char* const text = field.Begin;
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
        fractionValues = DigitValues(ByteWords::Load(text + wholeCount + 1)) &
                         ByteWords::BytesBelow(static_cast<unsigned>(decimals));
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
template <class TReach>
std::int32_t ParseWholeInLine(const TFieldText& field, TReach reach) {
    using namespace DigitWords;
    assert(RecordNumbers::IsReadableField(field, reach));
    if (reach.Covers(field)) {
        const char* const text = field.Begin;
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

// DegMinToDegrees of the field's number as ReadPlainDecimal, or else
// ParseRealNumber, reads it; NaN when neither reads one.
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
template <class TReach>
[[gnu::always_inline]] inline double ParseDegreesInLine(const TFieldText& field, TReach reach) {
    RecordNumbers::TPlainDecimal number;
    if (RecordNumbers::ReadPlainDecimal(field, reach, number)) {
        return MinutesToDegrees(number.Value, static_cast<std::int32_t>(number.Whole / 100));
    }
    return RecordNumbers::ParseDegreesGenerally(field);
}
