#include "fast/RecordLayout.h"

#include "fast/ByteWords.h"
#include "fast/RecordLayoutAvx512.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <iterator>

#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
#include <emmintrin.h>
#endif
#if defined(ALTROVA_AVX2_STRATEGIES)
#include <immintrin.h>
#endif

// The general path stays out of line: the short path is unrolled over the
// words, and one copy of the rarer path serves them all.
#if defined(__GNUC__)
#define ALTROVA_OUT_OF_LINE __attribute__((noinline))
#else
#define ALTROVA_OUT_OF_LINE
#endif

namespace {

// The scan marks the line 64 bytes at a time, byte i of a word at bit i.
constexpr std::size_t WordBytes = 64;
constexpr std::size_t LineWords = LineBufferSize / WordBytes;

// The short path marks a word's commas, and its stops: every NUL, space and
// tab, the bytes that may end the text or be blanks. The vector strategies
// mark every byte up to the space as a stop, as one comparison finds them.

// What the general path needs of a word, each kind exactly.
struct TExactMarks {
    std::uint64_t Commas;
    std::uint64_t Nuls;
    std::uint64_t Blanks;
};

// One bit per marked byte of a ByteWords mask, byte i to bit i. Each marker,
// shifted down to bit 8i, is multiplied by sum over j of 2^(7j + 7); the term
// with i + j = 7 lands on bit 56 + i. No two terms share a bit (8i + 7j =
// 8i' + 7j' needs i - i' to be a multiple of 7 and j - j' of 8), so nothing
// carries, and bits 56 to 63 hold exactly the eight markers.
std::uint64_t MarkedBits(ByteWords::TWord mask) {
    return ((mask >> 7) * 0x0102040810204080ULL) >> 56;
}

ByteWords::TWord PortableBlanks(ByteWords::TWord bytes) {
    return ByteWords::BytesEqualTo(bytes, ' ') | ByteWords::BytesEqualTo(bytes, '\t');
}

// The marks of a 64-byte word, eight bytes at a time.
template <class TMarks>
std::uint64_t PortableBits(const char* word, TMarks marks) {
    std::uint64_t bits = 0;
#pragma GCC unroll 8
    for (std::size_t part = 0; part < WordBytes / 8; ++part) {
        bits |= MarkedBits(marks(ByteWords::Load(word + 8 * part))) << (8 * part);
    }
    return bits;
}

std::uint64_t PortableCommas(const char* word) {
    return PortableBits(word, [](ByteWords::TWord bytes) { return ByteWords::BytesEqualTo(bytes, ','); });
}

std::uint64_t PortableStops(const char* word) {
    return PortableBits(word, [](ByteWords::TWord bytes) { return ByteWords::ZeroBytes(bytes) | PortableBlanks(bytes); });
}

TExactMarks PortableExactMarks(const char* word) {
    TExactMarks marks{0, 0, 0};
#pragma GCC unroll 8
    for (std::size_t part = 0; part < WordBytes / 8; ++part) {
        const ByteWords::TWord bytes = ByteWords::Load(word + 8 * part);
        marks.Commas |= MarkedBits(ByteWords::BytesEqualTo(bytes, ',')) << (8 * part);
        marks.Nuls |= MarkedBits(ByteWords::ZeroBytes(bytes)) << (8 * part);
        marks.Blanks |= MarkedBits(PortableBlanks(bytes)) << (8 * part);
    }
    return marks;
}

#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
// Bit i set: byte i of the chunk matched; placed at chunk `chunk` of a word.
std::uint64_t ChunkBits(__m128i matches, std::size_t chunk) {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << (16 * chunk);
}

__m128i Sse2Blanks(__m128i bytes) {
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
}

// The marks of a 64-byte word, 16 bytes at a time.
template <class TMarks>
std::uint64_t Sse2Bits(const char* word, TMarks marks) {
    std::uint64_t bits = 0;
#pragma GCC unroll 4
    for (std::size_t chunk = 0; chunk < WordBytes / 16; ++chunk) {
        bits |= ChunkBits(marks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(word + 16 * chunk))), chunk);
    }
    return bits;
}

std::uint64_t Sse2Commas(const char* word) {
    return Sse2Bits(word, [](__m128i bytes) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')); });
}

// The bytes from NUL up to the space (unsigned).
std::uint64_t Sse2Stops(const char* word) {
    return Sse2Bits(word, [](__m128i bytes) { return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(' ')), bytes); });
}

