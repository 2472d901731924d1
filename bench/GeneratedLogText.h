// The pieces every log generator builds its lines from: a random sequence that
// gives the same numbers for the same seed on every platform, and decimal text
// made with integer arithmetic only, so that no locale or formatter can change
// the bytes.
#pragma once

#include <cstdint>
#include <string>

class TLogRandom {
public:
    explicit TLogRandom(std::uint64_t state) : State(state) {}

    std::uint64_t Next();
    std::int64_t Between(std::int64_t low, std::int64_t high);  // both included

private:
    std::uint64_t State;
};

// Appends value with at least minDigits integer digits and `decimals` digits
// after a point taken from the last digits of value.
void AppendFixed(std::string& out, std::int64_t value, int decimals, int minDigits = 1);
