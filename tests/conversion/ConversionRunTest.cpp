#include "ConversionFixture.h"
#include "FileFaults.h"
#include "LogLineFields.h"
#include "LogTestLines.h"
#include "RunOutcomes.h"
#ifndef _WIN32
#include "UnprivilegedRun.h"
#endif
#include "UnitConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <future>

namespace fs = std::filesystem;

namespace {

using ConversionRunTest = TConversionFixture;

std::string Zeros(std::size_t count) { return std::string(count, '0'); }

// The record make(zeros) gives when it is asked for just enough leading zeros
// to move the line's first blank to byte `at`.
template <class TMake>
std::string WithFirstBlankAt(std::size_t at, TMake make) {
    // The unpadded record shows where its first blank lies, and the difference is the number of
    // zeros still needed. So make(n) must put exactly n more bytes before that blank. The target
    // must not lie before the unpadded position, because the unsigned difference would wrap to a
    // huge count.
    const std::size_t unpadded = make(0).find_first_of(" \t");
    const std::string record = make(at - unpadded);
    EXPECT_EQ(record.find_first_of(" \t"), at) << record;
    // With its line feed the record must still fit into one piece of the line buffer. A longer one
    // would be split, and the case would test the splitting instead of the late blank.
    EXPECT_LE(record.size(), LineBufferSize - 1) << record;
    return record;
}

// Having nothing to read is no failure: the run completes and writes the document's frame around
// an empty list of points.
TEST_F(ConversionRunTest, NoInputsGiveAnEmptyTrack) {
    const TRun run = Run();
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected(""));
}

TEST_F(ConversionRunTest, RecordWithBlanksGivesOnePoint) {
    Settings.InputFiles = {Log("a.csv", Header() + "1,2,3,4,5 00,6,7,8,9,10,4730.5000, N ,00830.2500,E,14,15,1620\n")};
    const TRun run = Run();
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected("8.504167,47.508333,500\n"));
}

TEST_F(ConversionRunTest, JudgesEachRecord) {
    struct TCase {
        std::string Name;
        std::string Record;
        std::string Point;  // empty: skipped
    };
    // 25 fields: the run reads the first 17, whatever follows them.
    std::string twentyFive = Record("7", "4730.5", "N", "830.25", "E", "8");
    twentyFive.insert(twentyFive.size() - 1, ",a,b,c,d,e,f,g,h");
    // 16 fields and a comma, then blanks (and tabs) to 255 characters: the
    // line read ends in them, and a tail of blanks is no field.
    std::string blankTail = "20260612,101500,A,7,500,1,2,3,4,5,4730.5,N,830.25,E,12.5,270,";
    blankTail.resize(255, ' ');
    std::string mixedTail = blankTail;
    for (std::size_t i = mixedTail.size() - 1; mixedTail[i] == ' '; i -= 2) {
        mixedTail[i] = '\t';
    }
    std::vector<TCase> cases = {
        {"north east", Record("500", "4730.5", "N", "830.25", "E", "600"), "8.504167,47.508333,500\n"},
        {"south west", Record("500", "3345.12", "S", "15112.3", "W", "600"), "-151.205000,-33.752000,500\n"},
        {"letters count by first character", Record("1", "4730.5", "North", "830.25", "East", "2"),
         "8.504167,47.508333,1\n"},
        {"small n", Record("500", "4730.5", "n", "830.25", "E", "600"), ""},
        {"small w", Record("500", "4730.5", "N", "830.25", "w", "600"), ""},
        {"empty letter", Record("500", "4730.5", "", "830.25", "E", "600"), ""},
        {"near the equator", Record("500", "0.006", "N", "830.25", "E", "600"), ""},
        {"just off the equator", Record("500", "0.0061", "N", "830.25", "E", "600"), "8.504167,0.000102,500\n"},
        {"near the prime meridian", Record("500", "4730.5", "N", "0.005", "W", "600"), ""},
        {"negative latitude", Record("500", "-4730.5", "S", "830.25", "E", "600"), ""},
        {"latitude not a number", Record("500", "abc", "N", "830.25", "E", "600"), ""},
        {"empty longitude", Record("500", "4730.5", "N", "", "E", "600"), ""},
        {"infinite latitude", Record("500", "+INF", "N", "830.25", "E", "600"), ""},
        {"NaN longitude", Record("500", "4730.5", "N", "-NAN", "E", "600"), ""},
        {"hundreds beyond 32 bits", Record("500", "4730.5", "N", "300000000000", "E", "600"), ""},
        {"hundreds at the 32-bit limit", Record("500", "214748364799", "N", "830.25", "E", "600"),
         "8.504167,2147483648.650000,500\n"},
        {"16 fields", "a,b,c,d,500,f,g,h,i,j,4730.5,N,830.25,E,k,l\n", ""},
        {"13 fields", "a,b,c,d,500,f,g,h,i,j,4730.5,N,830.25\n", ""},
        {"blank line", "\n", ""},
        {"altitude text not a number", Record("high", "4730.5", "N", "830.25", "E", "600"), "8.504167,47.508333,0\n"},
        {"twenty fields and more", twentyFive, "8.504167,47.508333,7\n"},
        {"blank tail after 16 fields", blankTail + "\n", ""},
        {"blank and tab tail after 16 fields", mixedTail + "\n", ""},
    };
    // Records whose only blanks come late in the line, past the first 64
    // bytes and further: the coordinates are padded with leading zeros.
    for (const std::size_t at : {64u, 127u, 128u, 192u, 200u}) {
        const std::string where = " at byte " + std::to_string(at);
        cases.push_back({"blank before the longitude letter" + where,
                         WithFirstBlankAt(at,
                                          [](std::size_t n) {
                                              return Record("500", Zeros(n / 2) + "4730.5", "N",
                                                            Zeros(n - n / 2) + "830.25", " E", "6");
                                          }),
                         "8.504167,47.508333,500\n"});
        cases.push_back({"blank inside the longitude" + where,
                         WithFirstBlankAt(at,
                                          [](std::size_t n) {
                                              return Record("500", Zeros(n / 2) + "4730.5", "N",
                                                            Zeros(n - n / 2) + "830.2 5", "W", "6");
                                          }),
                         "-8.504167,47.508333,500\n"});
        cases.push_back(
            {"tab inside the latitude" + where,
             WithFirstBlankAt(
                 at, [](std::size_t n) { return Record("500", Zeros(n) + "4730.\t5", "S", "830.25", "E", "6"); }),
             "8.504167,-47.508333,500\n"});
        cases.push_back(
            {"blanks inside the altitude" + where,
             WithFirstBlankAt(
                 at, [](std::size_t n) { return Record(Zeros(n) + "5 0\t0", "4730.5", "N", "830.25", "E", "6"); }),
             "8.504167,47.508333,500\n"});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings.InputFiles = {Log("a.csv", Header() + c.Record)};
        const TRun run = Run();
        ExpectComplete(run.Outcome);
        EXPECT_EQ(run.Document, Expected(c.Point));
    }
}

