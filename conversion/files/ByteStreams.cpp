#include "files/ByteStreams.h"

#include "fast/CarriageReturns.h"
#include "fast/Kernels.h"
#include "files/FileCalls.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

constexpr std::size_t InputBlockSize = 256 * 1024;
constexpr std::size_t OutputBufferSize = TOutputStream::BufferSize;
constexpr char CtrlZ = 0x1A;

}  // namespace

// The block has LineCopyReach bytes of room after its end, set once, so that a
// line copy may read that far past the text wherever the text ends.
TInputStream::TInputStream() : Block(new char[InputBlockSize + LineCopyReach]()), CopyLine(ActiveKernels().CopyLine) {}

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

// Reads the next block; the data ends at the first Ctrl-Z. Carriage returns
// stay in the block: the line readers leave them out. False when no byte is
// left.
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
        Next = begin;
        Limit = end;
        if (Next != Limit) {
            return true;
        }
    }
    return false;
}

// Takes the bytes up to the next line feed, or as many as may still count,
// removes their carriage returns in the block and copies the rest, so that
// only text reaches dest. A run of carriage returns may take several rounds,
// each of which moves on in the block.
std::size_t TInputStream::ReadLine(char* dest, std::size_t maxCount) {
    std::size_t copied = 0;
    while (copied < maxCount) {
        if (Next == Limit && !Fill()) {
            break;
        }
        const auto available = static_cast<std::size_t>(Limit - Next);
        const std::size_t want = std::min(maxCount - copied, available);
        const auto* lineFeed = static_cast<const char*>(std::memchr(Next, '\n', want));
        char* const taken = Next + (lineFeed ? static_cast<std::size_t>(lineFeed - Next) + 1 : want);
        char* textEnd = taken;
        if (auto* firstReturn = static_cast<char*>(std::memchr(Next, '\r', static_cast<std::size_t>(taken - Next)))) {
            textEnd = RemoveCarriageReturns(firstReturn, taken);
        }
        const auto kept = static_cast<std::size_t>(textEnd - Next);
        std::memcpy(dest + copied, Next, kept);
        copied += kept;
        Next = taken;
        if (lineFeed) {
            break;
        }
    }
    return copied;
}

// ReadShortLine once the block is used up or the line is not for the
// one-pass copy: refills the block and tries the copy again, and otherwise
// reads the general way. So does a line that starts with a carriage return:
// the rest of the data may be carriage returns only, and then dest must stay
// as it was.
std::size_t TInputStream::ReadShortLineOtherwise(char (&dest)[LineCopyReach]) {
    if (Next == Limit && !Fill()) {
        return 0;
    }
    std::size_t count = 0;
    if (*Next != '\r' && TakeWholeLine(dest, count)) {
        return count;
    }
    return ReadLine(dest, LineCopyReach - 1);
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

// Reserve when the stream has failed or the buffer lacks the room.
char* TOutputStream::ReserveAfterFlush(std::size_t count) {
    Reserved = 0;
    if (WriteError || Replacement.File == PlatformFiles::InvalidFile) {
        WriteError = true;
        return nullptr;
    }
    if (OutputBufferSize - Used < count && !FlushBuffer()) {
        return nullptr;
    }
    Reserved = count;
    return Buffer.get() + Used;
}

bool TOutputStream::Commit() {
    if (Replacement.File == PlatformFiles::InvalidFile) {
        return false;
    }
    // A pipe or a device written directly has no disk to flush to.
    if (!FlushBuffer() || (!Replacement.Direct && !FileCalls().FlushToDisk(Replacement.File)) ||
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
