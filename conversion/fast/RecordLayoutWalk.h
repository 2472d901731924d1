// The walk every record layout kernel shares, written once: a line is marked
// 64 bytes at a time (a word, byte i at bit i) by a marks type of one
// instruction set, and the walk takes the places of its commas and blanks
// from the marks. Only the kernel files of RecordLayout include this.
//
// A marks type gives, for the 64-byte word at a place:
//   Commas          its commas;
//   Stops           every NUL, space and tab, the bytes that may end the
//                   text or be blanks (the vector sets mark every byte up to
//                   the space, as one comparison finds them);
//   LineStops       exactly its bytes up to the space (the block scan);
//   Exact           its commas, NULs and blanks, each exactly (the line
//                   buffer's blank path);
//   Block           its commas, its blanks, and its other bytes up to the
//                   space (the block scan's blank path);
// and TBitCounts, how it counts bits. The walks are templates without target
// attributes: each kernel instantiates them in a function that carries its
// set's attribute and inlines them whole (ALTROVA_KERNEL), so no copy of a
// walk built for one set serves another.
#pragma once

#include "fast/ByteWords.h"
#include "fast/RecordLayout.h"
#include "fast/VectorStrategies.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>

#if defined(ALTROVA_SSE2_STRATEGIES)
#include <emmintrin.h>
#endif
#if defined(ALTROVA_AVX2_STRATEGIES)
#include <immintrin.h>
#endif

#if defined(__GNUC__)
// A kernel's entry: every call in it is inlined, so the walk and the marks
// are built for the kernel's own instruction set.
#define ALTROVA_KERNEL __attribute__((flatten))
// A path kept out of line: the short path is unrolled over the words, and one
// copy of the rarer blank path serves them all.
#define ALTROVA_OUT_OF_LINE __attribute__((noinline))
#else
#define ALTROVA_KERNEL
#define ALTROVA_OUT_OF_LINE
#endif

