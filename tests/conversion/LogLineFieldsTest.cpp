/*
 * The tests hold the log readers to exact results, from file bytes to numbers: ReadLogLine cuts a
 * stream into lines, StripBlanks and SplitFields work on a line in place, and ReadIntegerField and
 * ReadRealField turn one field into a value. Each stage is tested by itself on input built in the
 * test, so a failure points at one stage. Most tests walk a table of cases, with SCOPED_TRACE
 * naming the case that failed. Values are set to a marker before a read, which tells a stored
 * result from one left alone. The stream tests write a temporary file and read it back through
 * TInputStream, some with read errors injected.
 */
#include "files/ByteStreams.h"
#include "FileFaults.h"
#include "InputStreamEnd.h"
#include "LogLineFields.h"
#include "LogLineReader.h"
#include "fast/StandardFallbacks.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

// std::bit_cast, or its stand-in where the library lacks it.
using StandardFallbacks::bit_cast;

namespace {

// Splits a copy of text and returns the fields as strings, checking on the
// way that every slot at or beyond the count is vacant.
std::vector<std::string> Split(std::string text) {
    // The text and its NUL must fit in LineBufferSize bytes, as the copy below does not check the
    // length.
    char line[LineBufferSize] = {};
    std::memcpy(line, text.c_str(), text.size() + 1);
    TLineFields fields;
    // The table starts out stale on purpose: a pointer in its last slot and a count of 7.
    // SplitFields has to overwrite both, so a table reused from line to line shows nothing of the
    // line before.
    fields.Field[MaxLineFields - 1] = "leftover";
    fields.Count = 7;
    const std::size_t count = SplitFields(line, fields);
    EXPECT_EQ(count, fields.Count);
    std::vector<std::string> result;
    for (std::size_t i = 0; i < MaxLineFields; ++i) {
        if (i < count) {
            // The fields are plain pointers, so their text is copied out before the local line
            // buffer goes away.
            result.emplace_back(fields.Field[i]);
        } else {
            EXPECT_EQ(fields.Field[i], nullptr) << "slot " << i;
        }
    }
    return result;
}

TEST(SplitFields, SplitsAtCommasSkippingLeadingSpacesOnly) {
    struct TCase {
        const char* Name;
        std::string Line;
        std::vector<std::string> Fields;
    };
    // Two commas in a row enclose an empty field, but a comma at the very end of the text opens
    // none: "a,b," gives 2 fields. A line feed is ordinary text, so "a,b,\n" gives 3, the last
    // being "\n". Spaces are skipped only before a field, hence "12 " keeps its trailing one.
    const std::vector<TCase> cases = {
        {"mixed", "  12 , 34,,x\n", {"12 ", "34", "", "x\n"}},
        {"spaces between commas", "a,  ,b", {"a", "", "b"}},
        {"tab is not skipped", "\ta,\tb", {"\ta", "\tb"}},
        {"trailing comma without line feed", "a,b,", {"a", "b"}},
        {"trailing comma with line feed", "a,b,\n", {"a", "b", "\n"}},
        {"no comma", "  abc def\n", {"abc def\n"}},
        {"only a line feed", "\n", {"\n"}},
        {"spaces and a line feed", "   \n", {"\n"}},
        {"only spaces", "    ", {}},
        {"empty", "", {}},
        {"leading comma", ",a", {"", "a"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Split(c.Line), c.Fields);
    }
}

TEST(SplitFields, StopsAtTwentyFields) {
    std::string line;
    // Builds f0 to f25 with no comma after the last, six fields more than the table holds.
    for (int i = 0; i < 26; ++i) {
        line += "f" + std::to_string(i) + (i < 25 ? "," : "");
    }
    const std::vector<std::string> fields = Split(line);
    ASSERT_EQ(fields.size(), MaxLineFields);
    // The twentieth field still ends at its own comma; it does not take in the rest of the line as
    // "f19,f20,...".
    EXPECT_EQ(fields[19], "f19");
}

TEST(StripBlanks, RemovesSpacesAndTabsOnly) {
    struct TCase {
        std::string Line;
        std::string Stripped;
    };
    // Carriage returns, line feeds, vertical tabs and form feeds stay, so a line keeps its line
    // feed after stripping.
    const std::vector<TCase> cases = {
        {"1 ,\t2, 3", "1,2,3"}, {" \t \t", ""}, {"a\r\nb c\n", "a\r\nbc\n"}, {"\v\fx", "\v\fx"}, {"", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        std::string line = c.Line;
        StripBlanks(line.data());
        // The text is shortened in place while the std::string keeps its old size: "1 ,\t2, 3" has
        // 8 characters and "1,2,3" has 5. Going through c_str() compares only up to the new NUL.
        EXPECT_EQ(std::string(line.c_str()), c.Stripped);
    }
}

// A one-field table over text, for the readers.
struct TOneField {
    // Only the pointer is kept, so text has to outlive the table. With Count at 1, index 0 is the
    // one field present and index 1 already counts as missing.
    explicit TOneField(const char* text) {
        Fields.Field[0] = text;
        Fields.Count = 1;
    }
    TLineFields Fields;
};

// The exact fast road of the real reader against the general conversion, on
// random decimals of 1 to 25 digits with a point anywhere.
TEST(ParseRealNumber, DecimalsMatchTheGeneralConversionBitForBit) {
    // The fixed seed makes every run try the same decimals, so a failure can be repeated.
    std::mt19937_64 random(777);
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        const int digits = std::uniform_int_distribution<int>(1, 25)(random);
        // A point at 0 or at digits writes none, which mixes whole numbers in and keeps texts from
        // starting or ending with a point. With 5 digits and point 2 the text has the shape
        // "12.345".
        const int point = std::uniform_int_distribution<int>(0, digits)(random);
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) {
                text += '.';
            }
            // For every third text the first digit is taken modulo 1, which forces a leading zero;
            // other digits are modulo 10.
            text += static_cast<char>('0' + random() % (d == 0 && i % 3 == 0 ? 1 : 10));
        }
        double expected = 0;
        StandardFallbacks::ReadDouble(text.data(), text.data() + text.size(), expected);
        double actual = -1;
        // The negative form goes first, so actual then holds the opposite sign and the positive
        // read below can't pass on a leftover value. Comparing bits also tells -0.0 from 0.0,
        // which == takes as equal.
        ASSERT_TRUE(ParseRealNumber(("-" + text).c_str(), actual)) << text;
        ASSERT_EQ(bit_cast<std::uint64_t>(actual), bit_cast<std::uint64_t>(-expected)) << text;
        ASSERT_TRUE(ParseRealNumber(text.c_str(), actual)) << text;
        ASSERT_EQ(bit_cast<std::uint64_t>(actual), bit_cast<std::uint64_t>(expected)) << text;
    }
}

