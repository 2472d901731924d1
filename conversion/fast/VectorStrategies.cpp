#include "fast/VectorStrategies.h"

#if defined(ALTROVA_AVX2_STRATEGIES)
#include <cpuid.h>
#endif

namespace {

// Leaf 1, ECX.
constexpr std::uint32_t Popcnt = 1u << 23;
constexpr std::uint32_t OsXsave = 1u << 27;  // XGETBV may run: the system manages XCR0
constexpr std::uint32_t Avx = 1u << 28;
// Leaf 7, EBX.
constexpr std::uint32_t Bmi1 = 1u << 3;
constexpr std::uint32_t Avx2 = 1u << 5;
constexpr std::uint32_t Bmi2 = 1u << 8;
constexpr std::uint32_t Avx512F = 1u << 16;
constexpr std::uint32_t Avx512Dq = 1u << 17;
constexpr std::uint32_t Avx512Bw = 1u << 30;
constexpr std::uint32_t Avx512Vl = 1u << 31;
// Leaf 7, ECX.
constexpr std::uint32_t Avx512Vbmi2 = 1u << 6;
// XCR0.
constexpr std::uint64_t SseState = 1u << 1;
constexpr std::uint64_t YmmState = 1u << 2;
constexpr std::uint64_t OpmaskState = 1u << 5;
constexpr std::uint64_t ZmmLowState = 1u << 6;   // upper halves of ZMM0-15
constexpr std::uint64_t ZmmHighState = 1u << 7;  // ZMM16-31

bool HasAll(std::uint64_t bits, std::uint64_t needed) { return (bits & needed) == needed; }

}  // namespace

TVectorSupport VectorSupportOf(const TProcessorBits& bits) {
    // Without OSXSAVE, XCR0 cannot be read, and no wider register is known
    // to be saved.
    const bool avx2 = HasAll(bits.Leaf1Ecx, Popcnt | OsXsave | Avx) && HasAll(bits.Leaf7Ebx, Bmi1 | Avx2) &&
                      HasAll(bits.SavedState, SseState | YmmState);
    const bool avx512 = avx2 && HasAll(bits.Leaf7Ebx, Bmi2 | Avx512F | Avx512Dq | Avx512Bw | Avx512Vl) &&
                        HasAll(bits.Leaf7Ecx, Avx512Vbmi2) &&
                        HasAll(bits.SavedState, OpmaskState | ZmmLowState | ZmmHighState);
    return {avx2, avx512};
}

TProcessorBits ReadProcessorBits() {
    TProcessorBits bits{0, 0, 0, 0};
#if defined(ALTROVA_AVX2_STRATEGIES)
    unsigned eax;
    unsigned ebx;
    unsigned ecx;
    unsigned edx;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return bits;
    }
    bits.Leaf1Ecx = ecx;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
        bits.Leaf7Ebx = ebx;
        bits.Leaf7Ecx = ecx;
    }
    if ((bits.Leaf1Ecx & OsXsave) != 0) {
        // Written as the instruction itself, which needs no target attribute.
        std::uint32_t low;
        std::uint32_t high;
        asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        bits.SavedState = std::uint64_t{high} << 32 | low;
    }
#endif
    return bits;
}