namespace RecordLayoutWalk {

constexpr std::size_t WordBytes = 64;
constexpr std::size_t LineWords = LineBufferSize / WordBytes;

static_assert(LineBufferSize % WordBytes == 0 && LineBufferSize <= 256, "a place of the line fits a byte");

// What the line buffer's blank path needs of a word, each kind exactly.
struct TExactMarks {
    std::uint64_t Commas;
    std::uint64_t Nuls;
    std::uint64_t Blanks;
};

// What the block scan's blank path needs of a word: its commas, its blanks,
// and its other bytes up to the space, one of which ends the line.
struct TBlockMarks {
    std::uint64_t Commas;
    std::uint64_t Blanks;
    std::uint64_t Ends;
};

// Hides a value from the optimiser, which would otherwise branch on whether
// it is zero to store known values (the branch this code is written to
// avoid), or merge a block of byte stores into one built with shifts.
template <class TValue>
inline void HideFromOptimiser(TValue& value) {
#if defined(__GNUC__)
    asm("" : "+r"(value));
#else
    (void)value;
#endif
}

// The bit counts of the walk, for any processor.
struct TPortableBitCounts {
    // Ones takes a dozen steps.
    static constexpr bool OnesInOneStep = false;
    // How many zero bits end the value; 63 for zero, which the walk takes
    // for a scratch value. With the top bit set the value is never zero, so
    // no test for it is made.
    static unsigned TrailingZeros(std::uint64_t value) {
        return static_cast<unsigned>(std::countr_zero(value | (std::uint64_t{1} << 63)));
    }
    // The place of the lowest set bit of a value that has one.
    static unsigned FirstSet(std::uint64_t value) { return static_cast<unsigned>(std::countr_zero(value)); }
    // The bits below the lowest set bit of a value that has one.
    static std::uint64_t BelowFirstSet(std::uint64_t value) { return (value & (0 - value)) - 1; }
    // How many bits are set, without the library call a plain x86-64 build
    // makes of std::popcount: bits summed in pairs, nibbles, then bytes.
    static unsigned Ones(std::uint64_t value) {
        value -= (value >> 1) & 0x5555555555555555ULL;
        value = (value & 0x3333333333333333ULL) + ((value >> 2) & 0x3333333333333333ULL);
        value = (value + (value >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return static_cast<unsigned>((value * 0x0101010101010101ULL) >> 56);
    }
};

#if defined(ALTROVA_AVX2_STRATEGIES)
// The same counts as single instructions, for the kernels of sets that
// imply BMI1 and POPCNT. Written out because the compiler's own form clears
// the result register before each, for processors long gone; as inline
// assembly they need no target attribute.
struct TBmiBitCounts {
    static constexpr bool OnesInOneStep = true;
    // 64 for zero.
    static unsigned TrailingZeros(std::uint64_t value) {
        std::uint64_t count;
        asm("tzcntq %1, %0" : "=r"(count) : "r"(value));
        return static_cast<unsigned>(count);
    }
    static unsigned FirstSet(std::uint64_t value) { return TrailingZeros(value); }
    static std::uint64_t BelowFirstSet(std::uint64_t value) {
        std::uint64_t mask;
        asm("blsmskq %1, %0" : "=r"(mask) : "r"(value));
        return mask >> 1;
    }
    static unsigned Ones(std::uint64_t value) {
        std::uint64_t count;
        asm("popcntq %1, %0" : "=r"(count) : "r"(value));
        return static_cast<unsigned>(count);
    }
};
#endif

// How many places a block of AddCommas takes with no test between them.
constexpr std::size_t FastCommaBlock = 8;

// Stores the places of the commas marked in `commas` (the line's word number
// `word`) in End from entry `found` on, and returns the commas counted so far.
// The places are taken CommaBlock at a time with no test between them, so
// that the count of commas in a word decides a branch only once a block; the
// entries after the last comma in the last block get scratch values. It
// stops once End holds LayoutFields entries, so it writes below
// LayoutFields - 1 + CommaBlock.
template <class TBitCounts, std::size_t CommaBlock = FastCommaBlock>
inline std::size_t AddCommas(TRecordLayout& layout, std::size_t found, std::uint64_t commas, std::size_t word) {
    static_assert(LayoutFields - 1 + CommaBlock <= LayoutFields + LayoutEndSpares);
    assert(found < LayoutFields);
    const std::size_t count = found + TBitCounts::Ones(commas);
    const auto base = static_cast<unsigned>(WordBytes * word);
    std::uint8_t* out = layout.End + found;
    do {
#pragma GCC unroll 8
        for (std::size_t entry = 0; entry < CommaBlock; ++entry) {
            // A scratch value once no comma is left.
            out[entry] = static_cast<std::uint8_t>(base + TBitCounts::TrailingZeros(commas));
            HideFromOptimiser(out);
            commas &= commas - 1;
            HideFromOptimiser(commas);
        }
        out += CommaBlock;
    } while (commas != 0 && out < layout.End + LayoutFields);
    return count;
}

// AddCommas for the blank paths where counting a word's commas takes a
// dozen steps: one comma at a time, as lines with blanks are the rarer kind.
// The count it returns stops at LayoutFields.
template <class TBitCounts>
inline std::size_t AddCommasOneByOne(TRecordLayout& layout, std::size_t found, std::uint64_t commas, std::size_t word) {
    for (; commas != 0 && found < LayoutFields; commas &= commas - 1) {
        layout.End[found++] = static_cast<std::uint8_t>(WordBytes * word + TBitCounts::TrailingZeros(commas));
    }
    return found;
}

// The comma walk of the blank paths: four places at a time where counting a
// word's commas takes one step, otherwise one comma at a time. The count it
// returns may pass LayoutFields only in the first way.
template <class TBitCounts>
inline std::size_t AddBlankPathCommas(TRecordLayout& layout, std::size_t found, std::uint64_t commas,
                                      std::size_t word) {
    if constexpr (TBitCounts::OnesInOneStep) {
        return found < LayoutFields ? AddCommas<TBitCounts, 4>(layout, found, commas, word) : found;
    } else {
        return AddCommasOneByOne<TBitCounts>(layout, found, commas, word);
    }
}

// The count of fields follows from the commas of the stripped text, which
// are those of the line: each comma closes a field, and the text after the
// last comma is one more field unless it is all blanks (SplitFields opens no
// field at the very end of the text, and an all-blank line strips to
// nothing). Here the line holds no blank, so only an empty last field is
// left out.
inline void EndLayoutWithoutBlanks(TRecordLayout& layout, std::size_t commas, std::size_t textEnd) {
    layout.HasBlanks = false;
    if (commas >= LayoutFields) {
        layout.FieldsFound = LayoutFields;
        return;
    }
    layout.End[commas] = static_cast<std::uint8_t>(textEnd);
    layout.FieldsFound = commas + (textEnd > layout.FieldBegin(commas) ? 1 : 0);
}

// Bits begin..end-1 of a 256-bit map, as 64-bit words.
inline std::uint64_t BitsOfWord(std::size_t word, std::size_t begin, std::size_t end) {
    const std::size_t low = word * 64;
    const std::size_t from = begin > low ? begin - low : 0;
    const std::size_t to = end < low + 64 ? end - low : 64;
    if (from >= to) {
        return 0;
    }
    const std::uint64_t upTo = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
    return upTo & ~((std::uint64_t{1} << from) - 1);
}

inline bool AllBlank(const TRecordLayout& layout, std::size_t begin, std::size_t end) {
    for (std::size_t word = begin / 64; word * 64 < end; ++word) {
        const std::uint64_t range = BitsOfWord(word, begin, end);
        if ((layout.Blanks[word] & range) != range) {
            return false;
        }
    }
    return true;
}

// Where the text ends when the short path may take it: at the first stop
// when that is the NUL, or just after it when it is the line feed that ends
// a line read from a log (the vector sets mark it as a stop). Any other stop
// leaves a byte other than NUL there. The index may be WordBytes, still
// within the buffer: a line feed is followed by the NUL at the latest at 255.
inline std::size_t TextEndAfterStop(const char* word, std::size_t stop) { return stop + (word[stop] == '\n' ? 1 : 0); }

// Lines taken straight from the input block end at their first byte up to
// the space: that must be the line feed, or a carriage return before it,
// and lie within the first LineBufferSize - 1 bytes. Returns the length the
// line takes, its line end included, or 0 for a line left to the line buffer.
inline std::size_t BlockLineLength(const char* text, std::size_t end) {
    if (end >= LineBufferSize - 1) {
        return 0;
    }
    if (text[end] == '\n') {
        return end + 1;
    }
    return text[end] == '\r' && text[end + 1] == '\n' ? end + 2 : 0;
}

// Completes the layout of a line taken from the block: its last field, which
// always counts (in the line buffer its text would hold the line feed, so it
// is never all blanks), ends at the line end.
inline void EndBlockLineLayout(TRecordLayout& layout, std::size_t commas, std::size_t end, bool hasBlanks = false) {
    layout.HasBlanks = hasBlanks;
    if (commas >= LayoutFields) {
        layout.FieldsFound = LayoutFields;
        return;
    }
    layout.End[commas] = static_cast<std::uint8_t>(end);
    layout.FieldsFound = commas + 1;
}

// The line buffer's blank path, for a line with a blank: it goes on from word
// `word`, the first to mark a stop before the text's end, with the `found`
// commas of the words before in End. Those words hold no blank.
template <class TMarks>
inline void ScanBlanksFrom(const char (&line)[LineBufferSize], TRecordLayout& layout, std::size_t word,
                           std::size_t found) {
    using TBitCounts = typename TMarks::TBitCounts;
    std::fill(std::begin(layout.Blanks), std::end(layout.Blanks), 0);
    std::uint64_t anyBlanks = 0;
    for (; word < LineWords; ++word) {
        TExactMarks marks = TMarks::Exact(line + WordBytes * word);
        const std::uint64_t beforeEnd = (marks.Nuls & (0 - marks.Nuls)) - 1;  // every bit when no NUL
        marks.Blanks &= beforeEnd;
        layout.Blanks[word] = marks.Blanks;
        anyBlanks |= marks.Blanks;
        found = AddBlankPathCommas<TBitCounts>(layout, found, marks.Commas & beforeEnd, word);
        if (marks.Nuls != 0) {
            layout.HasBlanks = anyBlanks != 0;
            if (found >= LayoutFields) {
                layout.FieldsFound = LayoutFields;
                return;
            }
            const std::size_t textEnd = WordBytes * word + static_cast<std::size_t>(std::countr_zero(marks.Nuls));
            layout.End[found] = static_cast<std::uint8_t>(textEnd);
            layout.FieldsFound = found + (AllBlank(layout, layout.FieldBegin(found), textEnd) ? 0 : 1);
            return;
        }
    }
    layout.HasBlanks = anyBlanks != 0;
    layout.FieldsFound = 0;  // not reached for a buffer that holds a NUL: the caller's contract
}

using TScanBlanksFrom = void (*)(const char (&)[LineBufferSize], TRecordLayout&, std::size_t, std::size_t);

// Walks the line a word at a time, taking the places of its commas, up to
// the first stop. When the text ends there, the line holds no blank and the
// layout is complete; otherwise the blank path goes on from that word. The
// line buffer holds a NUL at index 255 at the latest, so no read leaves it.
template <class TMarks, TScanBlanksFrom ScanBlanks>
inline void ScanLine(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    using TBitCounts = typename TMarks::TBitCounts;
    assert(HoldsLineText(line));
    std::size_t found = 0;
    // Unrolled, each word's comma places need no adding of its offset.
#pragma GCC unroll 4
    for (std::size_t word = 0; word < LineWords; ++word) {
        const char* const at = line + WordBytes * word;
        // The commas are marked after the stops: a line with a blank
        // leaves for the blank path without them.
        const std::uint64_t stops = TMarks::Stops(at);
        if (stops != 0) {
            const std::size_t stop = TBitCounts::FirstSet(stops);
            const std::size_t textEnd = TextEndAfterStop(at, stop);
            if (at[textEnd] != '\0') {
                ScanBlanks(line, layout, word, found);
                return;
            }
            if (found < LayoutFields) {
                found =
                    AddCommas<TBitCounts>(layout, found, TMarks::Commas(at) & TBitCounts::BelowFirstSet(stops), word);
            }
            EndLayoutWithoutBlanks(layout, found, WordBytes * word + textEnd);
            return;
        }
        if (found < LayoutFields) {
            found = AddCommas<TBitCounts>(layout, found, TMarks::Commas(at), word);
        }
    }
    layout.HasBlanks = false;
    layout.FieldsFound = 0;  // not reached for a buffer that holds a NUL: the caller's contract
}

// The block scan's blank path, for a line with a blank before its line end:
// it goes on from word `word`, the first to mark a blank, with the `found`
// commas of the words before in End. As ScanBlanksFrom, but the text ends at
// the first byte up to the space that is no blank, which must be the line end.
template <class TMarks>
inline std::size_t ScanBlockBlanksFrom(const char* text, TRecordLayout& layout, std::size_t word, std::size_t found) {
    using TBitCounts = typename TMarks::TBitCounts;
    std::fill(std::begin(layout.Blanks), std::end(layout.Blanks), 0);
    for (; word < LineWords; ++word) {
        const TBlockMarks marks = TMarks::Block(text + WordBytes * word);
        const std::uint64_t beforeEnd = (marks.Ends & (0 - marks.Ends)) - 1;  // every bit when no end
        layout.Blanks[word] = marks.Blanks & beforeEnd;
        found = AddBlankPathCommas<TBitCounts>(layout, found, marks.Commas & beforeEnd, word);
        if (marks.Ends != 0) {
            const std::size_t end = WordBytes * word + static_cast<std::size_t>(std::countr_zero(marks.Ends));
            const std::size_t length = BlockLineLength(text, end);
            if (length != 0) {
                EndBlockLineLayout(layout, found, end, true);
            }
            return length;
        }
    }
    return 0;
}

using TScanBlockBlanksFrom = std::size_t (*)(const char*, TRecordLayout&, std::size_t, std::size_t);

// ScanBlockLine a word at a time: the same walk as ScanLine, which a line
// without blanks ends at its line end.
template <class TMarks, TScanBlockBlanksFrom ScanBlanks>
inline std::size_t ScanBlockLine(const char* text, TRecordLayout& layout) {
    using TBitCounts = typename TMarks::TBitCounts;
    std::size_t found = 0;
#pragma GCC unroll 4
    for (std::size_t word = 0; word < LineWords; ++word) {
        const char* const at = text + WordBytes * word;
        const std::uint64_t stops = TMarks::LineStops(at);
        if (stops != 0) {
            const std::size_t stop = TBitCounts::FirstSet(stops);
            if (at[stop] == ' ' || at[stop] == '\t') {
                return ScanBlanks(text, layout, word, found);
            }
            const std::size_t length = BlockLineLength(text, WordBytes * word + stop);
            if (length == 0) {
                return 0;
            }
            if (found < LayoutFields) {
                found =
                    AddCommas<TBitCounts>(layout, found, TMarks::Commas(at) & TBitCounts::BelowFirstSet(stops), word);
            }
            EndBlockLineLayout(layout, found, WordBytes * word + stop);
            return length;
        }
        if (found < LayoutFields) {
            found = AddCommas<TBitCounts>(layout, found, TMarks::Commas(at), word);
        }
    }
    return 0;
}

// The marks with 8-byte words in plain integer arithmetic, on any processor.
struct TPortableMarks {
    using TBitCounts = TPortableBitCounts;

    // One bit per marked byte of a ByteWords mask, byte i to bit i. Each
    // marker, shifted down to bit 8i, is multiplied by sum over j of
    // 2^(7j + 7); the term with i + j = 7 lands on bit 56 + i. No two terms
    // share a bit (8i + 7j = 8i' + 7j' needs i - i' to be a multiple of 7
    // and j - j' of 8), so nothing carries, and bits 56 to 63 hold exactly
    // the eight markers.
    static std::uint64_t MarkedBits(ByteWords::TWord mask) { return ((mask >> 7) * 0x0102040810204080ULL) >> 56; }

    static ByteWords::TWord BlankBytes(ByteWords::TWord bytes) {
        return ByteWords::BytesEqualTo(bytes, ' ') | ByteWords::BytesEqualTo(bytes, '\t');
    }
    static ByteWords::TWord CommaBytes(ByteWords::TWord bytes) { return ByteWords::BytesEqualTo(bytes, ','); }
    // Every byte up to the space (unsigned), exactly: per byte, (b & 0x7F) +
    // 0x5F stays below 0x100 and reaches 0x80 once b & 0x7F is 0x21 or more.
    static ByteWords::TWord LineStopBytes(ByteWords::TWord bytes) {
        return ~(((bytes & ByteWords::LowBits) + 0x5F * ByteWords::OnesPerByte) | bytes) &
               (0x80 * ByteWords::OnesPerByte);
    }

    // The marks of a 64-byte word, eight bytes at a time.
    template <class TMarker>
    static std::uint64_t Bits(const char* word, TMarker marker) {
        std::uint64_t bits = 0;
#pragma GCC unroll 8
        for (std::size_t part = 0; part < WordBytes / 8; ++part) {
            bits |= MarkedBits(marker(ByteWords::Load(word + 8 * part))) << (8 * part);
        }
        return bits;
    }

    static std::uint64_t Commas(const char* word) {
        return Bits(word, [](ByteWords::TWord bytes) { return CommaBytes(bytes); });
    }
    static std::uint64_t Stops(const char* word) {
        return Bits(word, [](ByteWords::TWord bytes) { return ByteWords::ZeroBytes(bytes) | BlankBytes(bytes); });
    }
    static std::uint64_t LineStops(const char* word) {
        return Bits(word, [](ByteWords::TWord bytes) { return LineStopBytes(bytes); });
    }
    static TExactMarks Exact(const char* word) {
        TExactMarks marks{0, 0, 0};
#pragma GCC unroll 8
        for (std::size_t part = 0; part < WordBytes / 8; ++part) {
            const ByteWords::TWord bytes = ByteWords::Load(word + 8 * part);
            marks.Commas |= MarkedBits(CommaBytes(bytes)) << (8 * part);
            marks.Nuls |= MarkedBits(ByteWords::ZeroBytes(bytes)) << (8 * part);
            marks.Blanks |= MarkedBits(BlankBytes(bytes)) << (8 * part);
        }
        return marks;
    }
    static TBlockMarks Block(const char* word) {
        const std::uint64_t blanks = Bits(word, [](ByteWords::TWord bytes) { return BlankBytes(bytes); });
        return {Bits(word, [](ByteWords::TWord bytes) { return CommaBytes(bytes); }), blanks,
                Bits(word, [](ByteWords::TWord bytes) { return LineStopBytes(bytes); }) & ~blanks};
    }
};

#if defined(ALTROVA_SSE2_STRATEGIES)
// The marks with SSE2, 16 bytes at a time: every x86-64 has it.
struct TSse2Marks {
    using TBitCounts = TPortableBitCounts;

    // Bit i set: byte i of the chunk matched; placed at chunk `chunk` of a word.
    static std::uint64_t ChunkBits(__m128i matches, std::size_t chunk) {
        return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << (16 * chunk);
    }
    static __m128i Chunk(const char* word, std::size_t chunk) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(word + 16 * chunk));
    }
    static __m128i BlankBytes(__m128i bytes) {
        return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    }
    // The bytes from NUL up to the space (unsigned).
    static __m128i StopBytes(__m128i bytes) { return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(' ')), bytes); }

    // The marks of a 64-byte word, 16 bytes at a time.
    template <class TMarker>
    static std::uint64_t Bits(const char* word, TMarker marker) {
        std::uint64_t bits = 0;
#pragma GCC unroll 4
        for (std::size_t chunk = 0; chunk < WordBytes / 16; ++chunk) {
            bits |= ChunkBits(marker(Chunk(word, chunk)), chunk);
        }
        return bits;
    }

    static std::uint64_t Commas(const char* word) {
        return Bits(word, [](__m128i bytes) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')); });
    }
    static std::uint64_t Stops(const char* word) {
        return Bits(word, [](__m128i bytes) { return StopBytes(bytes); });
    }
    static std::uint64_t LineStops(const char* word) { return Stops(word); }
    static TExactMarks Exact(const char* word) {
        TExactMarks marks{0, 0, 0};
#pragma GCC unroll 4
        for (std::size_t chunk = 0; chunk < WordBytes / 16; ++chunk) {
            const __m128i bytes = Chunk(word, chunk);
            marks.Commas |= ChunkBits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), chunk);
            marks.Nuls |= ChunkBits(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), chunk);
            marks.Blanks |= ChunkBits(BlankBytes(bytes), chunk);
        }
        return marks;
    }
    static TBlockMarks Block(const char* word) {
        TBlockMarks marks{0, 0, 0};
#pragma GCC unroll 4
        for (std::size_t chunk = 0; chunk < WordBytes / 16; ++chunk) {
            const __m128i bytes = Chunk(word, chunk);
            const __m128i blanks = BlankBytes(bytes);
            marks.Commas |= ChunkBits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), chunk);
            marks.Blanks |= ChunkBits(blanks, chunk);
            marks.Ends |= ChunkBits(_mm_andnot_si128(blanks, StopBytes(bytes)), chunk);
        }
        return marks;
    }
};
#endif