// Plain decimals take their whole degrees from the digits before the point;
// next to whole hundreds, with up to 7 digits either side, that must give the
// degrees DegMinToDegrees finds from the value read.
TEST_F(ConversionRunTest, PositionsNextToWholeHundreds) {
    // One file holds all 14 x 8 = 112 records, so a point that is missing, extra or out of place
    // shows in a single comparison.
    std::string records;
    std::string points;
    for (const char* whole : {"0", "99", "100", "199", "200", "4799", "4800", "9999", "10000", "999999", "1000000",
                              "9999899", "9999900", "9999999"}) {
        for (const char* fraction : {"", ".", ".0", ".5", ".0000001", ".9999999", ".999999", ".0000000"}) {
            // Around a whole hundred a small slip shows as a large jump. 4799.9999999 is 47
            // degrees and almost 100 minutes, so 48.666667, while 4800 is 48.000000. Rounding the
            // digits up before the degrees are split off would turn the first into the second.
            const std::string text = std::string(whole) + fraction;
            records += Record("500", text, "N", text, "E", "600");
            const double degrees = DegMinToDegrees(std::strtod(text.c_str(), nullptr));
            // The same lower bound as in the run decides which records give a point. Of those
            // starting with "0", the fractions .5, .9999999 and .999999 pass, and the other five
            // stay below it.
            if (degrees > 0.0001) {
                char point[128];
                std::snprintf(point, sizeof point, "%.6f,%.6f,500\n", degrees, degrees);
                points += point;
            }
        }
    }
    Settings.InputFiles = {Log("a.csv", Header() + records)};
    const TRun run = Run();
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected(points));
}

TEST_F(ConversionRunTest, AltitudeSourceFeetAndOffset) {
    struct TCase {
        const char* Name;
        TAltitudeSource Source;
        bool ForceFeet;
        std::int32_t Offset;
        std::string Header;
        const char* Altitude;
        const char* Mode;
    };
    const std::string metres = Header();
    const std::string feet = Header("PressAltF", "GpsAltF");
    const std::vector<TCase> cases = {
        {"barometer", asBarometer, false, 0, metres, "1000", "absolute"},
        {"gps", asGps, false, 0, metres, "3281", "absolute"},
        {"gps in feet", asGps, true, 0, metres, "1000", "absolute"},
        {"clamp uses the barometer", asClampToGround, false, 0, metres, "1000", "clampToGround"},
        {"unknown source behaves like barometer", static_cast<TAltitudeSource>(9), false, 0, metres, "1000",
         "absolute"},
        {"forced feet", asBarometer, true, 0, metres, "305", "absolute"},
        {"feet header", asBarometer, false, 0, feet, "305", "absolute"},
        {"feet header, gps", asGps, false, 0, Header("PressAltM", "GpsAltF", "Hdop"), "1000", "absolute"},
        {"gps column last keeps its line feed", asGps, false, 0, feet, "3281", "absolute"},
        {"gps unit is field 16", asGps, false, 0, Header("PressAltF", "GpsAltM"), "3281", "absolute"},
        {"offset", asBarometer, false, -20, metres, "980", "absolute"},
        {"offset after feet", asClampToGround, false, -20, feet, "285", "clampToGround"},
        {"offset wraps", asBarometer, false, std::numeric_limits<std::int32_t>::max(), metres, "-2147482649",
         "absolute"},
        {"blank after F is not feet", asBarometer, false, 0, Header("PressAltF "), "1000", "absolute"},
        {"small f is not feet", asBarometer, false, 0, Header("PressAltf"), "1000", "absolute"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings.AltitudeSource = c.Source;
        Settings.ForceFeet = c.ForceFeet;
        Settings.ZOffset = c.Offset;
        Settings.InputFiles = {Log("a.csv", c.Header + Record("1000", "4730.5", "N", "830.25", "E", "3281"))};
        const TRun run = Run();
        ExpectComplete(run.Outcome);
        EXPECT_EQ(run.Document, Expected(std::string("8.504167,47.508333,") + c.Altitude + "\n", c.Mode));
    }
}

TEST_F(ConversionRunTest, UnitLetterIsTheLastCharacterOfTheColumn) {
    struct TCase {
        const char* Name;
        std::string Header;
        const char* Altitude;
    };
    // The unit comes from the last character of header field 4, blanks and line feed included.
    // "AltF" followed by a comma ends in F and turns 1000 into 305; as the last column it ends in
    // the line feed and stays in metres. A header too short to have the field, or with nothing in
    // it, means metres as well.
    const std::vector<TCase> cases = {
        {"F followed by more fields", "a,b,c,d,AltF,e\n", "305"},
        {"F as the last field keeps its line feed", "a,b,c,d,AltF\n", "1000"},
        {"empty column", "a,b,c,d,,e\n", "1000"},
        {"no unit column", "a,b,c\n", "1000"},
        {"blank inside the header is kept", "a,b,c,d,Alt F,e\n", "305"},
        {"no header line at all", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string record = Record("1000", "4730.5", "N", "830.25", "E", "1");
        // The first line of a file is taken as its header whatever it holds. A record written
        // without one would be used up as the header, so this case leaves the file empty and
        // expects no point.
        Settings.InputFiles = {Log("a.csv", c.Header.empty() ? "" : c.Header + record)};
        const TRun run = Run();
        ExpectComplete(run.Outcome);
        EXPECT_EQ(run.Document, Expected(*c.Altitude ? std::string("8.504167,47.508333,") + c.Altitude + "\n" : ""));
    }
}

// The unit belongs to the file whose header gives it. If it carried over, the second record would
// come out as 305 instead of 1000.
TEST_F(ConversionRunTest, FeetFileThenMetreFile) {
    const std::string record = Record("1000", "4730.5", "N", "830.25", "E", "1");
    Settings.InputFiles = {Log("feet.csv", Header("AltF") + record), Log("metres.csv", Header("AltM") + record)};
    const TRun run = Run();
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected("8.504167,47.508333,305\n8.504167,47.508333,1000\n"));
}

TEST_F(ConversionRunTest, AltitudeCarriesOverButIsNeverInvented) {
    // An empty field 4 keeps the barometric altitude of an earlier record. The
    // last field always holds at least the line feed, which reads as 0.
    Settings.InputFiles = {
        Log("a.csv", Header() + Record("", "4730.5", "N", "830.25", "E", "1") +  // no altitude yet: skipped
                         Record("250", "", "N", "830.25", "E", "1") +            // no position, but sets 250
                         Record("", "4731", "N", "830.25", "E", "1") +           // 250 carried over
                         Record("999", "4732", "n", "830.25", "E", "1")),        // fails the letters: no update
        Log("b.csv", Header() + Record("", "4733", "N", "830.25", "E", "1")),    // carried across files
    };
    TRun run = Run();
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected("8.504167,47.516667,250\n8.504167,47.550000,250\n"));

    // GPS altitudes in the last field, which goes on with the line end, and
    // in a field of its own; with either line end.
    Settings.AltitudeSource = asGps;
    const std::string records =
        Record("1", "4730.5", "N", "830.25", "E", "") + "1,2,3,4,5,6,7,8,9,10,4731,N,830.25,E,14,15,,17\n" +
        Record("1", "4732", "N", "830.25", "E", "-") + Record("1", "4733", "N", "830.25", "E", "12abc") +
        Record("1", "4734", "N", "830.25", "E", "+997") + Record("1", "4735", "N", "830.25", "E", "-0000004") +
        "1,2,3,4,5,6,7,8,9,10,4736,N,830.25,E,14,15,,17\n";
    for (const bool crLf : {false, true}) {
        SCOPED_TRACE(crLf ? "CR LF" : "LF");
        Settings.InputFiles = {Log("a.csv", crLf ? WithCrLf(Header() + records) : Header() + records)};
        run = Run();
        ExpectComplete(run.Outcome);
        EXPECT_EQ(run.Document, Expected("8.504167,47.508333,0\n8.504167,47.516667,0\n8.504167,47.533333,0\n"
                                         "8.504167,47.550000,12\n8.504167,47.566667,997\n8.504167,47.583333,-4\n"
                                         "8.504167,47.600000,-4\n"));
    }
}

