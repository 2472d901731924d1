// Where the fields of a record line lie, found in one pass over the line
// without moving its bytes: the record loop reads only a few of the first 17
// fields, so it locates them and strips blanks from just those, with the same
// field texts as StripBlanks then SplitFields would give.
//
// The record loop lays out most lines where they lie in the input block
// (ScanBlockLine), and the rest in the line buffer (ScanRecordLayout), each
// through the active kernel set (Kernels.h). Each instruction set's kernels
// give the same layout, marking 64 bytes of the line at a time with one walk
// written once (RecordLayoutWalk.h): with 8-byte words on any processor, with
// SSE2 (every x86-64), with AVX2; the block scan has one more with AVX-512
// (RecordLayoutAvx512.h). Lines without a blank, the usual kind, take a
// short path that marks only commas and the text's end.
#pragma once

#include "fast/LineBuffer.h"
#include "fast/VectorStrategies.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Fields whose places the layout keeps: numbers 0 to 16.
inline constexpr std::size_t LayoutFields = 17;

// Spare End entries past the last field kept: the scan writes comma places
// eight at a time and may run on up to seven entries beyond it.
inline constexpr std::size_t LayoutEndSpares = 7;

// Filled by a scan; nothing is initialised before (the record loop makes
// one per line).
struct TRecordLayout {
    // The count SplitFields would give after StripBlanks, capped at LayoutFields.
    std::size_t FieldsFound;
    // Field i (i < FieldsFound) is the text from FieldBegin(i) up to End[i]
    // (its comma, or the NUL that ends the line's text) with its blanks
    // removed. A byte holds every place in the 256-byte buffer. The entries
    // from FieldsFound on are the scan's scratch.
    std::uint8_t End[LayoutFields + LayoutEndSpares];
    // Only when HasBlanks: bit i of word i / 64 says byte i is a space or tab
    // within the line's text. The last word stays zero, so a window of 64
    // bits may start anywhere. Left as it was when the line has no blank.
    std::uint64_t Blanks[LineBufferSize / 64 + 1];
    // The line's text holds a space or tab.
    bool HasBlanks;

    std::size_t FieldBegin(std::size_t field) const { return field == 0 ? 0 : std::size_t{End[field - 1]} + 1; }
};

static_assert(LineBufferSize <= 256, "TRecordLayout::End holds a place in one byte");

// The scanners' precondition: the line's text ends at a NUL within the
// buffer (ReadLogLine always leaves one).
inline bool HoldsLineText(const char (&line)[LineBufferSize]) {
    return std::memchr(line, '\0', LineBufferSize) != nullptr;
}

// Lays out a line held in a buffer of LineBufferSize bytes whose text ends at
// its first NUL, with the active kernel set's scan.
void ScanRecordLayout(const char (&line)[LineBufferSize], TRecordLayout& layout);
// Each set's scan; reached through the kernel table (Kernels.h).
void ScanRecordLayoutPortable(const char (&line)[LineBufferSize], TRecordLayout& layout);
#if defined(ALTROVA_SSE2_STRATEGIES)
void ScanRecordLayoutSse2(const char (&line)[LineBufferSize], TRecordLayout& layout);
#endif
#if defined(ALTROVA_AVX2_STRATEGIES)
// Only where the processor runs AVX2.
void ScanRecordLayoutAvx2(const char (&line)[LineBufferSize], TRecordLayout& layout);
#endif