#if defined(ALTROVA_AVX2_STRATEGIES)
// The marks with AVX2: a word as two 32-byte halves. Only for kernels built
// for AVX2 or wider.
struct TAvx2Marks {
    using TBitCounts = TBmiBitCounts;

    // Bit i set: byte i of the 64 bytes in the two halves matched.
    ALTROVA_AVX2_TARGET static std::uint64_t MatchBits(__m256i lowMatches, __m256i highMatches) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(lowMatches)) |
               std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(highMatches))} << 32;
    }
    ALTROVA_AVX2_TARGET static __m256i Half(const char* word, std::size_t half) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(word + 32 * half));
    }
    // The bytes from NUL up to the space (unsigned).
    ALTROVA_AVX2_TARGET static __m256i StopBytes(__m256i bytes) {
        return _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(' ')), bytes);
    }
    ALTROVA_AVX2_TARGET static __m256i BlankBytes(__m256i bytes) {
        return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')),
                               _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t')));
    }

    ALTROVA_AVX2_TARGET static std::uint64_t Commas(const char* word) {
        const __m256i comma = _mm256_set1_epi8(',');
        return MatchBits(_mm256_cmpeq_epi8(Half(word, 0), comma), _mm256_cmpeq_epi8(Half(word, 1), comma));
    }
    ALTROVA_AVX2_TARGET static std::uint64_t Stops(const char* word) {
        return MatchBits(StopBytes(Half(word, 0)), StopBytes(Half(word, 1)));
    }
    ALTROVA_AVX2_TARGET static std::uint64_t LineStops(const char* word) { return Stops(word); }
    ALTROVA_AVX2_TARGET static TExactMarks Exact(const char* word) {
        const __m256i low = Half(word, 0);
        const __m256i high = Half(word, 1);
        const __m256i comma = _mm256_set1_epi8(',');
        const __m256i zero = _mm256_setzero_si256();
        return {MatchBits(_mm256_cmpeq_epi8(low, comma), _mm256_cmpeq_epi8(high, comma)),
                MatchBits(_mm256_cmpeq_epi8(low, zero), _mm256_cmpeq_epi8(high, zero)),
                MatchBits(BlankBytes(low), BlankBytes(high))};
    }
    ALTROVA_AVX2_TARGET static TBlockMarks Block(const char* word) {
        const __m256i low = Half(word, 0);
        const __m256i high = Half(word, 1);
        const __m256i comma = _mm256_set1_epi8(',');
        const __m256i lowBlanks = BlankBytes(low);
        const __m256i highBlanks = BlankBytes(high);
        return {MatchBits(_mm256_cmpeq_epi8(low, comma), _mm256_cmpeq_epi8(high, comma)),
                MatchBits(lowBlanks, highBlanks),
                MatchBits(_mm256_andnot_si256(lowBlanks, StopBytes(low)),
                          _mm256_andnot_si256(highBlanks, StopBytes(high)))};
    }
};
#endif

}  // namespace RecordLayoutWalk