TExactMarks Sse2ExactMarks(const char* word) {
    TExactMarks marks{0, 0, 0};
#pragma GCC unroll 4
    for (std::size_t chunk = 0; chunk < WordBytes / 16; ++chunk) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word + 16 * chunk));
        marks.Commas |= ChunkBits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), chunk);
        marks.Nuls |= ChunkBits(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), chunk);
        marks.Blanks |= ChunkBits(Sse2Blanks(bytes), chunk);
    }
    return marks;
}
#endif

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

// The bit counts the comma walk takes, for any processor.
struct TPortableBitCounts {
    // Ones takes a dozen steps.
    static constexpr bool OnesInOneStep = false;
    // How many zero bits end the value; 63 for zero, which the walk takes
    // for a scratch value. With the top bit set the value is never zero, so
    // no test for it is made.
    static unsigned TrailingZeros(std::uint64_t value) {
        return static_cast<unsigned>(std::countr_zero(value | (std::uint64_t{1} << 63)));
    }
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
// The same counts as single instructions, for the AVX2 path only (every
// processor with AVX2 has them). Written out because the compiler's own form
// clears the result register before each, for processors long gone.
struct TBmiBitCounts {
    static constexpr bool OnesInOneStep = true;
    static unsigned TrailingZeros(std::uint64_t value) {
        std::uint64_t count;
        asm("tzcntq %1, %0" : "=r"(count) : "r"(value));
        return static_cast<unsigned>(count);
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

// AddCommas for the general path where counting a word's commas takes a
// dozen steps: one comma at a time, as lines with blanks are the rarer kind.
// The count it returns stops at LayoutFields.
template <class TBitCounts>
inline std::size_t AddCommasOneByOne(TRecordLayout& layout, std::size_t found, std::uint64_t commas,
                                     std::size_t word) {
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
std::uint64_t BitsOfWord(std::size_t word, std::size_t begin, std::size_t end) {
    const std::size_t low = word * 64;
    const std::size_t from = begin > low ? begin - low : 0;
    const std::size_t to = end < low + 64 ? end - low : 64;
    if (from >= to) {
        return 0;
    }
    const std::uint64_t upTo = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
    return upTo & ~((std::uint64_t{1} << from) - 1);
}

bool AllBlank(const TRecordLayout& layout, std::size_t begin, std::size_t end) {
    for (std::size_t word = begin / 64; word * 64 < end; ++word) {
        const std::uint64_t range = BitsOfWord(word, begin, end);
        if ((layout.Blanks[word] & range) != range) {
            return false;
        }
    }
    return true;
}

// The general path, for a line with a blank: it goes on from word `word`,
// the first to mark a stop before the text's end, with the `found` commas of
// the words before in End. Those words hold no blank.
template <TExactMarks (*ExactMarks)(const char*), class TBitCounts>
inline void ScanBlanksFrom(const char (&line)[LineBufferSize], TRecordLayout& layout, std::size_t word, std::size_t found) {
    std::fill(std::begin(layout.Blanks), std::end(layout.Blanks), 0);
    std::uint64_t anyBlanks = 0;
    for (; word < LineWords; ++word) {
        TExactMarks marks = ExactMarks(line + WordBytes * word);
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

ALTROVA_OUT_OF_LINE void ScanBlanksFromPortable(const char (&line)[LineBufferSize], TRecordLayout& layout,
                                                std::size_t word, std::size_t found) {
    ScanBlanksFrom<PortableExactMarks, TPortableBitCounts>(line, layout, word, found);
}

#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
ALTROVA_OUT_OF_LINE void ScanBlanksFromSse2(const char (&line)[LineBufferSize], TRecordLayout& layout,
                                            std::size_t word, std::size_t found) {
    ScanBlanksFrom<Sse2ExactMarks, TPortableBitCounts>(line, layout, word, found);
}
#endif

// Where the text ends when the short path may take it: at the first stop
// when that is the NUL, or just after it when it is the line feed that ends
// a line read from a log (the vector strategies mark it as a stop). Any other
// stop leaves a byte other than NUL there. The index may be WordBytes, still
// within the buffer: a line feed is followed by the NUL at the latest at 255.
inline std::size_t TextEndAfterStop(const char* word, std::size_t stop) {
    return stop + (word[stop] == '\n' ? 1 : 0);
}

// Walks the line a word at a time, taking the places of its commas, up to
// the first stop. When the text ends there, the line holds no blank and the
// layout is complete; otherwise the general path goes on from that word. The
// line buffer holds a NUL at index 255 at the latest, so no read leaves it.
template <std::uint64_t (*Commas)(const char*), std::uint64_t (*Stops)(const char*), TScanBlanksFrom ScanBlanks>
void ScanWith(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    assert(HoldsLineText(line));
    std::size_t found = 0;
    // Unrolled, each word's comma places need no adding of its offset.
#pragma GCC unroll 4
    for (std::size_t word = 0; word < LineWords; ++word) {
        const char* const at = line + WordBytes * word;
        const std::uint64_t stops = Stops(at);
        if (stops != 0) {
            const auto stop = static_cast<std::size_t>(std::countr_zero(stops));
            const std::size_t textEnd = TextEndAfterStop(at, stop);
            if (at[textEnd] != '\0') {
                ScanBlanks(line, layout, word, found);
                return;
            }
            if (found < LayoutFields) {
                found = AddCommas<TPortableBitCounts>(layout, found, Commas(at) & ((std::uint64_t{1} << stop) - 1), word);
            }
            EndLayoutWithoutBlanks(layout, found, WordBytes * word + textEnd);
            return;
        }
        if (found < LayoutFields) {
            found = AddCommas<TPortableBitCounts>(layout, found, Commas(at), word);
        }
    }
    layout.HasBlanks = false;
    layout.FieldsFound = 0;  // not reached for a buffer that holds a NUL: the caller's contract
}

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

// Every byte up to the space (unsigned), exactly: per byte, (b & 0x7F) + 0x5F
// stays below 0x100 and reaches 0x80 once b & 0x7F is 0x21 or more.
std::uint64_t PortableLineStops(const char* word) {
    return PortableBits(word, [](ByteWords::TWord bytes) {
        return ~(((bytes & ByteWords::LowBits) + 0x5F * ByteWords::OnesPerByte) | bytes) &
               (0x80 * ByteWords::OnesPerByte);
    });
}

// What the blank path of ScanBlockLine needs of a word: its commas, its
// blanks, and its other bytes up to the space, one of which ends the line.
struct TBlockMarks {
    std::uint64_t Commas;
    std::uint64_t Blanks;
    std::uint64_t Ends;
};

TBlockMarks PortableBlockMarks(const char* word) {
    const std::uint64_t blanks = PortableBits(word, PortableBlanks);
    return {PortableCommas(word), blanks, PortableLineStops(word) & ~blanks};
}

// The blank path of ScanBlockLine, for a line with a blank before its line
// end: it goes on from word `word`, the first to mark a blank, with the
// `found` commas of the words before in End. As ScanBlanksFrom, but the text
// ends at the first byte up to the space that is no blank, which must be
// the line end.
template <TBlockMarks (*Marks)(const char*), class TBitCounts>
inline std::size_t ScanBlockBlanksFrom(const char* text, TRecordLayout& layout, std::size_t word, std::size_t found) {
    std::fill(std::begin(layout.Blanks), std::end(layout.Blanks), 0);
    for (; word < LineWords; ++word) {
        const TBlockMarks marks = Marks(text + WordBytes * word);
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

ALTROVA_OUT_OF_LINE std::size_t ScanBlockBlanksFromPortable(const char* text, TRecordLayout& layout,
                                                            std::size_t word, std::size_t found) {
    return ScanBlockBlanksFrom<PortableBlockMarks, TPortableBitCounts>(text, layout, word, found);
}

#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
TBlockMarks Sse2BlockMarks(const char* word) {
    TBlockMarks marks{0, 0, 0};
#pragma GCC unroll 4
    for (std::size_t chunk = 0; chunk < WordBytes / 16; ++chunk) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word + 16 * chunk));
        const __m128i blanks = Sse2Blanks(bytes);
        const __m128i stops = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(' ')), bytes);
        marks.Commas |= ChunkBits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), chunk);
        marks.Blanks |= ChunkBits(blanks, chunk);
        marks.Ends |= ChunkBits(_mm_andnot_si128(blanks, stops), chunk);
    }
    return marks;
}

ALTROVA_OUT_OF_LINE std::size_t ScanBlockBlanksFromSse2(const char* text, TRecordLayout& layout, std::size_t word,
                                                        std::size_t found) {
    return ScanBlockBlanksFrom<Sse2BlockMarks, TPortableBitCounts>(text, layout, word, found);
}
#endif

// ScanBlockLine a word at a time: the same walk as ScanWith, which a line
// without blanks ends at its line end.
template <std::uint64_t (*Commas)(const char*), std::uint64_t (*Stops)(const char*), TScanBlockBlanksFrom ScanBlanks>
std::size_t ScanBlockLineWith(const char* text, TRecordLayout& layout) {
    std::size_t found = 0;
#pragma GCC unroll 4
    for (std::size_t word = 0; word < LineWords; ++word) {
        const char* const at = text + WordBytes * word;
        const std::uint64_t stops = Stops(at);
        if (stops != 0) {
            const auto stop = static_cast<std::size_t>(std::countr_zero(stops));
            if (at[stop] == ' ' || at[stop] == '\t') {
                return ScanBlanks(text, layout, word, found);
            }
            const std::size_t length = BlockLineLength(text, WordBytes * word + stop);
            if (length == 0) {
                return 0;
            }
            if (found < LayoutFields) {
                found = AddCommas<TPortableBitCounts>(layout, found, Commas(at) & ((std::uint64_t{1} << stop) - 1), word);
            }
            EndBlockLineLayout(layout, found, WordBytes * word + stop);
            return length;
        }
        if (found < LayoutFields) {
            found = AddCommas<TPortableBitCounts>(layout, found, Commas(at), word);
        }
    }
    return 0;
}

#if defined(ALTROVA_AVX2_STRATEGIES)
// Bit i set: byte i of the 64 bytes in the two halves matched.
ALTROVA_AVX2_TARGET inline std::uint64_t MatchBits(__m256i lowMatches, __m256i highMatches) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(lowMatches)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(highMatches))} << 32;
}

