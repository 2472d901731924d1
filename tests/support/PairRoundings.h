// Each form of the coordinate pair rounding (fast/SixDecimalFormat.h) this
// build has, portable first, for the tests to hold against each other.
#pragma once

#include "fast/SixDecimalFormat.h"
#include "fast/VectorStrategies.h"

struct TPairRounding {
    const char* Name;
    NumberText::TRoundedPair (*Round)(double first, double second);
};

inline constexpr TPairRounding PairRoundings[] = {
    {"portable", NumberText::RoundUsualPairPortable},
#if defined(ALTROVA_SSE2_STRATEGIES)
    {"sse2", NumberText::RoundUsualPairSse2},
#endif
};