TEST(ReadIntegerField, ReadsInTheAtolManner) {
    struct TCase {
        const char* Text;
        std::int32_t Expected;
    };
    // White space is skipped, then one sign is taken, then digits up to the first other character;
    // no digits give 0, so "+-3" is 0. Values too large wrap modulo 2^32 instead of stopping at
    // the limit: 2147483648 is 2^31 and comes out as -2^31.
    const std::vector<TCase> cases = {
        {"-35", -35},
        {"abc", 0},
        {"12.7", 12},
        {"500\n", 500},
        {" \t\n\v\f\r+42x", 42},
        {"15m", 15},
        {"-", 0},
        {"+-3", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<std::int32_t>::min()},  // wraps
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"4294967297", 1},                                                // 2^32 + 1
        {"99999999999999999999", static_cast<std::int32_t>(1661992959)},  // 10^20 - 1 modulo 2^32
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        std::int32_t value = 777;
        // The result is true even for "abc": a non-empty field counts as read, and its value
        // becomes 0 in place of the 777.
        EXPECT_TRUE(ReadIntegerField(TOneField(c.Text).Fields, 0, value));
        EXPECT_EQ(value, c.Expected);
        EXPECT_EQ(ParseWholeNumber(c.Text), c.Expected);
    }
}

TEST(ReadIntegerField, EmptyOrMissingFieldLeavesTheValue) {
    std::int32_t value = 777;
    EXPECT_FALSE(ReadIntegerField(TOneField("").Fields, 0, value));
    EXPECT_FALSE(ReadIntegerField(TOneField("5").Fields, 1, value));
    // This index lies past the table's array, so it has to be refused before any slot is looked
    // at.
    EXPECT_FALSE(ReadIntegerField(TOneField("5").Fields, MaxLineFields + 3, value));
    EXPECT_EQ(value, 777);
}

