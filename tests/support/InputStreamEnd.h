// Whether an input stream gives no more bytes, asked as its callers find
// out: a read that copies nothing. A stream that still has bytes loses one to
// the question, so a test asks it only where the end is due.
#pragma once

#include "files/ByteStreams.h"

inline bool GivesNoMoreBytes(TInputStream& stream) {
    char byte;
    return stream.ReadLine(&byte, 1) == 0;
}
