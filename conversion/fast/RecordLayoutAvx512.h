// ScanBlockLine with AVX-512: each 64-byte word of the line is marked in one
// step, and VBMI2's byte compression gives the places of all its commas at
// once, where the other strategies take them one by one.
#pragma once

#include "fast/RecordLayout.h"
#include "fast/VectorStrategies.h"

#include <cstddef>

#if defined(ALTROVA_AVX512_STRATEGIES)
// Only where the processor runs AVX-512 (and AVX2).
std::size_t ScanBlockLineAvx512(const char* text, TRecordLayout& layout);
#endif
