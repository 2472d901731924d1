// Reading one line of a flight log from an input stream into the line buffer
// that LogLineFields then splits.
#pragma once

#include "fast/LineBuffer.h"
#include "files/ByteStreams.h"

#include <cstddef>

// Reads up to and including the next line feed, or 255 characters, or to the
// end of the stream, and terminates the text with NUL (a NUL byte read from the
// file therefore ends the visible text early). Returns the count of bytes
// read, the NUL after them; 0 when nothing could be read, the buffer then
// unchanged, and also when a read error was met.
inline std::size_t ReadLogLineBytes(TInputStream& stream, char (&buffer)[LineBufferSize]) {
    static_assert(LineBufferSize == LineCopyReach);
    const std::size_t count = stream.ReadShortLine(buffer);
    if (count == 0 || stream.Failed()) {
        return 0;
    }
    buffer[count] = '\0';
    return count;
}

// The same, true when a line was read.
inline bool ReadLogLine(TInputStream& stream, char (&buffer)[LineBufferSize]) {
    return ReadLogLineBytes(stream, buffer) != 0;
}
