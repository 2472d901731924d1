/*
 * Copies bytes from src to dest in fixed chunks while searching each chunk for a line feed or
 * carriage return, with one function per chunk size. Each loop loads a chunk, stores it whole and
 * only then tests it, so the line end itself is already in dest on return. The functions keep no
 * state and differ only in chunk size and in how a match becomes an index.
 */
#include "fast/LineCopies.h"

#include "fast/ByteWords.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(ALTROVA_SSE2_STRATEGIES)
#include <emmintrin.h>
#endif
#if defined(ALTROVA_AVX2_STRATEGIES)
#include <immintrin.h>
#endif

std::size_t CopyUpToLineEndPortable(char* dest, const char* src) {
    using namespace ByteWords;
    for (std::size_t at = 0; at < LineCopyReach; at += sizeof(TWord)) {
        const TWord word = Load(src + at);
        Store(dest + at, word);
        if (const TWord ends = BytesEqualTo(word, '\n') | BytesEqualTo(word, '\r')) {
            // A match sets the top bit of its byte, so a line end at byte 5 gives 47 trailing
            // zeros, and 47 / 8 is 5.
            return at + static_cast<std::size_t>(std::countr_zero(ends)) / 8;
        }
    }
    return LineCopyReach;
}

#if defined(ALTROVA_SSE2_STRATEGIES)
std::size_t CopyUpToLineEndSse2(char* dest, const char* src) {
    for (std::size_t at = 0; at < LineCopyReach; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + at), chunk);
        const __m128i ends =
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')));
        if (const int endBits = _mm_movemask_epi8(ends)) {
            return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(endBits)));
        }
    }
    return LineCopyReach;
}
#endif

#if defined(ALTROVA_AVX2_STRATEGIES)
ALTROVA_AVX2_TARGET std::size_t CopyUpToLineEndAvx2(char* dest, const char* src) {
    for (std::size_t at = 0; at < LineCopyReach; at += 32) {
        const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + at), chunk);
        const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(chunk, _mm256_set1_epi8('\n')),
                                             _mm256_cmpeq_epi8(chunk, _mm256_set1_epi8('\r')));
        if (const auto endBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(ends))) {
            // endBits is nonzero here, so the count stays below 32.
            return at + _tzcnt_u32(endBits);
        }
    }
    return LineCopyReach;
}
#endif
