#include "UnitConversions.h"
#include "LogLineFields.h"
#include "RecordNumbers.h"
#include "fast/StandardFallbacks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

// std::bit_cast, or its stand-in where the library lacks it.
using StandardFallbacks::bit_cast;

namespace {

// Texts of the usual shapes and their near misses: digit runs of 0 to 9 on
// either side of a point, signs, exponents, line feeds and vertical tabs. No
// blanks or NULs: a field's text never holds them (its blanks are removed,
// and a NUL ends the line's text).
std::vector<std::string> TestTexts() {
    std::vector<std::string> texts = {"",         "0",          "5.",        ".5",         "-",
                                      "+7",       "-0",         "1234567",   "12345678",   "1234567.1234567",
                                      "1234567.12345678",       "12345678.1", "0520.7297", "11341.26307",
                                      "00000.0000", "4730.5e",  "1e5",       "12.5\n",     "7654\n",
                                      "--5",      "9999999",    "-9999999",  "0.0000001",  "1.2.3",
                                      "1.",       "1234567.",   "0.1234567", "9999999.9999999", "12.12345678",
                                      "4339.2326", "14433.4472", "8959.9999", "17959.9999999", "00.5",
                                      "+4339.2326", "-4339.2326", "4339..2326", "4339.2326.", "1234.5678\n"};
    std::mt19937 random(5772);
    const char alphabet[] = "0123456789012345678901234567890123456789..-+e\n\v";
    for (int i = 0; i < 200000; ++i) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, 20)(random), '0');
        for (char& c : text) {
            c = alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 2)(random)];
        }
        texts.push_back(text);
    }
    return texts;
}

// Each text placed at random places of a line buffer, the last ones near its
// end, followed by a byte that ends a field in a record line (a comma, a blank,
// the NUL at the text's end) or a stale digit left by closing up blanks; the
// readers must stop at the field's end whatever follows. Positions read as
// DegMinToDegrees of the general reader's value, NaN for no number.
TEST(RecordNumbers, ReadLikeTheGeneralReaders) {
    std::mt19937 random(1414);
    const char followers[] = {',', ' ', '\t', '\0', '7', '.', 'e'};
    for (const std::string& text : TestTexts()) {
        if (text.empty()) {
            continue;  // the readers take non-empty field texts
        }
        const std::int32_t expectedWhole = ParseWholeNumber(text.c_str());
        double expected = -333.0;
        const bool expectedStored = ParseRealNumber(text.c_str(), expected);
        const double expectedDegrees = DegMinToDegrees(expectedStored ? expected : std::numeric_limits<double>::quiet_NaN());

        // Room past the buffer for the readers told that the reach is known,
        // as a line in the input block has.
        char line[LineBufferSize + RecordNumbers::WideReadReach];
        std::memset(line, '7', sizeof line);
        const std::size_t latest = LineBufferSize - 1 - text.size();
        const std::size_t at = random() % 4 == 0 ? latest - random() % 18 % (latest + 1)
                                                 : std::uniform_int_distribution<std::size_t>(0, latest)(random);
        std::memcpy(line + at, text.data(), text.size());
        line[at + text.size()] = followers[random() % sizeof followers];
        const TFieldText field{line + at, line + at + text.size()};

        ASSERT_EQ(ParseWholeInLine(line, field), expectedWhole) << text;
        line[at + text.size()] = followers[random() % sizeof followers];
        ASSERT_EQ(ParseWholeInLine<true>(line, field), expectedWhole) << text;
        line[at + text.size()] = followers[random() % sizeof followers];
        double actual = -333.0;
        ASSERT_EQ(ParseRealInLine(line, field, actual), expectedStored) << text;
        ASSERT_EQ(bit_cast<std::uint64_t>(actual), bit_cast<std::uint64_t>(expected)) << text;
        line[at + text.size()] = followers[random() % sizeof followers];
        for (const double degrees : {ParseDegreesInLine(line, field), ParseDegreesInLine<true>(line, field)}) {
            if (std::isnan(expectedDegrees)) {
                ASSERT_TRUE(std::isnan(degrees)) << text;
            } else {
                ASSERT_EQ(bit_cast<std::uint64_t>(degrees), bit_cast<std::uint64_t>(expectedDegrees)) << text;
            }
        }
    }
}

// Every byte value at every place of a word, among random neighbours that
// could carry into it, is marked exactly when it is not a digit.
TEST(RecordNumbers, MarkNonDigitBytes) {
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
                ASSERT_EQ(RecordNumbers::NotDigitBytes(RecordNumbers::DigitValues(word)), expected);
            }
        }
    }
}

#if defined(ALTROVA_RECORD_NUMBERS_SSE2)
// Both parts computed two words at a time match the one-word steps, for
// words of digit values from all zeros to all nines.
TEST(RecordNumbers, DecimalPartsLikeThePortableSteps) {
    std::mt19937_64 random(2718);
    std::vector<std::pair<ByteWords::TWord, ByteWords::TWord>> words = {
        {0, 0}, {0x0909090909090909ULL, 0x0909090909090909ULL}, {0x0909090909090900ULL, 0x0009090909090909ULL},
        {0x0100000000000000ULL, 0x0000000000000001ULL}, {0x0504030201000000ULL, 0x0908070605040302ULL}};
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
        const RecordNumbers::TDecimalParts expected = RecordNumbers::DecimalPartsPortable(whole, fraction);
        const RecordNumbers::TDecimalParts actual = RecordNumbers::DecimalPartsSse2(whole, fraction);
        ASSERT_EQ(actual.Whole, expected.Whole);
        ASSERT_EQ(bit_cast<std::uint64_t>(actual.Scaled), bit_cast<std::uint64_t>(expected.Scaled));
    }
}
#endif

}  // namespace
