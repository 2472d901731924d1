// Fixed-notation printing of a double with exactly six decimals, rounded from
// the double's exact binary value to the nearest millionth with ties to even,
// '.' as the separator and '-' for a negative sign (negative zero included).
// The same text as std::to_chars(..., std::chars_format::fixed, 6), made
// without a general formatter for the values a track holds.
#pragma once

#include <cstddef>
#include <cstdint>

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
