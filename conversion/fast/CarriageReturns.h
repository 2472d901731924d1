// Removing the carriage returns of an input block in place, as the text
// rules drop every one wherever it stands. Each strategy takes the block from
// its first carriage return to its end and returns the new end; the bytes
// before the new end are those of the block without its carriage returns,
// the bytes after it are left undefined. All strategies give the same result.
#pragma once

#include "fast/VectorStrategies.h"

// The processor's strategy: AVX2 where VectorStrategies says so, otherwise
// SSE2 where the processor has it (every x86-64), otherwise the portable one.
char* RemoveCarriageReturns(char* firstReturn, char* end);

// Eight bytes at a time in plain integer arithmetic, on every processor.
char* RemoveCarriageReturnsPortable(char* firstReturn, char* end);

// Sixteen bytes at a time with SSE2; only where HasSse2CarriageReturns.
#if defined(__SSE2__) || defined(_M_X64)
inline constexpr bool HasSse2CarriageReturns = true;
char* RemoveCarriageReturnsSse2(char* firstReturn, char* end);
#else
inline constexpr bool HasSse2CarriageReturns = false;
#endif

#if defined(ALTROVA_AVX2_STRATEGIES)
// Thirty-two bytes at a time; only where ProcessorRunsAvx2().
char* RemoveCarriageReturnsAvx2(char* firstReturn, char* end);
#endif