TEST(ReadRealField, FollowsTheNumberGrammar) {
    const double inf = std::numeric_limits<double>::infinity();
    const double keep = -12345.0;  // marks "left unchanged"
    struct TCase {
        std::string Text;
        double Expected;
    };
    // Infinity needs both a sign and capitals: "-INF" is read, while "INF" and "+inf" leave the
    // value alone. An exponent without digits is dropped, so "4730.5e+" is 4730.5. Digits and
    // exponent are weighed together: after 300 zeros the 1 stands for 1e-301, and e300 brings it
    // back to 0.1, with no underflow to zero on the way.
    const std::vector<TCase> cases = {
        {"4730.5000", 4730.5},
        {"00830.2500", 830.25},
        {"abc", keep},
        {"inf", keep},
        {"INF", keep},
        {"NAN", keep},
        {"+inf", keep},
        {"-INF", -inf},
        {"+INF", inf},
        {"-INFINITY", -inf},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0},
        {"4730.5e", 4730.5},
        {"4730.5e+", 4730.5},
        {"1E2", 100.0},
        {"1e-2x", 0.01},
        {"0x1A", 0.0},
        {".5", 0.5},
        {"5.", 5.0},
        {".", keep},
        {"-", keep},
        {"+.e1", keep},
        {" \t\n\v\f\r-7.25", -7.25},
        {"1.2.3", 1.2},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"1" + std::string(400, '0'), inf},
        {"0." + std::string(400, '0') + "1", 0.0},
        {"0." + std::string(300, '0') + "1e300", 1e-1},
        {std::string(500, '0') + "4730.5", 4730.5},
        {"1e99999999999999999999999", inf},
        {"-0.0000e-99999999999999", -0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 40));
        double value = keep;
        // True says only that the field has text. Texts with no number in them also return true,
        // and keep shows that nothing was stored.
        EXPECT_TRUE(ReadRealField(TOneField(c.Text.c_str()).Fields, 0, value));
        EXPECT_EQ(value, c.Expected);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is checked on its own.
        EXPECT_EQ(std::signbit(value), std::signbit(c.Expected));
    }
}

// NaN equals nothing, itself included, so it can't be a row in the table of expected values above.
TEST(ReadRealField, SignedNanAndEmptyField) {
    double value = 1.0;
    EXPECT_TRUE(ReadRealField(TOneField("-NAN").Fields, 0, value));
    EXPECT_TRUE(std::isnan(value));

    value = 1.0;
    EXPECT_FALSE(ReadRealField(TOneField("").Fields, 0, value));
    EXPECT_FALSE(ReadRealField(TOneField("5").Fields, 1, value));
    EXPECT_EQ(value, 1.0);
}

// Every line that ReadLogLine returns for the given file bytes.
std::vector<std::string> ReadAllLines(std::string_view bytes) {
    // Declared before the stream, so the folder outlives it.
    TTempFolder folder;
    WriteBytes(folder / "log.csv", bytes);
    TInputStream stream;
    EXPECT_TRUE(stream.Open(folder / "log.csv"));
    std::vector<std::string> lines;
    char buffer[LineBufferSize];
    while (ReadLogLine(stream, buffer)) {
        EXPECT_LE(std::strlen(buffer), LineBufferSize - 1);
        lines.emplace_back(buffer);
    }
    // A false from ReadLogLine can mean the end or an error; these two checks establish that it
    // was the end, with all bytes used up.
    EXPECT_TRUE(GivesNoMoreBytes(stream));
    EXPECT_FALSE(stream.Failed());
    return lines;
}

TEST(ReadLogLine, AppliesTheTextRules) {
    const std::string long255(255, 'a');
    struct TCase {
        const char* Name;
        // A std::string, since one case holds a NUL byte and gives its length of 8 explicitly; a
        // plain literal would stop at the NUL.
        std::string Bytes;
        std::vector<std::string> Lines;
    };
    // A read returns at most 255 characters, line feed included. After 255 characters the line
    // feed no longer fits and comes back as a line of its own, while 254 and a line feed fit
    // exactly. Carriage returns are dropped before counting, so 300 of them take no room. Text
    // after a NUL is read up to the line feed but stays hidden behind the NUL.
    const std::vector<TCase> cases = {
        {"line feeds", "a,b\nc\n", {"a,b\n", "c\n"}},
        {"CR LF reads like LF", "a,b\r\nc\r\n", {"a,b\n", "c\n"}},
        {"CR inside a line vanishes", "a\rb\n", {"ab\n"}},
        {"last line without line feed", "a\nb", {"a\n", "b"}},
        {"Ctrl-Z ends the file",
         "a\nb\x1A"
         "c\nd\n",
         {"a\n", "b"}},
        {"Ctrl-Z at the start",
         "\x1A"
         "a\n",
         {}},
        {"empty file", "", {}},
        {"255 characters and a line feed", long255 + "\nz\n", {long255, "\n", "z\n"}},
        {"254 characters and a line feed", long255.substr(1) + "\n", {long255.substr(1) + "\n"}},
        {"300 characters", std::string(300, 'b') + "\n", {std::string(255, 'b'), std::string(45, 'b') + "\n"}},
        {"NUL ends the visible text", std::string("ab\0cd\nx\n", 8), {"ab", "x\n"}},
        {"CRs do not count toward 255", std::string(300, '\r') + long255 + "\n", {long255, "\n"}},
        {"CR LF after 254 characters", long255.substr(1) + "\r\nz", {long255.substr(1) + "\n", "z"}},
        {"CR LF after 255 characters", long255 + "\r\n", {long255, "\n"}},
        {"CR before CR LF", "a\r\r\nb\n", {"a\n", "b\n"}},
        {"carriage returns only after the last line", "a\r\n\r\r", {"a\n"}},
        {"carriage returns only", "\r\r\r", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadAllLines(c.Bytes), c.Lines);
    }
}