// The bytes from NUL up to the space (unsigned).
ALTROVA_AVX2_TARGET inline __m256i StopBytes(__m256i bytes) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(' ')), bytes);
}

ALTROVA_AVX2_TARGET inline __m256i BlankBytes(__m256i bytes) {
    return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')),
                           _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t')));
}

// The short path's marks of a word with AVX2: its commas and its bytes up to
// the space.
struct TShortMarks {
    std::uint64_t Commas;
    std::uint64_t Stops;
};

ALTROVA_AVX2_TARGET inline TShortMarks Avx2CommasAndStops(const char* word) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(word));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(word + 32));
    const __m256i comma = _mm256_set1_epi8(',');
    return {MatchBits(_mm256_cmpeq_epi8(low, comma), _mm256_cmpeq_epi8(high, comma)),
            MatchBits(StopBytes(low), StopBytes(high))};
}

// The exact marks with AVX2, for the general path.
ALTROVA_AVX2_TARGET TExactMarks Avx2ExactMarks(const char* word) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(word));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(word + 32));
    const __m256i comma = _mm256_set1_epi8(',');
    const __m256i zero = _mm256_setzero_si256();
    return {MatchBits(_mm256_cmpeq_epi8(low, comma), _mm256_cmpeq_epi8(high, comma)),
            MatchBits(_mm256_cmpeq_epi8(low, zero), _mm256_cmpeq_epi8(high, zero)),
            MatchBits(BlankBytes(low), BlankBytes(high))};
}

