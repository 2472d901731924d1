#include "fast/Kernels.h"

#include "KernelSets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> NamesOf(std::span<const TKernels> sets) {
    std::vector<std::string> names;
    for (const TKernels& kernels : sets) {
        names.push_back(kernels.Name);
    }
    return names;
}

// The plainest set this build targets, which ALTROVA_PLAIN_VECTORS asks for.
#if defined(ALTROVA_SSE2_STRATEGIES)
const std::string PlainSetName = "sse2";
#else
const std::string PlainSetName = "portable";
#endif

// The sets a processor runs and the one a process takes, for each kind of
// processor, with and without the plain vectors asked for.
TEST(Kernels, ChoiceFollowsTheProcessorAndThePlainVectorsAsked) {
    struct TRow {
        const char* Name;
        TVectorSupport Support;
        std::vector<std::string> Runnable;
        std::string Chosen;
        std::string ChosenWhenPlainAsked;
    };
    const std::vector<TRow> rows = {
#if defined(ALTROVA_AVX512_STRATEGIES)
        {"no wide vectors", {false, false}, {"portable", "sse2"}, "sse2", "sse2"},
        {"AVX2", {true, false}, {"portable", "sse2", "avx2"}, "avx2", "sse2"},
        {"AVX-512", {true, true}, {"portable", "sse2", "avx2", "avx512"}, "avx512", "sse2"},
#elif defined(ALTROVA_SSE2_STRATEGIES)
        {"no wide vectors", {false, false}, {"portable", "sse2"}, "sse2", "sse2"},
        {"AVX-512 (not built)", {true, true}, {"portable", "sse2"}, "sse2", "sse2"},
#else
        {"no vectors", {false, false}, {"portable"}, "portable", "portable"},
        {"AVX-512 (not built)", {true, true}, {"portable"}, "portable", "portable"},
#endif
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(NamesOf(KernelsFor(row.Support)), row.Runnable);
        EXPECT_EQ(ChooseKernels(row.Support, false).Name, row.Chosen);
        EXPECT_EQ(ChooseKernels(row.Support, true).Name, row.ChosenWhenPlainAsked);
        EXPECT_EQ(ChooseKernels(row.Support, true).Name, PlainSetName);
    }
}

// Every built set has every kernel, and a name of its own.
TEST(Kernels, EveryBuiltSetIsComplete) {
    std::vector<std::string> names;
    for (const TKernels& kernels : BuiltKernels()) {
        SCOPED_TRACE(kernels.Name);
        EXPECT_NE(kernels.ScanRecordLayout, nullptr);
        EXPECT_NE(kernels.ScanBlockLine, nullptr);
        EXPECT_NE(kernels.CopyLine, nullptr);
        EXPECT_NE(kernels.RemoveCarriageReturns, nullptr);
        for (const std::string& before : names) {
            EXPECT_NE(before, kernels.Name);
        }
        names.push_back(kernels.Name);
    }
}

// A set put in force is the active one for its lifetime, then the one before.
TEST(Kernels, SetInForceIsActiveForItsLifetime) {
    const std::string before = ActiveKernels().Name;
    for (const TKernels& kernels : AvailableKernels()) {
        SCOPED_TRACE(kernels.Name);
        {
            const TKernelsInForce inForce(kernels);
            EXPECT_EQ(ActiveKernels().Name, std::string(kernels.Name));
        }
        EXPECT_EQ(ActiveKernels().Name, before);
    }
}

// The set this process took, from this processor and its environment: the
// widest it runs, or the plain one under ALTROVA_PLAIN_VECTORS. The test
// entry ConversionTestsPlainVectors runs this suite with the variable set.
TEST(ActiveKernels, FollowsThisProcessorAndTheEnvironment) {
    const bool plainAsked = std::getenv("ALTROVA_PLAIN_VECTORS") != nullptr;
    const std::string expected = plainAsked ? PlainSetName : AvailableKernels().back().Name;
    EXPECT_EQ(ActiveKernels().Name, expected) << (plainAsked ? "with" : "without") << " ALTROVA_PLAIN_VECTORS";
}

}  // namespace