TEST_F(ConversionRunTest, LineEndingsAndEndOfFileMarker) {
    const std::string records =
        Record("500", "4730.5", "N", "830.25", "E", "1") + Record("510", "4731.5", "N", "830.5", "E", "1");
    const std::string twoPoints = "8.504167,47.508333,500\n8.508333,47.525000,510\n";
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string Points;
    };
    const std::vector<TCase> cases = {
        {"LF", Header() + records, twoPoints},
        {"CR LF", WithCrLf(Header() + records), twoPoints},
        {"Ctrl-Z between records",
         Header() + Record("500", "4730.5", "N", "830.25", "E", "1") + "\x1A" +
             Record("510", "4731.5", "N", "830.5", "E", "1"),
         "8.504167,47.508333,500\n"},
        {"lone CR: one long line read in pieces",
         [&] {
             std::string bytes = Header() + records;
             for (char& c : bytes) {
                 if (c == '\n') {
                     c = '\r';
                 }
             }
             return bytes;
         }(),
         ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings.InputFiles = {Log("a.csv", c.Bytes)};
        const TRun run = Run();
        ExpectComplete(run.Outcome);
        EXPECT_EQ(run.Document, Expected(c.Points));
    }
}

TEST_F(ConversionRunTest, LongLinesAreJudgedInPieces) {
    // A header of 300 characters: its 46-character tail is the first record.
    const std::string tail = "1,2,3,4,700,5,6,7,8,9,4730.5,N,830.25,E,1,2,3\n";
    // The 46 characters of the tail include its line feed, so 300 - 46 + 1 = 255 letters stand
    // before it. They fill the first piece exactly, which is used up as the header, and the next
    // piece starts at the tail's first field.
    const std::string longHeader = std::string(300 - tail.size() + 1, 'h') + tail;
    // A record padded to 255 characters before its line feed: the line feed
    // alone follows as a piece of its own, a one-field line that is skipped.
    std::string record = Record("800", "4730.5", "N", "830.25", "E", "1");
    // The zeros lengthen the last field, which a barometer run does not use for its altitude, so
    // the record still gives 800. With the line feed it is 256 bytes long, one more than a piece
    // holds.
    record.insert(record.size() - 1, std::string(255 - record.size() + 1, '0'));
    ASSERT_EQ(record.size(), 256u);
    Settings.InputFiles = {Log("a.csv", longHeader + record)};
    const TRun run = Run();
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected("8.504167,47.508333,700\n8.504167,47.508333,800\n"));
}

