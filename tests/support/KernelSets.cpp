#include "KernelSets.h"

#include "fast/VectorStrategies.h"

std::span<const TKernels> BuiltKernels() {
    // A processor with every kind of support runs every set.
    return KernelsFor(TVectorSupport{.Avx2 = true, .Avx512 = true});
}

std::span<const TKernels> AvailableKernels() {
    static const std::span<const TKernels> available = KernelsFor(VectorSupportOf(ReadProcessorBits()));
    return available;
}
