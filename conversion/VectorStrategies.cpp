/*
 * Decides once per run whether AVX2 strategies are used.
 */
#include "VectorStrategies.h"

#include <cstdlib>

bool ProcessorRunsAvx2() {
#if defined(ALTROVA_AVX2_STRATEGIES)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

bool UseAvx2Strategies() {
    // Any value of the variable, even empty, gives false; later changes go unseen.
    static const bool use = ProcessorRunsAvx2() && std::getenv("ALTROVA_PLAIN_VECTORS") == nullptr;
    return use;
}