// The general path built for AVX2, with the marks and bit counts inlined.
ALTROVA_AVX2_TARGET __attribute__((flatten, noinline)) void ScanBlanksFromAvx2(const char (&line)[LineBufferSize],
                                                                     TRecordLayout& layout, std::size_t word,
                                                                     std::size_t found) {
    ScanBlanksFrom<Avx2ExactMarks, TBmiBitCounts>(line, layout, word, found);
}

ALTROVA_AVX2_TARGET TBlockMarks Avx2BlockMarks(const char* word) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(word));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(word + 32));
    const __m256i comma = _mm256_set1_epi8(',');
    const __m256i lowBlanks = BlankBytes(low);
    const __m256i highBlanks = BlankBytes(high);
    return {MatchBits(_mm256_cmpeq_epi8(low, comma), _mm256_cmpeq_epi8(high, comma)),
            MatchBits(lowBlanks, highBlanks),
            MatchBits(_mm256_andnot_si256(lowBlanks, StopBytes(low)), _mm256_andnot_si256(highBlanks, StopBytes(high)))};
}

#endif

}  // namespace

#if defined(ALTROVA_AVX2_STRATEGIES)
// The same walk as ScanWith with 32-byte vectors.
ALTROVA_AVX2_TARGET void ScanRecordLayoutAvx2(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    assert(HoldsLineText(line));
    std::size_t found = 0;
    // Unrolled, each word's comma places need no adding of its offset.
#pragma GCC unroll 4
    for (std::size_t word = 0; word < LineWords; ++word) {
        const char* const at = line + WordBytes * word;
        auto [commas, stops] = Avx2CommasAndStops(at);
        if (stops != 0) {
            const auto stop = static_cast<std::size_t>(_tzcnt_u64(stops));
            const std::size_t textEnd = TextEndAfterStop(at, stop);
            if (at[textEnd] != '\0') {
                ScanBlanksFromAvx2(line, layout, word, found);
                return;
            }
            commas &= _blsmsk_u64(stops) >> 1;
            if (found < LayoutFields) {
                found = AddCommas<TBmiBitCounts>(layout, found, commas, word);
            }
            EndLayoutWithoutBlanks(layout, found, WordBytes * word + textEnd);
            return;
        }
        if (found < LayoutFields) {
            found = AddCommas<TBmiBitCounts>(layout, found, commas, word);
        }
    }
    layout.HasBlanks = false;
    layout.FieldsFound = 0;  // not reached for a buffer that holds a NUL: the caller's contract
}
#endif

