// UTF-8 as the document declares it: which byte sequences are well formed,
// and where an ill-formed one ends so that it can be replaced.
//
// Well formed is the shortest form of a code point up to U+10FFFF that is not
// a surrogate (U+D800 to U+DFFF); overlong forms, surrogates and larger values
// are not. An ill-formed stretch is replaced one maximal subpart at a time:
// the longest run of bytes that starts like a well-formed sequence, or else a
// single byte. So "a\xC3" gives one replacement, "\xE2\x82" one, "\xF0\x80\x80"
// three (no sequence starts F0 80) and "\xED\xA0\x80" (a surrogate) three:
// the same count as every common decoder gives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// U+FFFD, the replacement character, in UTF-8.
inline constexpr std::string_view Utf8Replacement = "\xEF\xBF\xBD";

struct TUtf8Sequence {
    std::size_t Length;  // bytes taken: 1 to 4
    bool WellFormed;     // false: the bytes are one maximal subpart, to be replaced
};

// The sequence at the start of text, which must not be empty.
TUtf8Sequence NextUtf8Sequence(std::string_view text);

bool IsUtf8(std::string_view text);

// Appends a code point (below 0x110000, no surrogate) in UTF-8.
void AppendUtf8(std::string& text, char32_t code);
