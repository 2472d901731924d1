#include "fast/VectorStrategies.h"

#include <cstdint>
#include <cstdlib>

#if defined(ALTROVA_AVX512_STRATEGIES)
#include <cpuid.h>
#endif

namespace {

bool PlainVectorsAsked() {
    return std::getenv("ALTROVA_PLAIN_VECTORS") != nullptr;
}

#if defined(ALTROVA_AVX512_STRATEGIES)
// The register state the operating system saves on a task switch (XCR0).
// Written as the instruction itself, which needs no target attribute.
std::uint64_t SavedRegisterState() {
    std::uint32_t low;
    std::uint32_t high;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return std::uint64_t{high} << 32 | low;
}
#endif

}  // namespace

bool ProcessorRunsAvx2() {
#if defined(ALTROVA_AVX2_STRATEGIES)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

bool UseAvx2Strategies() {
    static const bool use = ProcessorRunsAvx2() && !PlainVectorsAsked();
    return use;
}

bool ProcessorRunsAvx512() {
#if defined(ALTROVA_AVX512_STRATEGIES)
    unsigned eax;
    unsigned ebx;
    unsigned ecx;
    unsigned edx;
    // Leaf 1: POPCNT (ECX bit 23), and OSXSAVE (ECX bit 27), without which
    // XGETBV faults.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    constexpr unsigned Popcnt = 1u << 23;
    constexpr unsigned OsXsave = 1u << 27;
    if ((ecx & (Popcnt | OsXsave)) != (Popcnt | OsXsave)) {
        return false;
    }
    // Leaf 7: BMI1 (EBX bit 3), BMI2 (bit 8), AVX512F (bit 16), AVX512DQ
    // (bit 17), AVX512BW (bit 30), AVX512VL (bit 31); AVX512VBMI2 (ECX bit 6).
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    constexpr unsigned NeededEbx = 1u << 3 | 1u << 8 | 1u << 16 | 1u << 17 | 1u << 30 | 1u << 31;
    constexpr unsigned NeededEcx = 1u << 6;
    if ((ebx & NeededEbx) != NeededEbx || (ecx & NeededEcx) != NeededEcx) {
        return false;
    }
    // XCR0: SSE (bit 1), AVX (bit 2), the opmask registers (bit 5), the upper
    // halves of ZMM0-15 (bit 6) and ZMM16-31 (bit 7).
    constexpr std::uint64_t NeededState = 1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7;
    return (SavedRegisterState() & NeededState) == NeededState;
#else
    return false;
#endif
}

bool UseAvx512Strategies() {
    static const bool use = ProcessorRunsAvx512() && !PlainVectorsAsked();
    return use;
}
