// Copying one line out of an input block while looking for its end: whole
// chunks of the bytes are copied to the destination until one holds a line
// feed or a carriage return. Each strategy gives the same index; the bytes
// copied up to and including it are the block's, later bytes of dest are
// undefined.
#pragma once

#include "fast/VectorStrategies.h"

#include <cstddef>

// The bytes a copy may read at src and write at dest.
inline constexpr std::size_t LineCopyReach = 256;

// A line copy: the index of the first line feed or carriage return among
// the first LineCopyReach bytes of src, or LineCopyReach when there is none;
// dest then holds src's bytes up to that index and through it. src and dest
// need LineCopyReach bytes each.
using TLineCopy = std::size_t (*)(char* dest, const char* src);

// Each set's line copy; reached through the kernel table (Kernels.h).
// Eight bytes at a time in plain integer arithmetic, on every processor.
std::size_t CopyUpToLineEndPortable(char* dest, const char* src);

#if defined(ALTROVA_SSE2_STRATEGIES)
std::size_t CopyUpToLineEndSse2(char* dest, const char* src);
#endif

#if defined(ALTROVA_AVX2_STRATEGIES)
// Only where the processor runs AVX2.
std::size_t CopyUpToLineEndAvx2(char* dest, const char* src);
#endif
