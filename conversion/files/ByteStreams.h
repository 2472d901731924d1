// Buffered byte streams for log input and KML output, with this program's own
// text rules applied whatever the platform's text mode would do:
//  - reading drops every carriage return (0x0D) and treats Ctrl-Z (0x1A) as the
//    end of the file;
//  - writing turns every line feed into carriage return plus line feed.
//
// The output is never written in place: it goes to a new temporary file in the
// target's folder, which replaces the target only when Commit() succeeds. Any
// failure, or a stream dropped without Commit(), removes the temporary file and
// leaves the target exactly as it was. Only a target with nothing to replace
// (a pipe, a device, a socket, standard output) is written directly.
#pragma once

#include "fast/LineCopies.h"
#include "files/PlatformFiles.h"

#include <cassert>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

class TInputStream {
public:
    TInputStream();
    ~TInputStream();
    TInputStream(const TInputStream&) = delete;
    TInputStream& operator=(const TInputStream&) = delete;

    // Opens a file for reading. False when it is missing, unreadable or a folder.
    // The block buffer is kept across Close()/Open(), so one stream serves a run.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return File != PlatformFiles::InvalidFile; }

    // Copies text bytes into dest until a line feed has been copied (it is kept),
    // maxCount bytes have been copied, or the data ends. Returns the count copied;
    // 0 means the stream is at its end.
    std::size_t ReadLine(char* dest, std::size_t maxCount);
    // ReadLine(dest, LineCopyReach - 1) for a destination of LineCopyReach
    // bytes, all of which may be overwritten when a line is read; a line
    // that lies whole in the current block is copied in one pass that also
    // finds its end.
    std::size_t ReadShortLine(char (&dest)[LineCopyReach]) {
        std::size_t count = 0;
        if (Next != Limit && *Next != '\r' && TakeWholeLine(dest, count)) {
            return count;
        }
        return ReadShortLineOtherwise(dest);
    }

    // The unread bytes of the current block, for lines taken where they lie:
    // `available` of them from the place returned (none once the block is
    // used up; a line read then refills it), carriage returns included; the
    // data still ends before the first Ctrl-Z. LineCopyReach more bytes after
    // them may be read, whatever they hold. A line's bytes may be changed
    // once Skip has moved past them; they stay until the block is refilled.
    char* BlockText(std::size_t& available) {
        available = static_cast<std::size_t>(Limit - Next);
        return Next;
    }
    // Moves on past count bytes of the block (at most those available).
    void Skip(std::size_t count) {
        assert(count <= static_cast<std::size_t>(Limit - Next));
        Next += count;
    }

    // True once a read error has been met; the stream is then at its end.
    bool Failed() const { return ReadError; }

private:
    bool Fill();
    std::size_t ReadShortLineOtherwise(char (&dest)[LineCopyReach]);

    // Takes the line at Next (not empty, not starting with a carriage
    // return) into dest in one pass when it lies whole in the block and ends
    // in a line feed, or in a carriage return and line feed, with no other
    // carriage return; also the first LineCopyReach - 1 bytes of a longer
    // line that hold neither. False, Next unchanged, for any other line.
    bool TakeWholeLine(char (&dest)[LineCopyReach], std::size_t& count) {
        constexpr std::size_t MaxCount = LineCopyReach - 1;
        const std::size_t end = CopyLine(dest, Next);
        const auto available = static_cast<std::size_t>(Limit - Next);
        if (end >= MaxCount) {  // no line end among the bytes that may count
            count = MaxCount;
            Next += MaxCount <= available ? MaxCount : 0;
            return MaxCount <= available;
        }
        if (Next[end] == '\n') {
            count = end + 1;
            Next += end < available ? count : 0;
            return end < available;
        }
        if (end + 1 < available && Next[end + 1] == '\n') {
            dest[end] = '\n';
            count = end + 1;
            Next += end + 2;
            return true;
        }
        return false;
    }

    PlatformFiles::TFileHandle File = PlatformFiles::InvalidFile;
    std::unique_ptr<char[]> Block;
    char* Next = nullptr;
    char* Limit = nullptr;
    bool Exhausted = false;
    bool ReadError = false;
    // The active kernel set's line copy, taken when the stream is made.
    TLineCopy CopyLine;
};

class TOutputStream {
public:
    TOutputStream();
    ~TOutputStream();
    TOutputStream(const TOutputStream&) = delete;
    TOutputStream& operator=(const TOutputStream&) = delete;

    // Prepares to replace target: false when the target cannot be written (a
    // folder, read-only, a missing folder, an empty path) or no temporary file
    // can be made beside it. Nothing on disk changes for the target itself.
    bool Open(const std::filesystem::path& target);

    // Writes text, each line feed as carriage return plus line feed. After a
    // failed write further writes are ignored and Failed() stays true.
    void Write(std::string_view text);
    bool Failed() const { return WriteError; }

    // The size of the output buffer.
    static constexpr std::size_t BufferSize = 256 * 1024;

    // Room for up to count (at most BufferSize) bytes straight in the buffer,
    // for text formatted in place; nullptr after a failed write. The bytes
    // are taken as they are, with no line feed rule, by Wrote(used), used <=
    // count, before any other call.
    char* Reserve(std::size_t count) {
        assert(count <= BufferSize);
        if (!WriteError && BufferSize - Used >= count && Replacement.File != PlatformFiles::InvalidFile) {
            Reserved = count;
            return Buffer.get() + Used;
        }
        return ReserveAfterFlush(count);
    }
    void Wrote(std::size_t used) {
        assert(used <= Reserved);
        Used += used;
        Reserved = 0;
    }

    // Flushes, forces the data to disk and moves the temporary file over the
    // target. False on any failure; the target is then left as it was.
    bool Commit();
    // Drops the temporary file; the target is left as it was.
    void Discard();

private:
    bool FlushBuffer();
    char* ReserveAfterFlush(std::size_t count);

    PlatformFiles::TReplacement Replacement;
    std::unique_ptr<char[]> Buffer;
    std::size_t Used = 0;
    std::size_t Reserved = 0;  // the room the last Reserve gave
    bool WriteError = false;
};
