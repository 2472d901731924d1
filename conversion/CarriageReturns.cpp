#include "CarriageReturns.h"

#include "ByteWords.h"

#include <bit>
#include <cassert>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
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

#if defined(__SSE2__) || defined(_M_X64)
// A chunk with at most one carriage return (nearly all: a line has one at its
// end) is stored back without it in the same steps whether it has one or
// not, so the processor need not guess; one with more is stored back as two
// words without their carriage returns.
char* RemoveCarriageReturnsSse2(char* firstReturn, char* end) {
    assert(firstReturn <= end);
    char* out = firstReturn;
    const char* in = firstReturn;
    const __m128i indices = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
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
        const int kept = returns == 0 ? 16 : std::countr_zero(returns);
        const __m128i before = _mm_cmplt_epi8(indices, _mm_set1_epi8(static_cast<char>(kept)));
        const __m128i after = _mm_srli_si128(chunk, 1);
        const __m128i packed = _mm_or_si128(_mm_and_si128(before, chunk), _mm_andnot_si128(before, after));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
        out += 16 - (returns == 0 ? 0 : 1);
    }
    return CompactTail(in, end, out);
}
#endif

char* RemoveCarriageReturns(char* firstReturn, char* end) {
#if defined(__SSE2__) || defined(_M_X64)
    return RemoveCarriageReturnsSse2(firstReturn, end);
#else
    return RemoveCarriageReturnsPortable(firstReturn, end);
#endif
}
