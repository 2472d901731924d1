#include "fast/CarriageReturns.h"
#include "KernelSets.h"
#include "fast/Kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using TStrategy = char* (*)(char*, char*);

struct TNamedStrategy {
    const char* Name;
    TStrategy Remove;
};

// The active set's, through the callers' entry point, and each set's this
// processor can run.
std::vector<TNamedStrategy> Strategies() {
    std::vector<TNamedStrategy> strategies = {{"active", RemoveCarriageReturns}};
    for (const TKernels& kernels : AvailableKernels()) {
        strategies.push_back({kernels.Name, kernels.RemoveCarriageReturns});
    }
    return strategies;
}

// Each strategy on a copy of the block, from its first carriage return (or
// its end when it has none), must leave the block without its carriage
// returns.
void ExpectAllRemoveTheReturns(const std::string& block) {
    std::string expected = block;
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    for (const TNamedStrategy& strategy : Strategies()) {
        SCOPED_TRACE(strategy.Name);
        std::string copy = block;
        char* const begin = copy.data();
        char* const end = begin + copy.size();
        char* const first = std::find(begin, end, '\r');
        char* const newEnd = strategy.Remove(first, end);
        ASSERT_EQ(std::string(begin, newEnd), expected);
    }
}

TEST(CarriageReturns, SmallBlocksOfEveryShape) {
    struct TCase {
        const char* Name;
        std::string Block;
    };
    const TCase cases[] = {
        {"empty", ""},
        {"only a return", "\r"},
        {"returns only", std::string(40, '\r')},
        {"CR LF lines", "4730.5,N\r\n4731.0,N\r\n4732.5,N\r\n"},
        {"one return per 16 bytes", "abcdefghijklmno\rabcdefghijklmno\rabcdefghijklmno\r"},
        {"one return per 32 bytes, at each place",
         "\rbcdefghijklmnopqrstuvwxyz01234a\rcdefghijklmnopqrstuvwxyz01234ab\rdefghijklmnopqrstuvwxyz0123456789abcdef\r"
         "0123456789abcdef0123456789abcde\r0123456789abcdef\r123456789abcdef0"},
        {"one return in each 8-byte word", "abcdefg\rhijklmn\rabcdefg\rhijklmn\r"},
        {"two returns in a word", "ab\rc\rdefghijklmnopqrstuvwxyz"},
        {"return at a chunk's first and last byte", "\rbcdefghijklmno\r\rbcdefghijklmno\r"},
        {"short tail after full chunks", "0123456789abcdef0123456789abcdef\r\n\r"},
        {"no return", "a plain line without any return at all\n"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        ExpectAllRemoveTheReturns(row.Block);
    }
}

// Random blocks from sparse to dense returns, of every length up to a few
// chunks and a long one, so every path of every strategy runs: chunks with
// none, one and several returns, and tails of each length.
TEST(CarriageReturns, RandomBlocksGiveTheSameText) {
    std::mt19937 random(1729);
    for (int i = 0; i < 20000; ++i) {
        const std::size_t length = i % 100 == 0 ? 5000 : std::uniform_int_distribution<std::size_t>(0, 70)(random);
        const int returnPercent = std::uniform_int_distribution<int>(0, 5)(random) * 10;
        std::string block(length, 'x');
        for (char& c : block) {
            const int pick = std::uniform_int_distribution<int>(0, 99)(random);
            c = pick < returnPercent ? '\r' : pick % 7 == 0 ? '\n' : static_cast<char>('a' + pick % 26);
        }
        ExpectAllRemoveTheReturns(block);
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
