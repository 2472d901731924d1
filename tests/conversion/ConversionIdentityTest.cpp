// The fast conversion checked byte for byte against the plain reference
// written from the rules (ReferenceConversion.h), on generated realistic
// logs, under every kernel set this processor runs.
#include "ConversionRun.h"
#include "KernelSets.h"
#include "KmlTestDocument.h"
#include "LoggerLogGenerator.h"
#include "ReferenceConversion.h"
#include "RunOutcomes.h"
#include "TestFiles.h"
#include "TrackLogGenerator.h"
#include "fast/Kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string LogText(std::uint64_t seed, bool feet, int lines) {
    TTrackLogGenerator generator(seed, feet);
    std::string text = generator.Header();
    for (int i = 0; i < lines; ++i) {
        generator.AppendLine(text);
    }
    return text;
}

// Enough lines for several flights in different hemispheres and every kind of
// unusable record, few enough for the sanitizer build.
constexpr int LinesPerLog = 12000;

TEST(ConversionIdentity, GeneratedLogsMatchThePlainReference) {
    TTempFolder folder;
    const std::vector<std::string> logs = {LogText(11, true, LinesPerLog), LogText(12, false, LinesPerLog)};
    TConversionSettings settings;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const auto path = folder / ("log" + std::to_string(i) + ".csv");
        WriteBytes(path, logs[i]);
        settings.InputFiles.push_back(path);
    }
    settings.OutputFile = folder / "track.kml";
    settings.Description = "Generated & checked";

    struct TCase {
        const char* Name;
        TAltitudeSource Source;
        bool ForceFeet;
        std::int32_t ZOffset;
    };
    const std::vector<TCase> cases = {
        {"barometer", asBarometer, false, 0},
        {"gps with offset", asGps, false, -20},
        {"clamp to ground", asClampToGround, false, 7},
        {"forced feet", asBarometer, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        settings.AltitudeSource = c.Source;
        settings.ForceFeet = c.ForceFeet;
        settings.ZOffset = c.ZOffset;
        const std::string coordinates = ReferenceCoordinates(logs, settings);
        EXPECT_GT(coordinates.size(), LinesPerLog * 25U);  // most records are points
        const std::string expected = ExpectedKmlDocument(
            "Generated &amp; checked", c.Source == asClampToGround ? "clampToGround" : "absolute", coordinates);
        for (const TKernels& kernels : AvailableKernels()) {
            SCOPED_TRACE(kernels.Name);
            const TKernelsInForce inForce(kernels);
            ASSERT_EQ(RunConversion(settings).Kind, TOutcomeKind::Complete);
            const std::string document = ReadBytes(settings.OutputFile);
            EXPECT_EQ(BytesDifference(document, expected), "");
        }
    }
}

