// The record loop's number readers (RecordNumbers.h) in the forms that only
// the tests take: a reach that ends at a given byte, as a line buffer with no
// room past it has, and a real number read as the loop reads a position's
// value, so that both can be held against the general readers.
#pragma once

#include "LogLineFields.h"
#include "RecordNumbers.h"
#include "fast/RecordLayout.h"

// The bytes before End may be read: words are loaded at a text only when it
// starts WideReadReach bytes or more before it.
struct TReadableEnd {
    const char* End;

    bool Covers(const TFieldText& field) const { return field.Begin + RecordNumbers::WideReadReach <= End; }
    bool Holds(const TFieldText& field) const { return field.End < End; }
};

// The field's number as ParseRealNumber reads it, by ReadPlainDecimal where
// it takes the text; value is left as it was when no number is read.
template <class TReach>
bool ParseRealInLine(const TFieldText& field, TReach reach, double& value) {
    RecordNumbers::TPlainDecimal number;
    if (RecordNumbers::ReadPlainDecimal(field, reach, number)) {
        value = number.Value;
        return true;
    }
    return ParseRealNumber(field.Terminated(), value);
}