TEST_F(ConversionRunTest, CountsTheRecordsReadAndThePointsWritten) {
    const std::string point = Record("500", "4730.5", "N", "830.25", "E", "1");
    const std::string noFix = Record("500", "", "N", "830.25", "E", "1");
    const std::string voidFix = Record("500", "0000.0000", "N", "0000.0000", "E", "1");
    // A header of 301 characters leaves its last 46 as the first record, and
    // a record of 300 characters is read as two pieces, the second no point.
    const std::string longHeader = std::string(255, 'h') + "1,2,3,4,700,5,6,7,8,9,4730.5,N,830.25,E,1,2,3\n";
    std::string longRecord = point;
    longRecord.insert(longRecord.size() - 1, std::string(300 - longRecord.size(), '0'));
    struct TInputCase {
        std::string Bytes;
        TInputMade Made;
    };
    struct TCase {
        const char* Name;
        std::vector<TInputCase> Inputs;
    };
    const std::vector<TCase> cases = {
        {"no inputs", {}},
        {"an empty file", {{"", {0, 0}}}},
        {"a header alone", {{Header(), {0, 0}}}},
        {"a header without its line feed", {{Header().substr(0, Header().size() - 1), {0, 0}}}},
        {"one record", {{Header() + point, {1, 1}}}},
        {"a last record without its line feed", {{Header() + point + point.substr(0, point.size() - 1), {2, 2}}}},
        {"blank lines count as records", {{Header() + "\n" + point + "\n\n", {4, 1}}}},
        {"records without a position fix", {{Header() + noFix + voidFix + point + noFix, {4, 1}}}},
        {"records before any altitude", {{Header() + Record("", "4730.5", "N", "830.25", "E", "1") + point, {2, 1}}}},
        {"CR LF", {{WithCrLf(Header() + point + noFix + point), {3, 2}}}},
        {"nothing after a Ctrl-Z", {{Header() + point + "\x1A" + point + point, {1, 1}}}},
        {"long lines in pieces", {{longHeader + longRecord, {3, 2}}}},
        {"two inputs", {{Header() + point + point + noFix, {3, 2}}, {Header() + "\n" + point, {2, 1}}}},
        {"an input with no point between two",
         {{Header() + point, {1, 1}}, {Header() + noFix + "\n", {2, 0}}, {Header() + point + point, {2, 2}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings.InputFiles.clear();
        std::vector<TInputMade> expected;
        TInputMade total;
        for (const TInputCase& input : c.Inputs) {
            Settings.InputFiles.push_back(Log("log" + std::to_string(expected.size()) + ".csv", input.Bytes));
            expected.push_back(input.Made);
            total.Records += input.Made.Records;
            total.TrackPoints += input.Made.TrackPoints;
        }
        const TRun run = Run();
        ExpectComplete(run.Outcome);
        ASSERT_EQ(run.Outcome.InputsMade.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("input " + std::to_string(i));
            EXPECT_EQ(run.Outcome.InputsMade[i].Records, expected[i].Records);
            EXPECT_EQ(run.Outcome.InputsMade[i].TrackPoints, expected[i].TrackPoints);
        }
        EXPECT_EQ(TotalMade(run.Outcome).Records, total.Records);
        EXPECT_EQ(TotalMade(run.Outcome).TrackPoints, total.TrackPoints);
        // The points counted are the document's coordinate lines.
        const std::size_t begin = run.Document.find("<coordinates>\r\n") + 15;
        const std::size_t end = run.Document.find("            </coordinates>");
        ASSERT_LE(begin, end);
        EXPECT_EQ(static_cast<std::uint64_t>(std::count(run.Document.begin() + static_cast<std::ptrdiff_t>(begin),
                                                        run.Document.begin() + static_cast<std::ptrdiff_t>(end), '\n')),
                  total.TrackPoints);
    }
}

TEST_F(ConversionRunTest, StoppedRunCountsTheInputsItRead) {
    const std::string point = Record("500", "4730.5", "N", "830.25", "E", "1");
    const fs::path first = Log("first.csv", Header() + point + point + "\n");
    const fs::path second = Log("second.csv", Header() + point);
    struct TCase {
        const char* Name;
        std::vector<fs::path> Inputs;
        fs::path Output;
        std::vector<std::uint64_t> Records;  // of each input counted; every record here but the blank line a point
        TOutcomeKind Kind;
        fs::path Named;
    };
    const fs::path missing = Folder / "missing.csv";
    const fs::path unopened = Folder / "missing" / "track.kml";
    const std::vector<TCase> cases = {
        {"output that cannot be opened", {first, second}, unopened, {}, TOutcomeKind::OutputNotOpened, unopened},
        {"the first input missing", {missing, first}, Folder / "track.kml", {}, TOutcomeKind::InputNotOpened, missing},
        {"the second input missing",
         {first, missing, second},
         Folder / "track.kml",
         {3},
         TOutcomeKind::InputNotOpened,
         missing},
        {"the third input missing",
         {first, second, missing},
         Folder / "track.kml",
         {3, 1},
         TOutcomeKind::InputNotOpened,
         missing},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings.InputFiles = c.Inputs;
        Settings.OutputFile = c.Output;
        const TConversionOutcome outcome = RunConversion(Settings);
        ExpectFailure(outcome, c.Kind, c.Named);
        ASSERT_EQ(outcome.InputsMade.size(), c.Records.size());
        for (std::size_t i = 0; i < c.Records.size(); ++i) {
            EXPECT_EQ(outcome.InputsMade[i].Records, c.Records[i]);
            EXPECT_EQ(outcome.InputsMade[i].TrackPoints, i == 0 ? 2u : 1u);
        }
    }
}

TEST_F(ConversionRunTest, OutputThatCannotBeOpened) {
    for (const fs::path& output : {fs::path(), Folder / "missing" / "track.kml", Folder.Path()}) {
        SCOPED_TRACE(output.string());
        Settings.OutputFile = output;
        Settings.InputFiles = {Folder / "never read.csv"};
        ExpectFailure(RunConversion(Settings), TOutcomeKind::OutputNotOpened, output);
        EXPECT_EQ(Folder.CountEntries(), 0u);
    }
}

TEST_F(ConversionRunTest, FailingInputLeavesTheOutputAsItWas) {
    const fs::path good = Log("good.csv", Header() + Record("500", "4730.5", "N", "830.25", "E", "1"));
    const std::string longName = std::string(300 - (Folder.Path().string().size() + 1), 'x');
    struct TCase {
        const char* Name;
        fs::path Input;
        bool OldOutput;
    };
    const std::vector<TCase> cases = {
        {"missing second input", Folder / "missing.csv", true},
        {"missing second input, no old output", Folder / "missing.csv", false},
        {"a folder as input", Folder.Path(), true},
        {"a path of 300 characters", Folder / longName, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.OldOutput) {
            WriteBytes(Settings.OutputFile, "previous document");
        } else {
            fs::remove(Settings.OutputFile);
        }
        Settings.InputFiles = {good, c.Input, good};
        const TRun run = Run();
        ExpectFailure(run.Outcome, TOutcomeKind::InputNotOpened, c.Input);
        EXPECT_EQ(run.Document, c.OldOutput ? "previous document" : "");
        EXPECT_EQ(fs::exists(Settings.OutputFile), c.OldOutput);
        EXPECT_EQ(Folder.CountEntries(), c.OldOutput ? 2u : 1u);
    }
    EXPECT_EQ((Folder / longName).string().size(), 300u);
}

// A path as UTF-8 bytes, as the window's messages carry it.
std::string Utf8(const fs::path& path) {
    // A u8string holds char8_t in C++20 and cannot be assigned to a std::string, so the bytes are
    // copied one by one. path.string() would not do here, because on Windows it converts to the
    // system's code page.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TEST_F(ConversionRunTest, NonAsciiFileNames) {
    const fs::path input = Folder.Path() / fs::path(u8"Z\u00FCrich-Flug.csv");
    WriteBytes(input, Header() + Record("500", "4730.5", "N", "830.25", "E", "1"));
    Settings.OutputFile = Folder.Path() / fs::path(u8"Z\u00FCrich-Flug.kml");
    Settings.InputFiles = {input};
    const TRun run = Run();
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected("8.504167,47.508333,500\n"));

    // The names on disk are exactly these characters, not a re-encoding.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder.Path())) {
        names.push_back(Utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Z\xC3\xBCrich-Flug.csv", "Z\xC3\xBCrich-Flug.kml"}));

    // A missing input is named, and the output keeps its content.
    const fs::path missing = Folder.Path() / fs::path(u8"R\u00FCckflug.csv");
    Settings.InputFiles = {input, missing};
    const TRun failed = Run();
    ExpectFailure(failed.Outcome, TOutcomeKind::InputNotOpened, missing);
    EXPECT_EQ(failed.Document, run.Document);
    EXPECT_EQ(Folder.CountEntries(), 2u);
}

TEST_F(ConversionRunTest, EachKindOfOutcomeGivesTheWindowItsMessage) {
    // The window shows text, caption and warning as the run gives them: each
    // kind its own words, its path in UTF-8 as the settings gave it.
    const fs::path log = Folder.Path() / fs::path(u8"Z\u00FCrich-Flug.csv");
    WriteBytes(log, Header() + Record("500", "4730.5", "N", "830.25", "E", "1"));
    const fs::path output = Folder.Path() / fs::path(u8"Z\u00FCrich-Flug.kml");
    const fs::path missingLog = Folder.Path() / fs::path(u8"R\u00FCckflug.csv");
    const fs::path unopened = Folder.Path() / fs::path(u8"Fl\u00FCge") / "track.kml";
    const std::string folder = Utf8(Folder.Path() / "");
    struct TCase {
        const char* Name;
        fs::path Input;
        fs::path Output;
        std::optional<std::uint64_t> ReadErrorAfter;
        std::optional<std::uint64_t> WriteErrorAfter;
        TOutcomeKind Kind;
        std::string Text;
        std::string Caption;
        bool Warning;
    };
    const std::vector<TCase> cases = {
        {"complete", log, output, {}, {}, TOutcomeKind::Complete, "Conversion Complete", "Altrova", false},
        {"output is an input",
         log,
         log,
         {},
         {},
         TOutcomeKind::OutputIsAnInput,
         "Unable to write " + folder + "Z\xC3\xBCrich-Flug.csv: it is also an input",
         "Altrova Error",
         true},
        {"output not opened",
         log,
         unopened,
         {},
         {},
         TOutcomeKind::OutputNotOpened,
         "Unable to open " + Utf8(unopened),
         "Altrova Error",
         true},
        {"input not opened",
         missingLog,
         output,
         {},
         {},
         TOutcomeKind::InputNotOpened,
         "Unable to open " + folder +
             "R\xC3\xBC"
             "ckflug.csv",
         "Altrova Error",
         true},
        {"read failed",
         log,
         output,
         10,
         {},
         TOutcomeKind::ReadFailed,
         "Unable to read " + folder + "Z\xC3\xBCrich-Flug.csv",
         "Altrova Error",
         true},
        {"write failed",
         log,
         output,
         {},
         10,
         TOutcomeKind::WriteFailed,
         "Unable to write " + folder + "Z\xC3\xBCrich-Flug.kml",
         "Altrova Error",
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings.InputFiles = {c.Input};
        Settings.OutputFile = c.Output;
        TFileFaults faults;
        faults.ReadErrorAfter = c.ReadErrorAfter;
        faults.WriteErrorAfter = c.WriteErrorAfter;
        const TConversionOutcome outcome = RunConversion(Settings);
        EXPECT_EQ(outcome.Kind, c.Kind);
        EXPECT_EQ(outcome.Text, c.Text);
        EXPECT_EQ(outcome.Caption, c.Caption);
        EXPECT_EQ(outcome.Warning, c.Warning);
    }
}

// A run as the owner of the folder and its files, whom permission bits bind:
// when the tests run as root, the unprivileged user nobody, since the
// superuser writes through a read-only file.
TConversionOutcome RunAsFolderOwner(const fs::path& folder, const TConversionSettings& settings) {
#ifdef _WIN32
    static_cast<void>(folder);
    return RunConversion(settings);
#else
    GiveToUnprivilegedUser(folder);
    return RunAsUnprivilegedUser(settings);
#endif
}

TEST_F(ConversionRunTest, ReadOnlyOutputKeepsItsContent) {
    // On Windows this sets the read-only attribute.
    WriteBytes(Settings.OutputFile, "previous document");
    fs::permissions(Settings.OutputFile, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Settings.InputFiles = {Log("a.csv", Header() + Record("500", "4730.5", "N", "830.25", "E", "1"))};
    const TConversionOutcome refused = RunAsFolderOwner(Folder.Path(), Settings);
    ExpectFailure(refused, TOutcomeKind::OutputNotOpened, Settings.OutputFile);
    EXPECT_EQ(ReadBytes(Settings.OutputFile), "previous document");
    EXPECT_EQ(Folder.CountEntries(), 2u);

    // Writable again, the same file is replaced by the same user: the refusal
    // came from the missing write permission alone.
    fs::permissions(Settings.OutputFile, fs::perms::owner_write, fs::perm_options::add);
    ExpectComplete(RunAsFolderOwner(Folder.Path(), Settings));
    EXPECT_EQ(ReadBytes(Settings.OutputFile), Expected("8.504167,47.508333,500\n"));
    EXPECT_EQ(Folder.CountEntries(), 2u);
}

#ifndef __EMSCRIPTEN__
// Makes a locale whose decimal point is a comma the C library's, and puts the
// one before back when it goes. With glibc the locale is compiled with
// localedef from the system's locale sources (Debian's package locales) into
// a folder of its own, which LOCPATH names: no locale need be installed, and
// no system setting changes. Elsewhere it is one the system has (Windows has
// German_Germany.1252 everywhere).
class TCommaLocale {
public:
    explicit TCommaLocale(const fs::path& folder) : Saved(std::setlocale(LC_ALL, nullptr)) {
#ifdef __GLIBC__
        if (const char* path = std::getenv("LOCPATH")) {
            SavedLocalePath = path;
        }
        fs::create_directories(folder);
        const fs::path report = folder / "localedef.txt";
        // -c: a locale made with warnings (there are some in the sources) is
        // still made; whether it works is asked below.
        const std::string command = "localedef -c -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >'" +
                                    report.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        // Named only once made: with LOCPATH set glibc no longer looks into
        // the installed locales' archive.
        if (fs::exists(folder / "de_DE.UTF-8")) {
            setenv("LOCPATH", folder.c_str(), 1);
        }
        Problem = "localedef -i de_DE -f UTF-8 (needs the package locales) ended with " + std::to_string(status) +
                  ": " + ReadBytes(report);
#else
        static_cast<void>(folder);
        Problem = "none of de_DE.UTF-8, de_DE.utf8, German_Germany.1252 is installed";
#endif
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252"}) {
            if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") {
                Name = name;
                return;
            }
        }
    }
    ~TCommaLocale() {
        std::setlocale(LC_ALL, Saved.c_str());
#ifdef __GLIBC__
        if (SavedLocalePath.empty()) {
            unsetenv("LOCPATH");
        } else {
            setenv("LOCPATH", SavedLocalePath.c_str(), 1);
        }
#endif
    }
    TCommaLocale(const TCommaLocale&) = delete;
    TCommaLocale& operator=(const TCommaLocale&) = delete;

    std::string Name;     // empty when no such locale could be made active
    std::string Problem;  // why not, then

private:
    std::string Saved;
    std::string SavedLocalePath;
};

// Windows users commonly have a decimal comma, which the C library's own
// number reading and printing would follow. The second record's coordinates
// have more digits than the quick reading takes, so they go to the general
// reader. (Emscripten's C library reads and prints numbers alike in every
// locale: there is nothing to hold there.)
TEST_F(ConversionRunTest, NumbersDoNotFollowTheLocale) {
    Settings.InputFiles = {
        Log("a.csv", Header() + Record("500", "4730.5", "N", "830.25", "E", "1") +
                         Record("510", "4730.50000000000000000000001", "N", "830.250000000000000000000001", "E", "1"))};
    TRun run;
    {
        const TCommaLocale commaLocale(Folder / "locale");
        ASSERT_FALSE(commaLocale.Name.empty()) << commaLocale.Problem;
        char printed[16];
        std::snprintf(printed, sizeof printed, "%.1f", 0.5);
        ASSERT_STREQ(printed, "0,5") << "in " << commaLocale.Name;
        run = Run();
    }
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected("8.504167,47.508333,500\n8.504167,47.508333,510\n"));
}
#endif

// Inputs are not reduced to distinct files: each place in the list is read in turn, so the same
// point appears twice.
TEST_F(ConversionRunTest, SameInputTwice) {
    const fs::path log = Log("a.csv", Header() + Record("500", "4730.5", "N", "830.25", "E", "1"));
    Settings.InputFiles = {log, log};
    const TRun run = Run();
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected("8.504167,47.508333,500\n8.504167,47.508333,500\n"));
}

// The input block is kept from one file to the next, so past the end of a
// shorter file's data it still holds the longer file's bytes. A last line
// without a line feed, cut where the earlier file's line went on, must end
// where the data ends: cut inside its fields it gives no point, while the
// line the block's stale bytes would complete has all 17; without only its
// line feed it gives its point once.
TEST_F(ConversionRunTest, LastLineEndsWithTheDataNotWithTheBlock) {
    const std::string whole =
        Header() + Record("500", "4730.5", "N", "830.25", "E", "1") + Record("510", "4731.5", "N", "830.5", "E", "1");
    for (const std::size_t cut : {whole.rfind(",270,"), whole.rfind(",E,"), whole.size() - 1}) {
        SCOPED_TRACE(cut);
        Settings.InputFiles = {Log("a.csv", whole), Log("b.csv", whole.substr(0, cut))};
        const TRun run = Run();
        ExpectComplete(run.Outcome);
        const std::string lastPoint = cut == whole.size() - 1 ? "8.508333,47.525000,510\n" : "";
        EXPECT_EQ(run.Document, Expected("8.504167,47.508333,500\n8.508333,47.525000,510\n"
                                         "8.504167,47.508333,500\n" +
                                         lastPoint));
    }
}

TEST_F(ConversionRunTest, OutputThatIsAlsoAnInputIsRefused) {
    // The log may be the user's only copy: whatever name the output is given,
    // the file behind it is compared with each input's, and the run refuses
    // before anything is written. A copy of the log is another file.
    const std::string logBytes = Header() + Record("500", "4730.5", "N", "830.25", "E", "1");
    const fs::path log = Log("log.csv", logBytes);
    const fs::path other = Log("other.csv", logBytes);
    fs::create_directory(Folder / "sub");
    const fs::path copy = Folder / "sub" / "log.csv";
    WriteBytes(copy, logBytes);
    std::error_code error;
    fs::create_hard_link(log, Folder / "hard.csv", error);
    const bool hardLinks = !error;
    fs::create_symlink("log.csv", Folder / "link.csv", error);
    const bool fileLinks = !error;
    fs::create_directory_symlink(Folder.Path(), Folder / "again", error);
    const bool folderLinks = !error;
    struct TCase {
        const char* Name;
        fs::path Output;
        std::vector<fs::path> Inputs;
        bool Refused;
        bool Possible = true;  // false: the system here cannot make such a link
    };
    const std::vector<TCase> cases = {
        {"the same path", log, {log}, true},
        {"the second of two inputs", log, {other, log}, true},
        {"a path through ..", Folder / "sub" / ".." / "log.csv", {log}, true},
        {"a path through .", Folder / "." / "log.csv", {log}, true},
        {"a hard link as output", Folder / "hard.csv", {log}, true, hardLinks},
        {"a hard link as input", log, {Folder / "hard.csv"}, true, hardLinks},
        {"a symbolic link as output", Folder / "link.csv", {log}, true, fileLinks},
        {"a symbolic link as input", log, {Folder / "link.csv"}, true, fileLinks},
        {"through a linked folder", Folder / "again" / "log.csv", {other, log}, true, folderLinks},
#ifdef _WIN32
        {"another letter case", Folder / "LOG.CSV", {log}, true},
        {"forward slashes", fs::path(Folder.Path().string() + "/log.csv"), {log}, true},
#endif
        {"a copy of the log", copy, {log}, false},
        {"a copy as input", log, {copy}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Possible) {
            continue;
        }
        WriteBytes(log, logBytes);
        WriteBytes(copy, logBytes);
        Settings.OutputFile = c.Output;
        Settings.InputFiles = c.Inputs;
        const TFolderContents before = FolderContents(Folder.Path());
        const TConversionOutcome outcome = RunConversion(Settings);
        if (c.Refused) {
            ExpectFailure(outcome, TOutcomeKind::OutputIsAnInput, c.Output);
            EXPECT_EQ(FolderChanges(before, FolderContents(Folder.Path())), "");
            EXPECT_EQ(ReadBytes(log), logBytes);
        } else {
            ExpectComplete(outcome);
            EXPECT_EQ(ReadBytes(c.Output), Expected("8.504167,47.508333,500\n"));
        }
    }
#ifndef _WIN32
    EXPECT_TRUE(hardLinks && fileLinks && folderLinks);
#endif
}

#ifndef _WIN32
// Everything a descriptor gives until its end.
std::string ReadAll(int fd) {
    std::string bytes;
    char block[4096];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

TEST_F(ConversionRunTest, OutputsWithNothingToReplaceAreWrittenDirectly) {
    // A pipe, a device, a socket or a descriptor the program holds is written
    // as it is: no temporary file beside it, no move over it. A descriptor
    // opened for appending keeps what it held.
    Settings.InputFiles = {Log("a.csv", Header() + Record("500", "4730.5", "N", "830.25", "E", "1"))};
    const std::string document = Expected("8.504167,47.508333,500\n");
    const fs::path pipe = Folder / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("pipe", Folder / "pipe link");
    const fs::path socketPath = Folder / "socket";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    std::copy_n(socketPath.c_str(), socketPath.string().size() + 1, address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    const fs::path earlier = Folder / "earlier.txt";
    WriteBytes(earlier, "earlier text\n");
    const int appending = open(earlier.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    const std::string descriptor = std::to_string(appending);

    enum TReader { None, Pipe, Socket };
    struct TCase {
        const char* Name;
        fs::path Output;
        TReader Reader;
        std::string Earlier = "";  // what the file behind the output held before, when there is one
    };
    const std::vector<TCase> cases = {
        {"a pipe", pipe, Pipe},
        {"a link to a pipe", Folder / "pipe link", Pipe},
        {"a socket", socketPath, Socket},
        {"the null device", "/dev/null", None},
        {"a descriptor by /proc/self/fd", "/proc/self/fd/" + descriptor, None, "earlier text\n"},
        {"a descriptor by /dev/fd", "/dev/fd/" + descriptor, None, "earlier text\n" + document},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<fs::path> namesBefore = {fs::directory_iterator(Folder.Path()), fs::directory_iterator()};
        Settings.OutputFile = c.Output;
        std::future<std::string> received;
        if (c.Reader == Pipe) {
            received = std::async(std::launch::async, [&] {
                const int fd = open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
                std::string bytes = ReadAll(fd);
                close(fd);
                return bytes;
            });
        } else if (c.Reader == Socket) {
            received = std::async(std::launch::async, [&] {
                const int fd = accept(listener, nullptr, nullptr);
                std::string bytes = ReadAll(fd);
                close(fd);
                return bytes;
            });
        }
        const TConversionOutcome outcome = RunConversion(Settings);
        ExpectComplete(outcome);
        if (outcome.Kind != TOutcomeKind::Complete && c.Reader == Pipe) {
            // Lets the reader go, once it waits.
            int fd;
            while ((fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO) {
            }
            close(fd);
        } else if (outcome.Kind != TOutcomeKind::Complete && c.Reader == Socket) {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            close(fd);
        }
        if (received.valid()) {
            EXPECT_EQ(received.get(), document);
        }
        if (!c.Earlier.empty()) {
            EXPECT_EQ(ReadBytes(earlier), c.Earlier + document);
        }
        const std::vector<fs::path> namesAfter = {fs::directory_iterator(Folder.Path()), fs::directory_iterator()};
        EXPECT_EQ(namesAfter.size(), namesBefore.size());
    }
    close(appending);
    close(listener);
}
#endif

#ifdef _WIN32
TEST_F(ConversionRunTest, PipeOutputIsWrittenDirectly) {
    Settings.InputFiles = {Log("a.csv", Header() + Record("500", "4730.5", "N", "830.25", "E", "1"))};
    const std::wstring name = L"\\\\.\\pipe\\altrova-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 64 * 1024, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    std::future<std::string> received = std::async(std::launch::async, [&] {
        // The run may have connected, or even written all and gone, before
        // the wait starts: what it wrote is read all the same.
        std::string bytes;
        if (!ConnectNamedPipe(server, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED &&
            GetLastError() != ERROR_NO_DATA) {
            return bytes;
        }
        char block[4096];
        DWORD got = 0;
        while (ReadFile(server, block, sizeof block, &got, nullptr) && got > 0) {
            bytes.append(block, got);
        }
        return bytes;
    });
    Settings.OutputFile = fs::path(name);
    const std::size_t entries = Folder.CountEntries();
    const TConversionOutcome outcome = RunConversion(Settings);
    ExpectComplete(outcome);
    if (outcome.Kind != TOutcomeKind::Complete) {
        // Lets the reader go.
        CloseHandle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    EXPECT_EQ(received.get(), Expected("8.504167,47.508333,500\n"));
    EXPECT_EQ(Folder.CountEntries(), entries);
    CloseHandle(server);
}
#endif

// The names in a folder of any depth. The C runtime's folder listing on
// Windows stops at 260 characters, so there the system is asked directly,
// with the folder (absolute, normalised) in the literal form.
std::vector<fs::path> NamesIn(const fs::path& folder) {
    std::vector<fs::path> names;
#ifdef _WIN32
    WIN32_FIND_DATAW found;
    // The literal form turns off the system's own tidying of paths, so forward slashes and ".."
    // would be taken as names. The search already returns the first entry, which is why the loop
    // below uses it before asking for the next.
    const HANDLE search = FindFirstFileW((L"\\\\?\\" + folder.native() + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot list " << folder.string();
        return names;
    }
    do {
        const std::wstring_view name = found.cFileName;
        // The two dot entries are left out to match the other branch, whose iterator skips them,
        // so that the counts agree on every system.
        if (name != L"." && name != L"..") {
            names.emplace_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
#else
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
#endif
    return names;
}

// Removes the files of the deepest folder and the folders up to the given
// one, which the temporary folder then removes as usual (the C runtime's
// removal on Windows stops at 260 characters too).
void RemoveFolderChain(const fs::path& deepest, const fs::path& top) {
#ifdef _WIN32
    const auto literal = [](const fs::path& path) { return L"\\\\?\\" + path.native(); };
    for (const fs::path& name : NamesIn(deepest)) {
        EXPECT_TRUE(DeleteFileW(literal(deepest / name).c_str()));
    }
    // RemoveDirectoryW takes only empty folders, so the files go first and the folders from the
    // deepest upwards. The top folder must be an ancestor of the deepest, as the loop ends when it
    // reaches it.
    for (fs::path folder = deepest; folder != top; folder = folder.parent_path()) {
        EXPECT_TRUE(RemoveDirectoryW(literal(folder).c_str()));
    }
#else
    fs::remove_all(deepest);
    (void)top;
#endif
}

TEST_F(ConversionRunTest, FilesInFoldersNestedPastThreeHundredCharacters) {
    // Dated folders per flight inside a synchronised folder: input and output
    // lie more than 300 characters deep; the old output is replaced whole.
    fs::path deep = Folder.Path() / "Flugbuch";
    for (int day = 1; deep.string().size() <= 300; ++day) {
        deep /= "2026-03-" + std::to_string(day) + " Streckenflug";
    }
    fs::create_directories(deep);
    const fs::path input = deep / "flight.csv";
    WriteBytes(input, Header() + Record("500", "4730.5", "N", "830.25", "E", "1"));
    Settings.OutputFile = deep / "flight.kml";
    WriteBytes(Settings.OutputFile, "previous document");
    Settings.InputFiles = {input, input};

    const TRun run = Run();
    ExpectComplete(run.Outcome);
    EXPECT_EQ(run.Document, Expected("8.504167,47.508333,500\n8.504167,47.508333,500\n"));
    EXPECT_EQ(NamesIn(deep).size(), 2u);

    // The same files named with forward slashes and "..", as a user may type
    // them; a failure names the path exactly as given, however long.
    const std::string typed = deep.string() + "/../" + deep.filename().string() + "/";
    struct TCase {
        const char* Name;
        std::string Input;
        std::string Output;
        TOutcomeKind Kind;
        std::string Named;  // empty for a complete run
    };
    std::vector<TCase> cases = {
        {"typed paths", typed + "flight.csv", typed + "flight.kml", TOutcomeKind::Complete, ""},
        {"missing input", typed + "missing.csv", typed + "flight.kml", TOutcomeKind::InputNotOpened,
         typed + "missing.csv"},
        {"output in a missing folder", typed + "flight.csv", typed + "missing/flight.kml",
         TOutcomeKind::OutputNotOpened, typed + "missing/flight.kml"},
        {"output is a folder", typed + "flight.csv", typed + "..", TOutcomeKind::OutputNotOpened, typed + ".."},
    };
#ifdef _WIN32
    // Paths a user already gave in the literal long form are taken as such.
    const std::string literal = "\\\\?\\" + deep.string() + "\\";
    cases.push_back({"literal form", literal + "flight.csv", literal + "flight.kml", TOutcomeKind::Complete, ""});
    cases.push_back({"literal form, missing input", literal + "missing.csv", literal + "flight.kml",
                     TOutcomeKind::InputNotOpened, literal + "missing.csv"});
#endif
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(deep / "flight.kml", "previous document");
        Settings.InputFiles = {c.Input};
        Settings.OutputFile = c.Output;
        const TConversionOutcome outcome = RunConversion(Settings);
        EXPECT_EQ(outcome.Kind, c.Kind) << outcome.Text;
        EXPECT_EQ(outcome.Path.native(), fs::path(c.Named).native());
        EXPECT_EQ(ReadBytes(deep / "flight.kml"),
                  c.Kind == TOutcomeKind::Complete ? Expected("8.504167,47.508333,500\n") : "previous document");
        EXPECT_EQ(NamesIn(deep).size(), 2u);
    }
    RemoveFolderChain(deep, Folder.Path());
}

}  // namespace
