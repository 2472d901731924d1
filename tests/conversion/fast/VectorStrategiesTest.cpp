#include "fast/VectorStrategies.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The processor checks ask for the same features as the compiler's own
// detection, which also checks that the operating system saves the wider
// registers.
TEST(VectorStrategies, ProcessorChecksAgreeWithTheCompilersDetection) {
#if defined(ALTROVA_AVX512_STRATEGIES)
    __builtin_cpu_init();
    EXPECT_EQ(ProcessorRunsAvx2(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                       __builtin_cpu_supports("popcnt"));
    EXPECT_EQ(ProcessorRunsAvx512(), __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
                                         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
                                         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"));
#else
    EXPECT_FALSE(ProcessorRunsAvx2());
    EXPECT_FALSE(ProcessorRunsAvx512());
#endif
}

// ALTROVA_PLAIN_VECTORS (run so by the plain-vectors test entry) turns every
// wide strategy off; without it they run wherever the processor can.
TEST(VectorStrategies, PlainVectorsTurnTheWideStrategiesOff) {
    const bool plain = std::getenv("ALTROVA_PLAIN_VECTORS") != nullptr;
    EXPECT_EQ(UseAvx2Strategies(), ProcessorRunsAvx2() && !plain);
    EXPECT_EQ(UseAvx512Strategies(), ProcessorRunsAvx512() && !plain);
}

}  // namespace
