// Removing the carriage returns of an input block in place, as the text
// rules drop every one wherever it stands. Each strategy takes the block from
// its first carriage return to its end and returns the new end; the bytes
// before the new end are those of the block without its carriage returns,
// the bytes after it are left undefined. All strategies give the same result.
#pragma once

#include "fast/VectorStrategies.h"

// With the active kernel set's strategy (Kernels.h).
char* RemoveCarriageReturns(char* firstReturn, char* end);

// Each set's strategy; reached through the kernel table.
// Eight bytes at a time in plain integer arithmetic, on every processor.
char* RemoveCarriageReturnsPortable(char* firstReturn, char* end);

// Sixteen bytes at a time with SSE2.
#if defined(ALTROVA_SSE2_STRATEGIES)
char* RemoveCarriageReturnsSse2(char* firstReturn, char* end);
#endif

#if defined(ALTROVA_AVX2_STRATEGIES)
// Thirty-two bytes at a time; only where the processor runs AVX2.
char* RemoveCarriageReturnsAvx2(char* firstReturn, char* end);
#endif