// The generator's logs hold what the identity check needs to mean something:
// both hemisphere letters of each kind, feet and metre headers, blanks, tabs,
// stray carriage returns, over-long lines and unusable records; records whose
// first blank lies past byte 64, 128 and 192, tabs inside numbers, and lines
// whose tail after the last comma is all blanks.
TEST(ConversionIdentity, GeneratedLogsAreVaried) {
    const std::string feet = LogText(11, true, LinesPerLog);
    const std::string metres = LogText(12, false, LinesPerLog);
    EXPECT_NE(feet.find("PressAltF"), std::string::npos);
    EXPECT_NE(metres.find("PressAltM"), std::string::npos);
    const std::string both = feet + metres;
    for (const char* piece : {",N,", ",S,", ",E,", ",W,", ",n,", ",s,", ", ", "\t", "\r\n\r\n", ",V,", "xxxxxxxxxx"}) {
        SCOPED_TRACE(piece);
        EXPECT_NE(both.find(piece), std::string::npos);
    }
    std::size_t lone = 0;
    for (std::size_t i = 0; i + 1 < both.size(); ++i) {
        lone += both[i] == '\r' && both[i + 1] != '\n';
    }
    EXPECT_GT(lone, 0U);

    std::size_t firstBlankIn[4] = {};  // records by where their first blank lies: bytes 0-63, 64-127, 128-191, 192-
    std::size_t tabsInNumbers = 0;
    std::size_t blankTails = 0;
    std::size_t fieldsAtBoundaries[2] = {};  // a field beginning with a blank at byte 64, at byte 128
    for (const std::string& line : ReferenceLines(both)) {
        const std::size_t blank = line.find_first_of(" \t");
        if (blank != std::string::npos && line.back() == '\n') {
            ++firstBlankIn[std::min<std::size_t>(blank / 64, 3)];
        }
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            tabsInNumbers += line[i] == '\t' && std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
                             std::isdigit(static_cast<unsigned char>(line[i + 1]));
        }
        for (std::size_t i = 0; i < 2; ++i) {
            const std::size_t boundary = 64 * (i + 1);
            fieldsAtBoundaries[i] += line.size() > boundary + 64 && line.compare(boundary - 1, 2, ", ") == 0;
        }
        const std::size_t comma = line.rfind(',');
        blankTails += line.size() == 255 && comma != std::string::npos && comma + 1 < line.size() &&
                      line.find_first_not_of(" \t", comma + 1) == std::string::npos;
    }
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE("first blank from byte " + std::to_string(64 * i));
        EXPECT_GE(firstBlankIn[i], 10U);
    }
    EXPECT_GE(fieldsAtBoundaries[0], 10U);
    EXPECT_GE(fieldsAtBoundaries[1], 10U);
    EXPECT_GE(tabsInNumbers, 10U);
    EXPECT_GE(blankTails, 10U);
}

// Logs as flight loggers write them, in each shape the benchmark measures:
// CR LF or LF ends, a long text field, blanks around every field. Their lines
// are all alike, so fewer of them do.
constexpr int LoggerLines = 1500;

TEST(ConversionIdentity, LoggerShapedLogsMatchThePlainReference) {
    struct TShape {
        const char* Name;
        TLoggerLogShape Shape;
    };
    const TShape shapes[] = {
        {"CR LF", TLoggerLogShape{}},
        {"LF", TLoggerLogShape{false, 3, false}},
        {"long text field", TLoggerLogShape{true, 120, false}},
        {"blanks", TLoggerLogShape{true, 3, true}},
    };
    TTempFolder folder;
    for (const TShape& shape : shapes) {
        SCOPED_TRACE(shape.Name);
        TLoggerLogGenerator generator(77, shape.Shape);
        std::string log = generator.Header();
        for (int i = 0; i < LoggerLines; ++i) {
            generator.AppendLine(log);
        }
        TConversionSettings settings;
        settings.InputFiles = {folder / "logger.csv"};
        WriteBytes(settings.InputFiles[0], log);
        settings.OutputFile = folder / "track.kml";
        settings.Description = "Logger";
        struct TMode {
            TAltitudeSource Source;
            bool ForceFeet;
        };
        for (const TMode mode : {TMode{asBarometer, false}, TMode{asGps, false}, TMode{asClampToGround, false},
                                 TMode{asBarometer, true}}) {
            SCOPED_TRACE(testing::Message() << "source " << mode.Source << (mode.ForceFeet ? ", forced feet" : ""));
            settings.AltitudeSource = mode.Source;
            settings.ForceFeet = mode.ForceFeet;
            settings.ZOffset = 3;
            const std::string coordinates = ReferenceCoordinates({log}, settings);
            EXPECT_GT(coordinates.size(), LoggerLines * 25U);
            const std::string expected = ExpectedKmlDocument(
                "Logger", mode.Source == asClampToGround ? "clampToGround" : "absolute", coordinates);
            for (const TKernels& kernels : AvailableKernels()) {
                SCOPED_TRACE(kernels.Name);
                const TKernelsInForce inForce(kernels);
                ASSERT_EQ(RunConversion(settings).Kind, TOutcomeKind::Complete);
                EXPECT_EQ(BytesDifference(ReadBytes(settings.OutputFile), expected), "");
            }
        }
    }
}

}  // namespace