// Lines taken straight from the input block, without copying them: text
// points at a line in the block, with LineBufferSize bytes readable from
// there. The line is taken when its first byte up to the space (unsigned)
// other than a space or tab is its line feed, or a carriage return followed
// by the line feed, and lies within the first LineBufferSize - 1 bytes: a
// line without control characters, which ReadLogLine would return whole.
// The scan returns the length the line takes (its line end included), or 0
// for a line it leaves to ReadLogLine and ScanRecordLayout.
//
// The layout is theirs but for the last field: its text stops before the
// line end, which ReadLogLine keeps as the field's last character ('\n').
// Its End is the line end's first byte, a carriage return or line feed; the
// End of every other field is a comma. Blanks are closed up in the block.
// With the active kernel set's scan; then each set's.
std::size_t ScanBlockLine(const char* text, TRecordLayout& layout);
std::size_t ScanBlockLinePortable(const char* text, TRecordLayout& layout);
#if defined(ALTROVA_SSE2_STRATEGIES)
std::size_t ScanBlockLineSse2(const char* text, TRecordLayout& layout);
#endif
#if defined(ALTROVA_AVX2_STRATEGIES)
// Only where the processor runs AVX2.
std::size_t ScanBlockLineAvx2(const char* text, TRecordLayout& layout);
#endif

// The field ends at the line's end: in the line ReadLogLine would give, its
// text goes on with the line feed. Holds for a line taken from the block (see
// ScanBlockLine) and for a line in the buffer laid out with its line feed.
inline bool EndsAtLineEnd(const char* line, const TRecordLayout& layout, std::size_t field) {
    const char end = line[layout.End[field]];
    return end == '\n' || end == '\r';
}

// A field's text without blanks: the bytes from Begin up to End, in the line
// buffer. No NUL is written after it: a NUL stored there and read back at
// once within a wider load stalls the processor. Terminated() adds one.
struct TFieldText {
    char* Begin;
    char* End;

    bool Empty() const { return Begin == End; }
    char First() const { return Empty() ? '\0' : *Begin; }
    // Writes NUL at End (over the field's comma, its first trailing blank, or
    // a byte it no longer needs) and returns the text.
    const char* Terminated() const {
        *End = '\0';
        return Begin;
    }
};

// The general case of StrippedField: closes up the blanks of line[begin, end)
// in place.
TFieldText StripFieldInPlace(char* line, std::size_t begin, std::size_t end);

// Field `field` (below FieldsFound) of a line with blanks (HasBlanks), as
// the blank map gives it: leading and trailing blanks are cut off, and
// blanks between other characters are closed up in place. The other fields
// stay intact.
inline TFieldText StrippedField(char* line, const TRecordLayout& layout, std::size_t field) {
    assert(field < layout.FieldsFound && layout.HasBlanks);
    const std::size_t begin = layout.FieldBegin(field);
    const std::size_t end = layout.End[field];
    const std::size_t length = end - begin;
    if (length >= 64) {
        return StripFieldInPlace(line, begin, end);
    }
    // The blank bits of the field's bytes, byte begin at bit 0; the second
    // shift, done in two steps, brings in nothing when begin is a multiple of 64.
    const std::size_t word = begin / 64;
    const unsigned shift = static_cast<unsigned>(begin % 64);
    const std::uint64_t blanks = ((layout.Blanks[word] >> shift) | ((layout.Blanks[word + 1] << 1) << (63 - shift))) &
                                 ((std::uint64_t{1} << length) - 1);
    const auto leading = static_cast<std::size_t>(std::countr_one(blanks));  // at most length
    const std::uint64_t rest = blanks >> leading;
    const std::size_t restLength = length - leading;
    // The blanks that end the rest, counted from its top bit (none when empty).
    const auto trailing = static_cast<std::size_t>(std::countl_one((rest << 1) << (63 - restLength)));
    if ((rest & ((std::uint64_t{1} << (restLength - trailing)) - 1)) != 0) {
        return StripFieldInPlace(line, begin + leading, end - trailing);
    }
    return {line + begin + leading, line + end - trailing};
}

// Field `field` (below FieldsFound) as StripBlanks then SplitFields would
// give it, from the line the layout was made of (a line buffer, or the line's
// place in the input block). Most record lines hold no blank at all: their
// fields are taken as they lie.
inline TFieldText RecordField(char* line, const TRecordLayout& layout, std::size_t field) {
    assert(field < layout.FieldsFound);
    if (!layout.HasBlanks) {
        return {line + layout.FieldBegin(field), line + layout.End[field]};
    }
    return StrippedField(line, layout, field);
}
