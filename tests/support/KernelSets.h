// The kernel sets (fast/Kernels.h) the tests run: every set this build has,
// and those this processor runs, so that a set is tested the day it is added.
#pragma once

#include "fast/Kernels.h"

#include <span>

// Every set this build has, plainest first, whether the processor runs it
// or not.
std::span<const TKernels> BuiltKernels();

// The built sets this processor runs, plainest first.
std::span<const TKernels> AvailableKernels();
