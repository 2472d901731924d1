/*
 * Checks the track document from the text of a single number up to the bytes of a finished file.
 * Point lines are compared with fixed texts and, for the file form, with the general formatter's
 * output, so a faster path for usual values may not differ from it by a byte. The value a
 * coordinate has once written is held against strtod reading the printed text. Whole documents go
 * through a real output stream in a fixed order, open, header, points, footer, commit, and are
 * then read back and compared with a frame built separately from the writer.
 */
#include "files/ByteStreams.h"
#include "KmlTrackDocument.h"
#include "KmlTestDocument.h"
#include "fast/SixDecimalFormat.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Ties can be tested only with values that a double holds exactly. 0.0078125 is 7812.5 millionths
// and goes down to the even 7812; 0.0234375 is 23437.5 and goes up to the even 23438.
TEST(FormatKmlPoint, PrintsSixDecimalsRoundedHalfToEven) {
    struct TCase {
        double Longitude;
        double Latitude;
        std::int32_t Altitude;
        const char* Line;
    };
    const std::vector<TCase> cases = {
        {-122.084, 37.422, 12, "-122.084000,37.422000,12\n"},
        {8.504166666666666, 47.50833333333333, 500, "8.504167,47.508333,500\n"},
        {0.0078125, -0.0078125, -5, "0.007812,-0.007812,-5\n"},  // exact halves: to even
        {0.0234375, 179.9999995, 0, "0.023438,180.000000,0\n"},  // 179.9999995 is just above the half
        {0.0000005, 1e-7, std::numeric_limits<std::int32_t>::min(), "0.000000,0.000000,-2147483648\n"},
        {1e20, -33.5, std::numeric_limits<std::int32_t>::max(), "100000000000000000000.000000,-33.500000,2147483647\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        char line[MaxKmlPointLength];
        // The formatter returns the length and the string is built from it, so the test relies on
        // no terminating NUL in the buffer.
        EXPECT_EQ(std::string(line, FormatKmlPoint(line, c.Longitude, c.Latitude, c.Altitude)), c.Line);
    }
}

TEST(FormatKmlPoint, LargestDoublesFit) {
    char line[MaxKmlPointLength];
    // Negative in spite of its name, so that the sign is part of the longest text.
    const double largest = -std::numeric_limits<double>::max();
    const std::size_t length = FormatKmlPoint(line, largest, largest, std::numeric_limits<std::int32_t>::min());
    // Each coordinate takes a sign, 309 whole digits, and a point with six decimals; then come two
    // commas, the 11 characters of -2147483648 and the line feed, 648 in all.
    EXPECT_EQ(length, 2 * (1 + 309 + 7) + 2 + 11 + 1);
}

// The line in its file form, from the usual forms or the general ones,
// against the general line with CR LF for its line feed: points of every
// kind (usual, a coordinate that rounds to 1000, a half, NaN, huge
// altitudes) and a spread around the edges of the usual ones.
TEST(FormatKmlPointLine, MatchesTheGeneralLineWithCrLf) {
    // Returns whether the lines agree, so that the loops can stop at the first difference instead
    // of reporting thousands.
    const auto check = [](double longitude, double latitude, std::int32_t altitude) {
        char general[MaxKmlPointLength];
        std::string expected(general, FormatKmlPoint(general, longitude, latitude, altitude));
        // The general line ends in a line feed; it is overwritten with the carriage return and a
        // new line feed is added behind it.
        expected.back() = '\r';
        expected += '\n';
        char line[MaxKmlPointLineLength];
        const std::string written(line, FormatKmlPointLine(line, longitude, latitude, altitude));
        EXPECT_EQ(written, expected) << longitude << " " << latitude << " " << altitude;
        return written == expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> coordinates = {0.0,
                                             -0.0,
                                             0.0078125,
                                             -0.0234375,
                                             8.504166666666666,
                                             -122.084,
                                             179.9999995,
                                             999.999999,
                                             999.9999995,
                                             -1000.0,
                                             4294967296.0,
                                             1e300,
                                             nan,
                                             std::numeric_limits<double>::infinity()};
    // Mostly values on both sides of a change in the number of digits, where grouping by thousands
    // could go wrong, and the two ends of the type. With 14 longitudes and 14 latitudes this gives
    // 2,156 points.
    const std::vector<std::int32_t> altitudes = {0,
                                                 -1,
                                                 999,
                                                 1000,
                                                 -1000,
                                                 999999,
                                                 -999999,
                                                 1000000,
                                                 -1000000,
                                                 std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()};
    for (const double longitude : coordinates) {
        for (const double latitude : coordinates) {
            for (const std::int32_t altitude : altitudes) {
                if (!check(longitude, latitude, altitude)) {
                    return;
                }
            }
        }
    }
    // A fixed start and unsigned arithmetic, which wraps modulo 2^64, give the same points on
    // every run and platform.
    std::uint64_t state = 12;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Leaves 53 bits, as many as a double holds exactly, so that scaling by 2^-53 gives an
        // even spread from 0 to just below 1.
        return state >> 11;
    };
    for (int i = 0; i < 100000; ++i) {
        // Spans -1005 to 1005, so that some longitudes pass 1000 in size; the latitudes stay
        // within 90.5 of zero.
        const double longitude = (static_cast<double>(next()) * 0x1.0p-53 - 0.5) * 2010.0;
        const double latitude = (static_cast<double>(next()) * 0x1.0p-53 - 0.5) * 181.0;
        // The remainder must become signed before the subtraction, or values under 1,100,000 would
        // wrap around. The result runs from -1,100,000 to 1,100,000.
        const auto altitude = static_cast<std::int32_t>(static_cast<std::int64_t>(next() % 2200001) - 1100000);
        if (!check(longitude, latitude, altitude)) {
            return;
        }
    }
}

std::string WriteDocument(std::string_view description, TAltitudeSource source,
                          const std::vector<std::tuple<double, double, std::int32_t>>& points) {
    // The folder is declared before the stream and so outlives it. The file is read into the
    // returned string before either is destroyed.
    TTempFolder folder;
    TOutputStream stream;
    EXPECT_TRUE(stream.Open(folder / "track.kml"));
    WriteKmlHeader(stream, description, source);
    for (const auto& [longitude, latitude, altitude] : points) {
        WriteKmlPoint(stream, longitude, latitude, altitude);
    }
    WriteKmlFooter(stream);
    EXPECT_TRUE(stream.Commit());
    return ReadBytes(folder / "track.kml");
}

// A double's bits, so that -0.0 and 0.0 differ.
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A coordinate must equal what a reader of the file gets, not what was computed: 0.0078125 is
// printed as 0.007812, so the value expected is the double nearest to 0.007812.
TEST(WrittenCoordinate, IsWhatTheDocumentsTextReadsAs) {
    // Exact halves, values on either side of 2^33, and random values of every
    // magnitude a track can give and beyond, each against a correct reader of
    // the printed text.
    std::vector<double> values = {0.0078125,
                                  -0.0078125,
                                  0.0234375,
                                  179.9999995,
                                  8.504166666666666,
                                  -47.50833333333333,
                                  0.0001,
                                  2147483648.65,
                                  8589934591.9999995,
                                  8589934592.0,
                                  8589934592.000001,
                                  -8589934593.5,
                                  123456789012.345678,
                                  1e20,
                                  -1e300};
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 200000; ++i) {
        // Exponents from -14 to 33 with a factor from 1 up to 2 give sizes from about 0.00006 to
        // just below 2^34, on both sides of 2^33.
        const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 48) - 14);
        const double value = magnitude * std::uniform_real_distribution<double>(1.0, 2.0)(random);
        values.push_back(random() % 2 ? value : -value);
        // Whole millionths and exact halves between them.
        const double millionths = static_cast<double>(random() % 400'000'000'000ull);
        // The sum is exact, since 4e11 is far below 2^53, but the division rounds. The value can
        // therefore lie a hair to either side of the half, where a shortcut in rounding is most
        // easily wrong.
        values.push_back((millionths + (random() % 2 ? 0.5 : 0.0)) / 1e6);
    }
    for (const double value : values) {
        // One character more than the longest number, for the NUL that strtod needs; it is put at
        // the end pointer which the formatter returns.
        char text[MaxSixDecimalLength + 1];
        *FormatSixDecimals(text, value) = '\0';
        const double expected = std::strtod(text, nullptr);
        // Compares bits because == would take -0.0 for 0.0, and stops at the first mismatch.
        ASSERT_EQ(Bits(WrittenCoordinate(value)), Bits(expected)) << text << " from " << value;
    }
}

