// The buffer one log line is read into: 255 characters and a NUL. The line
// kernels read whole windows of it, so they share its size with the readers.
#pragma once

#include <cstddef>

inline constexpr std::size_t LineBufferSize = 256;
