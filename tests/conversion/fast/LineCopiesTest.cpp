#include "KernelSets.h"
#include "fast/Kernels.h"
#include "fast/LineCopies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using TStrategy = TLineCopy;

struct TNamedStrategy {
    const char* Name;
    TStrategy Copy;
};

// The active set's and each set's this processor can run.
std::vector<TNamedStrategy> Strategies() {
    std::vector<TNamedStrategy> strategies = {{"active", ActiveKernels().CopyLine}};
    for (const TKernels& kernels : AvailableKernels()) {
        strategies.push_back({kernels.Name, kernels.CopyLine});
    }
    return strategies;
}

// Every strategy finds the first line feed or carriage return of the reach
// (or none) and leaves the bytes up to it, and it, in dest.
void ExpectAllCopyTheLine(const std::string& source) {
    ASSERT_EQ(source.size(), LineCopyReach);
    const std::size_t found = source.find_first_of("\r\n");
    const std::size_t expected = found == std::string::npos ? LineCopyReach : found;
    const std::size_t kept = expected == LineCopyReach ? LineCopyReach : expected + 1;
    for (const TNamedStrategy& strategy : Strategies()) {
        SCOPED_TRACE(strategy.Name);
        std::string dest(LineCopyReach, '#');
        ASSERT_EQ(strategy.Copy(dest.data(), source.data()), expected);
        ASSERT_EQ(dest.substr(0, kept), source.substr(0, kept));
    }
}

// A line feed or carriage return at every place, alone or before others, in
// text that holds bytes near their values and bytes with the top bit set.
TEST(CopyUpToLineEnd, FindsTheFirstLineEndAtEveryPlace) {
    std::mt19937 random(31);
    for (std::size_t at = 0; at <= LineCopyReach; ++at) {
        std::string source(LineCopyReach, 'x');
        for (char& c : source) {
            const char pool[] = {'a', '\t', '\v', '\f', '\x0E', ',', '\0', '\x8A', '\x8D', '\xFF', ' '};
            c = pool[random() % sizeof pool];
        }
        if (at < LineCopyReach) {
            source[at] = at % 2 ? '\n' : '\r';
            for (std::size_t later = at + 1; later < LineCopyReach; later += 1 + random() % 40) {
                source[later] = random() % 2 ? '\n' : '\r';
            }
        }
        SCOPED_TRACE(at);
        ExpectAllCopyTheLine(source);
    }
}

}  // namespace
