// The record loop's number readers held against the general readers, at
// every reach of the bytes around a field.
#include "RecordNumbers.h"

#include "InLineReaders.h"
#include "LogLineFields.h"
#include "UnitConversions.h"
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
    std::vector<std::string> texts = {"",
                                      "0",
                                      "5.",
                                      ".5",
                                      "-",
                                      "+7",
                                      "-0",
                                      "1234567",
                                      "12345678",
                                      "1234567.1234567",
                                      "1234567.12345678",
                                      "12345678.1",
                                      "0520.7297",
                                      "11341.26307",
                                      "00000.0000",
                                      "4730.5e",
                                      "1e5",
                                      "12.5\n",
                                      "7654\n",
                                      "--5",
                                      "9999999",
                                      "-9999999",
                                      "0.0000001",
                                      "1.2.3",
                                      "1.",
                                      "1234567.",
                                      "0.1234567",
                                      "9999999.9999999",
                                      "12.12345678",
                                      "4339.2326",
                                      "14433.4472",
                                      "8959.9999",
                                      "17959.9999999",
                                      "00.5",
                                      "+4339.2326",
                                      "-4339.2326",
                                      "4339..2326",
                                      "4339.2326.",
                                      "1234.5678\n"};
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
        const double expectedDegrees =
            DegMinToDegrees(expectedStored ? expected : std::numeric_limits<double>::quiet_NaN());

        // Read up to the buffer's end, and with the room past it that the
        // record loop's lines have.
        char line[LineBufferSize + RecordNumbers::WideReadReach];
        const TReadableEnd bufferEnd{line + LineBufferSize};
        std::memset(line, '7', sizeof line);
        const std::size_t latest = LineBufferSize - 1 - text.size();
        const std::size_t at = random() % 4 == 0 ? latest - random() % 18 % (latest + 1)
                                                 : std::uniform_int_distribution<std::size_t>(0, latest)(random);
        std::memcpy(line + at, text.data(), text.size());
        line[at + text.size()] = followers[random() % sizeof followers];
        const TFieldText field{line + at, line + at + text.size()};

        ASSERT_EQ(ParseWholeInLine(field, bufferEnd), expectedWhole) << text;
        line[at + text.size()] = followers[random() % sizeof followers];
        ASSERT_EQ(ParseWholeInLine(field, TWideReach{}), expectedWhole) << text;
        line[at + text.size()] = followers[random() % sizeof followers];
        double actual = -333.0;
        ASSERT_EQ(ParseRealInLine(field, bufferEnd, actual), expectedStored) << text;
        ASSERT_EQ(bit_cast<std::uint64_t>(actual), bit_cast<std::uint64_t>(expected)) << text;
        line[at + text.size()] = followers[random() % sizeof followers];
        for (const double degrees : {ParseDegreesInLine(field, bufferEnd), ParseDegreesInLine(field, TWideReach{})}) {
            if (std::isnan(expectedDegrees)) {
                ASSERT_TRUE(std::isnan(degrees)) << text;
            } else {
                ASSERT_EQ(bit_cast<std::uint64_t>(degrees), bit_cast<std::uint64_t>(expectedDegrees)) << text;
            }
        }
    }
}

}  // namespace
