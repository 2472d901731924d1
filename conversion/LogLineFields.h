// Turning one line of a flight log into fields: removing blanks, splitting at
// commas, and reading a field as a whole or a real number. These operations know nothing of what the fields mean.
//
// A run owns one line buffer and one field table and reuses them for every
// line; the fields are views into the buffer, valid until the next line is read.
#pragma once

#include "fast/LineBuffer.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t MaxLineFields = 20;

struct TLineFields {
    const char* Field[MaxLineFields] = {};  // nullptr marks a vacant slot
    std::size_t Count = 0;
};

// Removes every space and tab in place, closing the gaps.
void StripBlanks(char* line);

// Splits in place at commas into at most MaxLineFields fields; leading spaces
// of each field are skipped, trailing ones kept. Returns the count found.
std::size_t SplitFields(char* line, TLineFields& fields);

// Reads the field as a signed 32-bit number in the atol manner (white space,
// one sign, digits; no digits give 0; wraps modulo 2^32). False, with value
// unchanged, for an empty field or a slot at or beyond the count.
bool ReadIntegerField(const TLineFields& fields, std::size_t index, std::int32_t& value);

// Reads the field as a double: optional white space, optional sign, digits with
// at most one '.', an optional exponent; INF and NAN after a sign. Overflow
// gives a signed infinity and underflow 0. Text that is not a number leaves the
// value unchanged but still gives true. False, with value unchanged, for an
// empty field or a slot at or beyond the count.
bool ReadRealField(const TLineFields& fields, std::size_t index, double& value);

// The text-level readers behind the two field readers; the first also reads
// the ZOffset the user types (ZOffsetText.h). ParseRealNumber returns whether
// it stored.
std::int32_t ParseWholeNumber(const char* text);
bool ParseRealNumber(const char* text, double& value);