TEST(ReadLogLine, LoneCarriageReturnsMakeOneLongLine) {
    std::string bytes;
    std::string joined;
    for (int i = 0; i < 40; ++i) {
        bytes += "record" + std::to_string(i) + ",1,2\r";
        joined += "record" + std::to_string(i) + ",1,2";
    }
    std::vector<std::string> expected;
    // The records join to 470 characters (10 of 11 and 30 of 12), so the expected lines are 255
    // and 215 long, cut without regard to where a record ends.
    for (std::size_t at = 0; at < joined.size(); at += 255) {
        expected.push_back(joined.substr(at, 255));
    }
    EXPECT_EQ(ReadAllLines(bytes), expected);
}

// A read error at any byte, in whole blocks and in short reads: the lines
// that end before it are read as usual; the read that meets it returns false,
// even with characters of a line in hand, and the stream then reports its end
// and the error.
TEST(ReadLogLine, ReadErrorEndsTheLines) {
    struct TPiece {
        std::string Text;
        std::size_t End;  // the file's bytes needed to read it whole
    };
    const std::string bytes = "a,b\r\n" + std::string(300, 'b') + "\nc\n" + "last";
    const std::vector<TPiece> pieces = {
        {"a,b\n", 5}, {std::string(255, 'b'), 260}, {std::string(45, 'b') + "\n", 306}, {"c\n", 308},
        // "last" is whole only at the end of the file, which a read must find.
    };
    TTempFolder folder;
    WriteBytes(folder / "log.csv", bytes);
    for (const std::size_t chunk : {0u, 1u, 7u}) {
        // The last round, n equal to the file's size of 312, puts the error where the end of the
        // file would be found.
        for (std::size_t n = 0; n <= bytes.size(); ++n) {
            SCOPED_TRACE("reads of " + std::to_string(chunk) + ", error after byte " + std::to_string(n));
            TFileFaults faults;
            faults.ReadChunk = chunk;
            faults.ReadErrorAfter = n;
            TInputStream stream;
            ASSERT_TRUE(stream.Open(folder / "log.csv"));
            char buffer[LineBufferSize];
            for (const TPiece& piece : pieces) {
                // With n at 260 the 255 letters are returned, since a full line needs no look at
                // the next byte. With n at 259 only 254 are in hand, and the read gives false.
                if (piece.End <= n) {
                    ASSERT_TRUE(ReadLogLine(stream, buffer));
                    EXPECT_EQ(std::string(buffer), piece.Text);
                }
            }
            EXPECT_FALSE(ReadLogLine(stream, buffer));
            EXPECT_TRUE(stream.Failed());
            EXPECT_TRUE(GivesNoMoreBytes(stream));
            // The error lasts: reading again after it still gives no line.
            EXPECT_FALSE(ReadLogLine(stream, buffer));
        }
    }
}

TEST(ReadLogLine, NothingReadLeavesTheBuffer) {
    // Carriage returns after the last line, with or without a Ctrl-Z behind them, don't make
    // another line.
    for (const char* bytes : {"only\n", "only\n\r\r\r",
                              "only\n\r\r\x1A"
                              "more\n"}) {
        SCOPED_TRACE(bytes);
        TTempFolder folder;
        WriteBytes(folder / "log.csv", bytes);
        TInputStream stream;
        ASSERT_TRUE(stream.Open(folder / "log.csv"));
        char buffer[LineBufferSize];
        ASSERT_TRUE(ReadLogLine(stream, buffer));
        EXPECT_FALSE(ReadLogLine(stream, buffer));
        EXPECT_FALSE(ReadLogLine(stream, buffer));
        // Both reads that returned false left the buffer untouched, so the last line can still be
        // used after the loop that read it ends.
        EXPECT_STREQ(buffer, "only\n");
    }
}

}  // namespace
