// One-pass forms of the public line operations, with their exact results: a
// line read with its length, and blank removal and splitting done in one pass
// over it. The record loop itself locates only the fields it reads (see
// RecordLayout.h); these serve callers that need the whole field table.
#pragma once

#include "LogLineFields.h"

#include <cstddef>

// ReadLogLine, giving the count of bytes read instead of true (0 for false).
std::size_t ReadLogLineCounted(TInputStream& stream, char (&buffer)[LineBufferSize]);

// StripBlanks then SplitFields on a line of `length` bytes followed by a NUL
// (its text ends at the first NUL). The fields are the same; of the line's
// text, only what lies within the fields is guaranteed to match.
std::size_t StripBlanksAndSplitFields(char* line, std::size_t length, TLineFields& fields);
