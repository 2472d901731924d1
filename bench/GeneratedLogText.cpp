/*
 * Next steps a 64-bit state and mixes it into a draw, Between folds one draw into a range, and
 * AppendFixed turns an integer into text. Each draw moves the state, so adding or reordering calls
 * changes what follows.
 */
#include "GeneratedLogText.h"

// splitmix64: fast, and fixed by its constants alone.
std::uint64_t TLogRandom::Next() {
    std::uint64_t z = (State += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::int64_t TLogRandom::Between(std::int64_t low, std::int64_t high) {
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>(Next() % span);
}

void AppendFixed(std::string& out, std::int64_t value, int decimals, int minDigits) {
    char digits[32];
    int count = 0;
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Zeros pad the number until it has its integer digits: -5 with one decimal and one integer
    // digit gives -0.5.
    while (count < decimals + minDigits || magnitude != 0) {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (negative) {
        out += '-';
    }
    for (int i = count - 1; i >= 0; --i) {
        out += digits[i];
        if (i == decimals && decimals > 0) {
            out += '.';
        }
    }
}
