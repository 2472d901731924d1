// The digit tricks of the record numbers, each against a byte-by-byte or
// one-word reference.
#include "fast/DigitWords.h"

#include "fast/ByteWords.h"
#include "fast/StandardFallbacks.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

// std::bit_cast, or its stand-in where the library lacks it.
using StandardFallbacks::bit_cast;

namespace {

// Every byte value at every place of a word, among random neighbours that
// could carry into it, is marked exactly when it is not a digit.
TEST(DigitWords, MarkNonDigitBytes) {
    std::mt19937_64 random(3141);
    for (unsigned place = 0; place < 8; ++place) {
        for (unsigned value = 0; value < 256; ++value) {
            for (int neighbours = 0; neighbours < 16; ++neighbours) {
                unsigned char bytes[8];
                for (unsigned char& byte : bytes) {
                    byte = static_cast<unsigned char>(random());
                }
                bytes[place] = static_cast<unsigned char>(value);
                ByteWords::TWord expected = 0;
                for (unsigned i = 0; i < 8; ++i) {
                    if (bytes[i] < '0' || bytes[i] > '9') {
                        expected |= ByteWords::TWord{0x80} << (8 * i);
                    }
                }
                const ByteWords::TWord word = ByteWords::Load(reinterpret_cast<const char*>(bytes));
                SCOPED_TRACE(testing::Message() << std::hex << word);
                ASSERT_EQ(DigitWords::NotDigitBytes(DigitWords::DigitValues(word)), expected);
            }
        }
    }
}

#if defined(ALTROVA_SSE2_STRATEGIES)
// Both parts computed two words at a time match the one-word steps, for
// words of digit values from all zeros to all nines.
TEST(DigitWords, DecimalPartsLikeThePortableSteps) {
    std::mt19937_64 random(2718);
    std::vector<std::pair<ByteWords::TWord, ByteWords::TWord>> words = {{0, 0},
                                                                        {0x0909090909090909ULL, 0x0909090909090909ULL},
                                                                        {0x0909090909090900ULL, 0x0009090909090909ULL},
                                                                        {0x0100000000000000ULL, 0x0000000000000001ULL},
                                                                        {0x0504030201000000ULL, 0x0908070605040302ULL}};
    for (int i = 0; i < 100000; ++i) {
        ByteWords::TWord pair[2] = {0, 0};
        for (ByteWords::TWord& word : pair) {
            for (int byte = 0; byte < 8; ++byte) {
                word |= (random() % 10) << (8 * byte);
            }
        }
        words.emplace_back(pair[0], pair[1]);
    }
    for (const auto& [whole, fraction] : words) {
        SCOPED_TRACE(testing::Message() << std::hex << whole << " " << fraction);
        const DigitWords::TDecimalParts expected = DigitWords::DecimalPartsPortable(whole, fraction);
        const DigitWords::TDecimalParts actual = DigitWords::DecimalPartsSse2(whole, fraction);
        ASSERT_EQ(actual.Whole, expected.Whole);
        ASSERT_EQ(bit_cast<std::uint64_t>(actual.Scaled), bit_cast<std::uint64_t>(expected.Scaled));
    }
}
#endif

}  // namespace