#if defined(ALTROVA_AVX2_STRATEGIES)
ALTROVA_AVX2_TARGET __attribute__((flatten, noinline)) std::size_t ScanBlockBlanksFromAvx2(const char* text,
                                                                                     TRecordLayout& layout,
                                                                                     std::size_t word,
                                                                                     std::size_t found) {
    return ScanBlockBlanksFrom<Avx2BlockMarks, TBmiBitCounts>(text, layout, word, found);
}

// The same walk as ScanBlockLineWith with 32-byte vectors.
ALTROVA_AVX2_TARGET std::size_t ScanBlockLineAvx2(const char* text, TRecordLayout& layout) {
    std::size_t found = 0;
#pragma GCC unroll 4
    for (std::size_t word = 0; word < LineWords; ++word) {
        const char* const at = text + WordBytes * word;
        auto [commas, stops] = Avx2CommasAndStops(at);
        if (stops != 0) {
            const auto stop = static_cast<std::size_t>(_tzcnt_u64(stops));
            if (at[stop] == ' ' || at[stop] == '\t') {
                return ScanBlockBlanksFromAvx2(text, layout, word, found);
            }
            const std::size_t length = BlockLineLength(text, WordBytes * word + stop);
            if (length == 0) {
                return 0;
            }
            commas &= _blsmsk_u64(stops) >> 1;
            if (found < LayoutFields) {
                found = AddCommas<TBmiBitCounts>(layout, found, commas, word);
            }
            EndBlockLineLayout(layout, found, WordBytes * word + stop);
            return length;
        }
        if (found < LayoutFields) {
            found = AddCommas<TBmiBitCounts>(layout, found, commas, word);
        }
    }
    return 0;
}
#endif

std::size_t ScanBlockLinePortable(const char* text, TRecordLayout& layout) {
    return ScanBlockLineWith<PortableCommas, PortableLineStops, ScanBlockBlanksFromPortable>(text, layout);
}

#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
std::size_t ScanBlockLineSse2(const char* text, TRecordLayout& layout) {
    return ScanBlockLineWith<Sse2Commas, Sse2Stops, ScanBlockBlanksFromSse2>(text, layout);
}
#endif

void ScanRecordLayoutPortable(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    ScanWith<PortableCommas, PortableStops, ScanBlanksFromPortable>(line, layout);
}

#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
void ScanRecordLayoutSse2(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    ScanWith<Sse2Commas, Sse2Stops, ScanBlanksFromSse2>(line, layout);
}
#endif

namespace {

using TScanner = void (*)(const char (&)[LineBufferSize], TRecordLayout&);
using TBlockScanner = std::size_t (*)(const char*, TRecordLayout&);

struct TScanners {
    TScanner Line;
    TBlockScanner BlockLine;
};

TScanners ChosenScanners() {
#if defined(ALTROVA_AVX512_STRATEGIES)
    if (UseAvx512Strategies()) {
        return {UseAvx2Strategies() ? ScanRecordLayoutAvx2 : ScanRecordLayoutSse2, ScanBlockLineAvx512};
    }
#endif
#if defined(ALTROVA_AVX2_STRATEGIES)
    if (UseAvx2Strategies()) {
        return {ScanRecordLayoutAvx2, ScanBlockLineAvx2};
    }
#endif
#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
    return {ScanRecordLayoutSse2, ScanBlockLineSse2};
#else
    return {ScanRecordLayoutPortable, ScanBlockLinePortable};
#endif
}

// Chosen once, as the process starts: asking on every line costs more than
// many a scan step.
const TScanners ProcessorScanners = ChosenScanners();

}  // namespace

void ScanRecordLayout(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    ProcessorScanners.Line(line, layout);
}

std::size_t ScanBlockLine(const char* text, TRecordLayout& layout) {
    return ProcessorScanners.BlockLine(text, layout);
}

TFieldText StripFieldInPlace(char* line, std::size_t begin, std::size_t end) {
    char* const text = line + begin;
    char* out = text;
    for (const char* in = text; in != line + end; ++in) {
        if (*in != ' ' && *in != '\t') {
            *out++ = *in;
        }
    }
    return {text, out};
}
