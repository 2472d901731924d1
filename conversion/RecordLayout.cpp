#include "RecordLayout.h"

#include "ByteWords.h"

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
#include <cstring>

namespace {

constexpr std::size_t ChunkSize = 16;

// Bit i set: byte i of a 16-byte chunk is a comma, a NUL, a space or tab.
struct TChunkMasks {
    std::uint32_t Commas;
    std::uint32_t Nuls;
    std::uint32_t Blanks;
};

// One bit per marked byte of a ByteWords mask, byte i to bit i. Each marker,
// shifted down to bit 8i, is multiplied by sum over j of 2^(7j + 7); the term
// with i + j = 7 lands on bit 56 + i. No two terms share a bit (8i + 7j =
// 8i' + 7j' needs i - i' to be a multiple of 7 and j - j' of 8), so nothing
// carries, and bits 56 to 63 hold exactly the eight markers.
std::uint32_t MarkedBits(ByteWords::TWord mask) {
    return static_cast<std::uint32_t>(((mask >> 7) * 0x0102040810204080ULL) >> 56);
}

TChunkMasks PortableChunkMasks(const char* chunk) {
    using namespace ByteWords;
    const TWord low = Load(chunk);
    const TWord high = Load(chunk + 8);
    auto both = [&](auto marks) { return MarkedBits(marks(low)) | MarkedBits(marks(high)) << 8; };
    return {both([](TWord w) { return BytesEqualTo(w, ','); }),
            both([](TWord w) { return ZeroBytes(w); }),
            both([](TWord w) { return BytesEqualTo(w, ' ') | BytesEqualTo(w, '\t'); })};
}

#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
TChunkMasks Sse2ChunkMasks(const char* chunk) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    return {static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))),
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))),
            static_cast<std::uint32_t>(_mm_movemask_epi8(blanks))};
}
#endif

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

// Maps the line's commas and blanks a chunk at a time up to the NUL that
// ends its text, then walks the comma map up to the 17th comma. The line
// buffer holds a NUL at index 255 at the latest, so the last chunk read
// (bytes 240 to 255) never leaves the buffer.
//
// The count follows from the commas of the stripped text, which are those of
// the line: each comma closes a field, and the text after the last comma is
// one more field unless it is all blanks (SplitFields opens no field at the
// very end of the text, and an all-blank line strips to nothing).
template <TChunkMasks (*ChunkMasks)(const char*)>
void ScanWith(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    assert(HoldsLineText(line));
    std::uint64_t commaMap[LineBufferSize / 64] = {};
    std::fill(std::begin(layout.Blanks), std::end(layout.Blanks), 0);
    std::uint32_t anyBlanks = 0;
    std::size_t textEnd = LineBufferSize;
    for (std::size_t at = 0; at + ChunkSize <= LineBufferSize; at += ChunkSize) {
        TChunkMasks masks = ChunkMasks(line + at);
        if (masks.Nuls != 0) {
            const std::uint32_t beforeEnd = (masks.Nuls & (0U - masks.Nuls)) - 1;
            masks.Commas &= beforeEnd;
            masks.Blanks &= beforeEnd;
            textEnd = at + static_cast<std::size_t>(std::countr_zero(masks.Nuls));
        }
        commaMap[at / 64] |= std::uint64_t{masks.Commas} << (at % 64);
        layout.Blanks[at / 64] |= std::uint64_t{masks.Blanks} << (at % 64);
        anyBlanks |= masks.Blanks;
        if (masks.Nuls != 0) {
            break;
        }
    }
    layout.HasBlanks = anyBlanks != 0;
    if (textEnd == LineBufferSize) {
        layout.FieldsFound = 0;  // not reached for a buffer that holds a NUL: the caller's contract
        return;
    }
    std::size_t fields = 0;
    for (std::size_t word = 0; word * 64 < textEnd; ++word) {
        for (std::uint64_t commas = commaMap[word]; commas != 0; commas &= commas - 1) {
            layout.End[fields++] = static_cast<std::uint16_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(commas)));
            if (fields == LayoutFields) {
                layout.FieldsFound = fields;
                return;
            }
        }
    }
    layout.End[fields] = static_cast<std::uint16_t>(textEnd);
    layout.FieldsFound = fields + (AllBlank(layout, layout.FieldBegin(fields), textEnd) ? 0 : 1);
}

