// Fixed-notation printing of a double with exactly six decimals, rounded from
// the double's exact binary value to the nearest millionth with ties to even,
// '.' as the separator and '-' for a negative sign (negative zero included).
// The same text as std::to_chars(..., std::chars_format::fixed, 6), made
// without a general formatter for the values a track holds.
#pragma once

#include <cstddef>

// Longest text: a sign, 309 integer digits, the point and six decimals.
inline constexpr std::size_t MaxSixDecimalLength = 1 + 309 + 1 + 6;

// Writes the text at dest (which needs MaxSixDecimalLength bytes, no NUL is
// added) and returns the end of the text.
char* FormatSixDecimals(char* dest, double value);
