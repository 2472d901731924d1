#include "ByteStreams.h"

#include "ByteWords.h"
#include "FileCalls.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t InputBlockSize = 256 * 1024;
constexpr std::size_t OutputBufferSize = 256 * 1024;
constexpr char CtrlZ = 0x1A;

// Removes every carriage return from begin..end, starting at the first one,
// and returns the new end. Sixteen bytes at a time: a chunk with at most one
// carriage return (nearly all: a line has one at its end) is stored back
// without it in the same steps whether it has one or not, so the processor
// need not guess; one with more is stored back as two 8-byte words without
// their carriage returns. The write position never passes the read position,
// so only bytes already read are overwritten.
char* RemoveCarriageReturns(char* firstReturn, char* end) {
    using namespace ByteWords;
    char* out = firstReturn;
    const char* in = firstReturn;
    for (; end - in >= 16; in += 16) {
#if defined(__SSE2__) || defined(_M_X64)
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const auto returns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'))));
        if ((returns & (returns - 1)) == 0) {
            // The bytes before the carriage return (all 16 when there is
            // none) stay; those after it move down one place.
            const int kept = returns == 0 ? 16 : std::countr_zero(returns);
            const __m128i indices = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i before = _mm_cmplt_epi8(indices, _mm_set1_epi8(static_cast<char>(kept)));
            const __m128i after = _mm_srli_si128(chunk, 1);
            const __m128i packed = _mm_or_si128(_mm_and_si128(before, chunk), _mm_andnot_si128(before, after));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
            out += 16 - (returns == 0 ? 0 : 1);
            continue;
        }
#endif
        for (int half = 0; half < 2; ++half) {
            TWord word = Load(in + 8 * half);
            unsigned kept = 8;
            if (const TWord returns = BytesEqualTo(word, '\r')) {
                word = WithoutMarkedBytes(word, returns);
                kept -= MarkedCount(returns);
            }
            Store(out, word);
            out += kept;
        }
    }
    for (; in != end; ++in) {
        if (*in != '\r') {
            *out++ = *in;
        }
    }
    return out;
}

}  // namespace

TInputStream::TInputStream() : Block(new char[InputBlockSize]) {}

TInputStream::~TInputStream() { Close(); }

bool TInputStream::Open(const std::filesystem::path& path) {
    Close();
    File = FileCalls().OpenForReading(path);
    Next = Limit = Block.get();
    Exhausted = false;
    ReadError = false;
    return IsOpen();
}

void TInputStream::Close() {
    if (IsOpen()) {
        FileCalls().CloseFile(File);  // nothing was written: a close error loses nothing
        File = PlatformFiles::InvalidFile;
    }
    Next = Limit = Block.get();
    Exhausted = true;
}

// Reads the next block and applies the text rules to it: the data ends at the
// first Ctrl-Z, and carriage returns are removed. False when no byte is left.
bool TInputStream::Fill() {
    while (!Exhausted) {
        char* begin = Block.get();
        const std::ptrdiff_t got = FileCalls().ReadSome(File, begin, InputBlockSize);
        if (got <= 0) {
            ReadError = got < 0;
            Exhausted = true;
            Next = Limit = begin;
            return false;
        }
        char* end = begin + got;
        if (auto* stop = static_cast<char*>(std::memchr(begin, CtrlZ, static_cast<std::size_t>(got)))) {
            end = stop;
            Exhausted = true;
        }
        if (auto* out = static_cast<char*>(std::memchr(begin, '\r', static_cast<std::size_t>(end - begin)))) {
            end = RemoveCarriageReturns(out, end);
        }
        Next = begin;
        Limit = end;
        if (Next != Limit) {
            return true;
        }
    }
    return false;
}

std::size_t TInputStream::ReadLine(char* dest, std::size_t maxCount) {
    std::size_t copied = 0;
    while (copied < maxCount) {
        if (Next == Limit && !Fill()) {
            break;
        }
        const auto available = static_cast<std::size_t>(Limit - Next);
        const std::size_t want = std::min(maxCount - copied, available);
        const auto* lineFeed = static_cast<const char*>(std::memchr(Next, '\n', want));
        const std::size_t take = lineFeed ? static_cast<std::size_t>(lineFeed - Next) + 1 : want;
        std::memcpy(dest + copied, Next, take);
        Next += take;
        copied += take;
        if (lineFeed) {
            break;
        }
    }
    return copied;
}

TOutputStream::TOutputStream() : Buffer(new char[OutputBufferSize]) {}

TOutputStream::~TOutputStream() { Discard(); }

bool TOutputStream::Open(const std::filesystem::path& target) {
    Discard();
    Used = 0;
    WriteError = false;
    return FileCalls().BeginReplacement(target, Replacement);
}

bool TOutputStream::FlushBuffer() {
    if (Used > 0 && !WriteError) {
        WriteError = !FileCalls().WriteAll(Replacement.File, Buffer.get(), Used);
    }
    Used = 0;
    return !WriteError;
}

void TOutputStream::Write(std::string_view text) {
    if (WriteError || Replacement.File == PlatformFiles::InvalidFile) {
        WriteError = true;
        return;
    }
    // Leave room for the CR LF pair that a line feed turns into.
    while (!text.empty()) {
        if (OutputBufferSize - Used < 2 && !FlushBuffer()) {
            return;
        }
        const std::size_t room = OutputBufferSize - Used - 1;
        const std::size_t span = std::min(room, text.size());
        const auto* lineFeed = static_cast<const char*>(std::memchr(text.data(), '\n', span));
        const std::size_t plain = lineFeed ? static_cast<std::size_t>(lineFeed - text.data()) : span;
        std::memcpy(Buffer.get() + Used, text.data(), plain);
        Used += plain;
        text.remove_prefix(plain);
        if (lineFeed) {
            Buffer[Used++] = '\r';
            Buffer[Used++] = '\n';
            text.remove_prefix(1);
        }
    }
}

char* TOutputStream::Reserve(std::size_t count) {
    if (WriteError || Replacement.File == PlatformFiles::InvalidFile) {
        WriteError = true;
        return nullptr;
    }
    if (OutputBufferSize - Used < count && !FlushBuffer()) {
        return nullptr;
    }
    return Buffer.get() + Used;
}

bool TOutputStream::Commit() {
    if (Replacement.File == PlatformFiles::InvalidFile) {
        return false;
    }
    if (!FlushBuffer() || !FileCalls().FlushToDisk(Replacement.File) ||
        !FileCalls().FinishReplacement(Replacement)) {
        Discard();
        return false;
    }
    return true;
}

void TOutputStream::Discard() {
    FileCalls().AbandonReplacement(Replacement);
    Used = 0;
}