#if defined(ALTROVA_AVX2_STRATEGIES)
// Bit i set: byte i of the 64 bytes in the two halves matched.
ALTROVA_AVX2_TARGET inline std::uint64_t MatchBits(__m256i lowMatches, __m256i highMatches) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(lowMatches)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(highMatches))} << 32;
}

ALTROVA_AVX2_TARGET inline __m256i BlankBytes(__m256i bytes) {
    return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')),
                           _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t')));
}
#endif

}  // namespace

#if defined(ALTROVA_AVX2_STRATEGIES)
// The same layout as ScanWith, 64 bytes a step with no shifting of chunk
// masks into place.
ALTROVA_AVX2_TARGET void ScanRecordLayoutAvx2(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    assert(HoldsLineText(line));
    constexpr std::size_t Words = LineBufferSize / 64;
    std::uint64_t commaMap[Words];
    std::uint64_t anyBlanks = 0;
    std::size_t textEnd = LineBufferSize;
    std::size_t word = 0;
    std::memset(layout.Blanks, 0, sizeof layout.Blanks);
    for (; word < Words; ++word) {
        const char* const at = line + 64 * word;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
        const __m256i comma = _mm256_set1_epi8(',');
        const __m256i zero = _mm256_setzero_si256();
        std::uint64_t commas = MatchBits(_mm256_cmpeq_epi8(low, comma), _mm256_cmpeq_epi8(high, comma));
        std::uint64_t blanks = MatchBits(BlankBytes(low), BlankBytes(high));
        const std::uint64_t nuls = MatchBits(_mm256_cmpeq_epi8(low, zero), _mm256_cmpeq_epi8(high, zero));
        if (nuls != 0) {
            const std::uint64_t beforeEnd = _blsmsk_u64(nuls) >> 1;
            commas &= beforeEnd;
            blanks &= beforeEnd;
            textEnd = 64 * word + _tzcnt_u64(nuls);
        }
        commaMap[word] = commas;
        layout.Blanks[word] = blanks;
        anyBlanks |= blanks;
        if (nuls != 0) {
            break;
        }
    }
    layout.HasBlanks = anyBlanks != 0;
    if (textEnd == LineBufferSize) {
        layout.FieldsFound = 0;  // not reached for a buffer that holds a NUL: the caller's contract
        return;
    }

    std::size_t fields = 0;
    for (std::size_t at = 0; at <= word; ++at) {
        for (std::uint64_t commas = commaMap[at]; commas != 0; commas = _blsr_u64(commas)) {
            layout.End[fields++] = static_cast<std::uint16_t>(64 * at + _tzcnt_u64(commas));
            if (fields == LayoutFields) {
                layout.FieldsFound = fields;
                return;
            }
        }
    }
    layout.End[fields] = static_cast<std::uint16_t>(textEnd);
    layout.FieldsFound = fields + (AllBlank(layout, layout.FieldBegin(fields), textEnd) ? 0 : 1);
}
#endif

void ScanRecordLayoutPortable(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    ScanWith<PortableChunkMasks>(line, layout);
}

#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
void ScanRecordLayoutSse2(const char (&line)[LineBufferSize], TRecordLayout& layout) {
    ScanWith<Sse2ChunkMasks>(line, layout);
}
#endif

void ScanRecordLayout(const char (&line)[LineBufferSize], TRecordLayout& layout) {
#if defined(ALTROVA_AVX2_STRATEGIES)
    if (UseAvx2Strategies()) {
        ScanRecordLayoutAvx2(line, layout);
        return;
    }
#endif
#if defined(ALTROVA_RECORD_LAYOUT_SSE2)
    ScanRecordLayoutSse2(line, layout);
#else
    ScanRecordLayoutPortable(line, layout);
#endif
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
