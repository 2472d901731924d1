#include "fast/RecordLayoutAvx512.h"

#if defined(ALTROVA_AVX512_STRATEGIES)

#include "fast/RecordLayoutWalk.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace RecordLayoutWalk;

namespace {

constexpr std::size_t EndRoom = LayoutFields + LayoutEndSpares;

// Byte i holds i: the places of a word's bytes, before its offset is added.
alignas(64) constexpr std::uint8_t BytePlaces[WordBytes] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// A line with blanks: the walk's blank path with AVX2's marks, which every
// processor with AVX-512 runs, built for this set.
ALTROVA_AVX512_TARGET ALTROVA_KERNEL ALTROVA_OUT_OF_LINE std::size_t
ScanBlockBlanksFromAvx512(const char* text, TRecordLayout& layout, std::size_t word, std::size_t found) {
    return ScanBlockBlanksFrom<TAvx2Marks>(text, layout, word, found);
}

// Stores the places of the bytes marked in `marks` at End from entry `found`
// (below LayoutFields) on, `places` holding the place of each byte of their
// word. They are compressed into the low lanes of a vector, whose first 24
// lanes go out in three plain 8-byte stores that stay within End: a masked
// store would do it in one, but the record loop's loads of single entries
// soon after cannot take their bytes from a masked store, and wait for it.
// Entries up to 16 get their lanes; the lanes past the marks, zeros, land
// on scratch entries that later words overwrite as needed.
ALTROVA_AVX512_TARGET inline void StorePlaces(TRecordLayout& layout, std::size_t found, __mmask64 marks,
                                              __m512i places) {
    static_assert(LayoutFields == 17 && EndRoom == 24, "the three stores below cover entries found to 16");
    const __m512i packed = _mm512_maskz_compress_epi8(marks, places);
    // The vector's 64-bit lanes, taken by index (GCC and Clang): lanes 0 to
    // 7 of the places are its element 0, and so on.
    const auto store = [&layout](std::size_t entry, std::uint64_t lanes) {
        std::memcpy(layout.End + entry, &lanes, sizeof lanes);
    };
    // Lanes 16 to 23 at entry 16, their place when `found` is 0; otherwise
    // the stores after overwrite entry 16, and the rest is scratch.
    store(16, static_cast<std::uint64_t>(packed[2]));
    // Lanes 8 to 15 at entry found + 8 while that stays within End (found
    // up to 8), reaching entry 16 from found 1 on; else at entry 16, where
    // the last store overwrites what counts.
    store(std::min<std::size_t>(found + 8, 16), static_cast<std::uint64_t>(packed[1]));
    // Lanes 0 to 7 at entry found, reaching entry 16 from found 9 on.
    store(found, static_cast<std::uint64_t>(packed[0]));
}

}  // namespace

// The walk of the other sets, a word at a time up to the first byte up
// to the space. In the word that holds it, that byte's place is stored right
// after the commas before it: it is the End of the last field, unless 17
// fields end at commas (then it lands on a scratch entry, or is not stored).
ALTROVA_AVX512_TARGET ALTROVA_KERNEL std::size_t ScanBlockLineAvx512(const char* text, TRecordLayout& layout) {
    const __m512i comma = _mm512_set1_epi8(',');
    const __m512i space = _mm512_set1_epi8(' ');
    __m512i places = _mm512_load_si512(BytePlaces);
    std::size_t found = 0;
#pragma GCC unroll 4
    for (std::size_t word = 0; word < LineWords; ++word) {
        const __m512i bytes = _mm512_loadu_si512(text + WordBytes * word);
        const __mmask64 commas = _mm512_cmpeq_epi8_mask(bytes, comma);
        const __mmask64 stops = _mm512_cmple_epu8_mask(bytes, space);
        if (stops == 0) {
            if (found < LayoutFields) [[likely]] {
                StorePlaces(layout, found, commas, places);
            }
            found += TBmiBitCounts::Ones(commas);
            // The next word's places, added here rather than loaded: the
            // words then share one copy of the code that ends the line.
            places = _mm512_add_epi8(places, _mm512_set1_epi8(static_cast<char>(WordBytes)));
            asm("" : "+v"(places));
            continue;
        }
        const unsigned stop = TBmiBitCounts::TrailingZeros(stops);
        const std::size_t end = WordBytes * word + stop;
        if (text[end] == ' ' || text[end] == '\t') {
            // A line with blanks: the blank path goes on from this word, with
            // the places of the commas before it in End.
            return ScanBlockBlanksFromAvx512(text, layout, word, found);
        }
        const std::size_t length = BlockLineLength(text, end);
        if (length == 0) {
            return 0;
        }
        const std::uint64_t fieldEnds = _bzhi_u64(commas, stop) | std::uint64_t{1} << stop;
        if (found < LayoutFields) [[likely]] {
            StorePlaces(layout, found, fieldEnds, places);
        }
        found += TBmiBitCounts::Ones(fieldEnds);
        layout.FieldsFound = found < LayoutFields ? found : LayoutFields;
        layout.HasBlanks = false;
        return length;
    }
    return 0;
}

#endif
