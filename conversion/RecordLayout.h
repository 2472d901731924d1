// Where the fields of a record line lie, found in one pass over the line
// without moving its bytes: the record loop reads only a few of the first 17
// fields, so it locates them and strips blanks from just those, with the same
// field texts as StripBlanks then SplitFields would give.
//
// The scan looks at 16 bytes at a time: with SSE2 where the processor has it
// (every x86-64), otherwise with two 8-byte words. Both give the same layout.
#pragma once

#include "LogLineFields.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// Fields whose places the layout keeps: numbers 0 to 16.
inline constexpr std::size_t LayoutFields = 17;

struct TRecordLayout {
    // The count SplitFields would give after StripBlanks, capped at LayoutFields.
    std::size_t FieldsFound = 0;
    // Field i (i < FieldsFound) is the text from FieldBegin(i) up to End[i]
    // (its comma, or the NUL that ends the line's text) with its blanks removed.
    std::uint16_t End[LayoutFields] = {};
    // Bit i of word i / 64: byte i is a space or tab within the line's text.
    // The last word stays zero, so a window of 64 bits may start anywhere.
    std::uint64_t Blanks[LineBufferSize / 64 + 1] = {};

    std::size_t FieldBegin(std::size_t field) const { return field == 0 ? 0 : End[field - 1] + 1; }
};

// Lays out a line held in a buffer of LineBufferSize bytes whose text ends at
// its first NUL (ReadLogLine always leaves one within the buffer).
void ScanRecordLayout(const char (&line)[LineBufferSize], TRecordLayout& layout);
// The same with the portable 8-byte words, whatever the processor.
void ScanRecordLayoutPortable(const char (&line)[LineBufferSize], TRecordLayout& layout);

// The general case of StrippedField: closes up the blanks of line[begin, end)
// in place and writes NUL after the text kept. Returns the text.
char* StripFieldInPlace(char* line, std::size_t begin, std::size_t end);

// Field `field` (below FieldsFound) as a NUL-terminated text without blanks:
// its leading blanks are skipped, other blanks are closed up in place, and NUL
// is written at its end (over its comma). The other fields stay intact.
inline char* StrippedField(char (&line)[LineBufferSize], const TRecordLayout& layout, std::size_t field) {
    std::size_t begin = layout.FieldBegin(field);
    const std::size_t end = layout.End[field];
    const std::size_t length = end - begin;
    if (length >= 64) {
        return StripFieldInPlace(line, begin, end);
    }
    // The blank bits of the field's bytes, byte begin at bit 0.
    const std::size_t word = begin / 64;
    const unsigned shift = static_cast<unsigned>(begin % 64);
    std::uint64_t blanks = layout.Blanks[word] >> shift;
    if (shift != 0) {
        blanks |= layout.Blanks[word + 1] << (64 - shift);
    }
    blanks &= (std::uint64_t{1} << length) - 1;
    if (blanks != 0) {
        const auto leading = static_cast<std::size_t>(std::countr_one(blanks));  // at most length
        if ((blanks >> leading) != 0) {
            return StripFieldInPlace(line, begin + leading, end);
        }
        begin += leading;
    }
    line[end] = '\0';
    return line + begin;
}