TEST(KmlDocument, EmptyTrackHasHeaderAndFooterOnly) {
    const std::string document = WriteDocument("Flight", asBarometer, {});
    EXPECT_EQ(document, ExpectedKmlDocument("Flight", "absolute", ""));
    // Checks the ending against a literal as well, without help from the expected document: six
    // characters of the tag and CR LF make eight.
    EXPECT_EQ(document.substr(document.size() - 8), "</kml>\r\n");
}

TEST(KmlDocument, AltitudeModeFollowsTheSource) {
    struct TCase {
        TAltitudeSource Source;
        const char* Mode;
    };
    // The last row casts a number that is none of the three named sources; it must fall back to
    // "absolute".
    for (const TCase& c :
         {TCase{asBarometer, "absolute"}, TCase{asGps, "absolute"}, TCase{asClampToGround, "clampToGround"},
          TCase{static_cast<TAltitudeSource>(7), "absolute"}}) {
        SCOPED_TRACE(c.Mode);
        EXPECT_EQ(WriteDocument("x", c.Source, {{-122.084, 37.422, 12}}),
                  ExpectedKmlDocument("x", c.Mode, "-122.084000,37.422000,12\r\n"));
    }
}

TEST(KmlDocument, DescriptionIsCharacterData) {
    struct TCase {
        std::string Description;
        std::string NameLine;  // as it stands between <name> and </name> in the file
    };
    // Each line feed becomes CR LF whatever stands before it, so CR LF turns into CR CR LF.
    // Control characters other than tab and line ends are dropped, while \x7F stays. Of ill-formed
    // bytes, E2 82 is a valid beginning cut short and gives one U+FFFD, but ED A0 80 gives three,
    // as A0 may not follow ED. Some literals are split because a hex escape would otherwise take
    // in the letter after it.
    const std::vector<TCase> cases = {
        {"Lake & hills", "Lake &amp; hills"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"\r\n", "\r\r\n"},
        {"Lake\r\nhills", "Lake\r\r\nhills"},
        {"  spaced\t ", "  spaced\t "},
        {"Zürich \xE2\x86\x92 Chur", "Zürich \xE2\x86\x92 Chur"},
        {std::string("a\0b\x01\x1B\x1F"
                     "c\x7F",
                     8),
         "abc\x7F"},
        {"&amp;", "&amp;amp;"},
        {"a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF"
         "c",
         "abc"},  // U+FFFE and U+FFFF: not XML characters
        {"\xEF\xBF\xBD\xEF\xBF\xBC\xEF\xBE\xBF",
         "\xEF\xBF\xBD\xEF\xBF\xBC\xEF\xBE\xBF"},  // U+FFFD, U+FFFC, U+FFBF stay
        // Ill-formed UTF-8: each maximal subpart becomes one U+FFFD.
        {"Vol \xE9t\xE9\r\n", "Vol \xEF\xBF\xBDt\xEF\xBF\xBD\r\r\n"},
        {"a\xC3", "a\xEF\xBF\xBD"},
        {"\xE2\x82<\xF0\x9F\x98", "\xEF\xBF\xBD&lt;\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                    // a surrogate
        {"\xC0\xA6", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                    // an overlong '&'
        {"\xF4\x90\x80\x80z", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},  // past U+10FFFF
        {std::string("\xFF\xFE"
                     "a\0b\0",
                     6),
         "\xEF\xBF\xBD\xEF\xBF\xBD"
         "ab"},                                                            // UTF-16 read as bytes
        {"\xEF\xBF\xBE\xEF\xBF", "\xEF\xBF\xBD"},                          // U+FFFE dropped, then a cut sequence
        {"\xF0\x9F\x98\x80\xEF\xBB\xBF", "\xF0\x9F\x98\x80\xEF\xBB\xBF"},  // beyond the BMP; U+FEFF is a character
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.NameLine);
        const std::string document = WriteDocument(c.Description, asBarometer, {});
        // The indentation and both tags are part of the search, so extra characters at either end
        // of the name are found too.
        EXPECT_NE(document.find("         <name>" + c.NameLine + "</name>\r\n"), std::string::npos);
        // The frame with an empty name plus the escaped name must account for every byte, so the
        // description cannot have added anything elsewhere.
        EXPECT_EQ(document.size(), ExpectedKmlDocument("", "absolute", "").size() + c.NameLine.size());
    }
}

}  // namespace
