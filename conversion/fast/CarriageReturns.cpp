#include "fast/CarriageReturns.h"

#include "fast/ByteWords.h"

#include <bit>
#include <cassert>

#if defined(ALTROVA_SSE2_STRATEGIES)
#include <emmintrin.h>
#endif
#if defined(ALTROVA_AVX2_STRATEGIES)
#include <immintrin.h>
#endif

// In every strategy the write position never passes the read position, so
// only bytes already read are overwritten, even by a full word stored at the
// write position.
namespace {

// Stores the 8-byte word at in back at out without its carriage returns;
// returns the count of bytes kept.
unsigned CompactWord(const char* in, char* out) {
    using namespace ByteWords;
    TWord word = Load(in);
    unsigned kept = 8;
    if (const TWord returns = BytesEqualTo(word, '\r')) {
        word = WithoutMarkedBytes(word, returns);
        kept -= MarkedCount(returns);
    }
    Store(out, word);
    return kept;
}

// Read at 32 - n, 16 or 32 bytes whose first n are all ones: the bytes of a
// chunk that stay in place when its carriage return is at n.
alignas(64) constexpr unsigned char KeptBytes[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

const unsigned char* KeptMask(unsigned kept) { return KeptBytes + 32 - kept; }

// The last bytes, one at a time.
char* CompactTail(const char* in, const char* end, char* out) {
    for (; in != end; ++in) {
        if (*in != '\r') {
            *out++ = *in;
        }
    }
    return out;
}

}  // namespace

char* RemoveCarriageReturnsPortable(char* firstReturn, char* end) {
    assert(firstReturn <= end);
    char* out = firstReturn;
    const char* in = firstReturn;
    for (; end - in >= 8; in += 8) {
        out += CompactWord(in, out);
    }
    return CompactTail(in, end, out);
}

#if defined(ALTROVA_SSE2_STRATEGIES)
// A chunk with at most one carriage return (nearly all: a line has one at its
// end) is stored back without it in the same steps whether it has one or
// not, so the processor need not guess; one with more is stored back as two
// words without their carriage returns.
char* RemoveCarriageReturnsSse2(char* firstReturn, char* end) {
    assert(firstReturn <= end);
    char* out = firstReturn;
    const char* in = firstReturn;
    for (; end - in >= 16; in += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const auto returns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'))));
        if ((returns & (returns - 1)) != 0) {
            out += CompactWord(in, out);
            out += CompactWord(in + 8, out);
            continue;
        }
        // The bytes before the carriage return (all 16 when there is none)
        // stay; those after it move down one place.
        const unsigned kept = returns == 0 ? 16 : static_cast<unsigned>(std::countr_zero(returns));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(KeptMask(kept)));
        const __m128i after = _mm_srli_si128(chunk, 1);
        const __m128i packed = _mm_or_si128(_mm_and_si128(before, chunk), _mm_andnot_si128(before, after));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
        out += 16 - (returns == 0 ? 0 : 1);
    }
    return CompactTail(in, end, out);
}
#endif

#if defined(ALTROVA_AVX2_STRATEGIES)
// As the SSE2 strategy, 32 bytes at a time: the bytes after the carriage
// return are the chunk moved down one byte across its two halves.
ALTROVA_AVX2_TARGET char* RemoveCarriageReturnsAvx2(char* firstReturn, char* end) {
    assert(firstReturn <= end);
    char* out = firstReturn;
    const char* in = firstReturn;
    for (; end - in >= 32; in += 32) {
        const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const auto returns =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(chunk, _mm256_set1_epi8('\r'))));
        if (_blsr_u32(returns) != 0) {
            for (int word = 0; word < 4; ++word) {
                out += CompactWord(in + 8 * word, out);
            }
            continue;
        }
        const unsigned kept = _tzcnt_u32(returns);  // 32 when there is none
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(KeptMask(kept)));
        const __m256i after = _mm256_alignr_epi8(_mm256_permute2x128_si256(chunk, chunk, 0x81), chunk, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(after, chunk, before));
        out += kept == 32 ? 32 : 31;
    }
    return CompactTail(in, end, out);
}
#endif
