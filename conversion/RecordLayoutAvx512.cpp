#include "RecordLayoutAvx512.h"

#if defined(ALTROVA_AVX512_STRATEGIES)

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t WordBytes = 64;
constexpr std::size_t LineWords = LineBufferSize / WordBytes;
constexpr std::size_t EndRoom = LayoutFields + LayoutEndSpares;

static_assert(LineBufferSize % WordBytes == 0 && LineBufferSize <= 256, "a place of the line fits a byte lane");
static_assert(EndRoom < 64, "End's room fits a byte mask");

// Byte i holds i: the places of a word's bytes, before its offset is added.
alignas(64) constexpr std::uint8_t BytePlaces[WordBytes] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// The length a line taken from the block takes, its line end included: its
// first byte up to the space, at `end`, must be a line feed, or a carriage
// return before one, within the first LineBufferSize - 1 bytes; 0 otherwise.
// The byte after `end` is still readable, as end < LineBufferSize - 1.
ALTROVA_AVX512_TARGET inline std::size_t BlockLineLength(const char* text, std::size_t end) {
    if (end >= LineBufferSize - 1) {
        return 0;
    }
    std::uint16_t pair;
    std::memcpy(&pair, text + end, sizeof pair);  // x86 is little-endian: the first byte is the low one
    if (pair == ('\n' << 8 | '\r')) {
        return end + 2;
    }
    return (pair & 0xFF) == '\n' ? end + 1 : 0;
}

}  // namespace

// The walk of the other strategies, a word at a time up to the first byte up
// to the space. A word's comma places are compressed into the low lanes of a
// vector and stored at End from entry `found` on: the lanes past its commas
// are zeros and land on scratch entries, which later words and the line end
// overwrite as needed. The masked store writes nothing past End's room.
ALTROVA_AVX512_TARGET std::size_t ScanBlockLineAvx512(const char* text, TRecordLayout& layout) {
    const __m512i comma = _mm512_set1_epi8(',');
    const __m512i space = _mm512_set1_epi8(' ');
    const __m512i places = _mm512_load_si512(BytePlaces);
    std::size_t found = 0;
#pragma GCC unroll 4
    for (std::size_t word = 0; word < LineWords; ++word) {
        const __m512i bytes = _mm512_loadu_si512(text + WordBytes * word);
        const __mmask64 commas = _mm512_cmpeq_epi8_mask(bytes, comma);
        const __mmask64 stops = _mm512_cmple_epu8_mask(bytes, space);
        if (found < LayoutFields) {
            const __m512i wordPlaces = _mm512_add_epi8(places, _mm512_set1_epi8(static_cast<char>(WordBytes * word)));
            const __mmask64 room = ((std::uint64_t{1} << EndRoom) - 1) >> found;
            _mm512_mask_storeu_epi8(layout.End + found, room, _mm512_maskz_compress_epi8(commas, wordPlaces));
        }
        if (stops != 0) {
            const auto stop = static_cast<std::size_t>(_tzcnt_u64(stops));
            const std::size_t end = WordBytes * word + stop;
            const std::size_t length = BlockLineLength(text, end);
            if (length == 0) {
                return 0;
            }
            found += static_cast<std::size_t>(_mm_popcnt_u64(_bzhi_u64(commas, static_cast<unsigned>(stop))));
            // The last field ends at the line end, unless 17 fields end at
            // commas; then End[17] is a scratch entry.
            layout.End[std::min(found, LayoutFields)] = static_cast<std::uint8_t>(end);
            layout.FieldsFound = std::min(found + 1, LayoutFields);
            layout.HasBlanks = false;
            return length;
        }
        found += static_cast<std::size_t>(_mm_popcnt_u64(commas));
    }
    return 0;
}

#endif
