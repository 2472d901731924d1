// The record source shows every line the same way wherever it lies (in the
// input block, or read into the line buffer): its fields as ReadLogLine,
// StripBlanks and SplitFields give them but without the line feed, whether
// the line's end follows each field, and their numbers as the general
// readers read them.
#include "RecordLines.h"

#include "FileFaults.h"
#include "LogLineFields.h"
#include "LogLineReader.h"
#include "LogTestLines.h"
#include "TestFiles.h"
#include "UnitConversions.h"
#include "fast/StandardFallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using StandardFallbacks::bit_cast;

namespace {

struct TShownField {
    std::string Text;
    bool LineEndFollows = false;
    std::int32_t Whole = 0;         // for a non-empty text
    std::uint64_t DegreesBits = 0;  // for a non-empty text; any NaN as one
};

using TShownLine = std::vector<TShownField>;  // the fields below the count shown

std::uint64_t DegreesBits(double degrees) {
    return bit_cast<std::uint64_t>(std::isnan(degrees) ? std::numeric_limits<double>::quiet_NaN() : degrees);
}

// The record lines of a log after its header, from the plain readers.
std::vector<TShownLine> ReferenceLines(const std::filesystem::path& log) {
    TInputStream input;
    EXPECT_TRUE(input.Open(log));
    std::vector<TShownLine> lines;
    char line[LineBufferSize];
    const bool hasHeader = ReadLogLine(input, line);
    EXPECT_TRUE(hasHeader);
    while (ReadLogLine(input, line)) {
        StripBlanks(line);
        TLineFields fields;
        const std::size_t count = std::min(SplitFields(line, fields), LayoutFields);
        TShownLine shown(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::string text = fields.Field[i];
            shown[i].LineEndFollows = !text.empty() && text.back() == '\n';
            if (shown[i].LineEndFollows) {
                text.pop_back();
            }
            if (!text.empty()) {
                shown[i].Whole = ParseWholeNumber(text.c_str());
                double value = std::numeric_limits<double>::quiet_NaN();
                ParseRealNumber(text.c_str(), value);
                shown[i].DegreesBits = DegreesBits(DegMinToDegrees(value));
            }
            shown[i].Text = text;
        }
        lines.push_back(shown);
    }
    return lines;
}

// The same lines as TRecordLines shows them; a line without blanks shows
// the same fields through TBlankFreeRecordLine.
std::vector<TShownLine> RecordLinesOf(const std::filesystem::path& log) {
    TInputStream input;
    EXPECT_TRUE(input.Open(log));
    TRecordLines lines(input);
    EXPECT_GT(lines.Header().Count, 0u);
    std::vector<TShownLine> shownLines;
    TRecordLine record;
    while (lines.Next(record)) {
        TShownLine shown(record.FieldCount());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            shown[i].LineEndFollows = record.LineEndFollows(i);
            const TFieldText text = record.Field(i);
            if (!record.HasBlanks()) {
                const TFieldText asItLies = TBlankFreeRecordLine(record).Field(i);
                EXPECT_TRUE(asItLies.Begin == text.Begin && asItLies.End == text.End) << "field " << i;
            }
            shown[i].Text.assign(text.Begin, text.End);
            if (!text.Empty()) {
                shown[i].Whole = record.WholeNumber(text);
                shown[i].DegreesBits = DegreesBits(record.Degrees(text));
            }
        }
        shownLines.push_back(shown);
    }
    EXPECT_FALSE(input.Failed());
    return shownLines;
}

TEST(RecordLines, ShowEveryLineAsThePlainReadersDo) {
    const std::string usual = Record("500", "4730.5", "N", "830.25", "E", "1");
    std::string overLong = Record("800", "4730.5", "N", "830.25", "E", "1");
    overLong.insert(overLong.size() - 1, std::string(300, '7'));
    std::string withoutLineFeed = Record("2", "4730.5", "N", "830.25", "E", "");
    withoutLineFeed.pop_back();
    struct TCase {
        const char* Name;
        std::string Records;
    };
    const std::vector<TCase> cases = {
        {"usual records", usual + Record("-12", "0520.7297", "S", "11341.26307", "W", "1234567")},
        {"CR LF line ends", WithCrLf(usual + usual)},
        {"blanks around and within fields",
         " 20260612 ,101500,A,7, 5 0 0 ,1,2,3,4,5,\t4730.5 ,N, 830.25,E ,12.5,270, \t1 2 \n"},
        {"an empty last field, and a blank one",
         Record("1", "4730.5", "N", "830.25", "E", "") + Record("2", "4730.5", "N", "830.25", "E", " \t")},
        {"the last line without its line feed", usual + withoutLineFeed},
        {"a NUL byte within the last field",
         usual + std::string("20260612,101500,A,7,1,2,3,4,5,6,7,N,8,E,9,10,4\0 5\n", 46)},
        {"a control character", "20260612,101500,A,7,1\x01,2,3,4,5,6,7,N,8,E,9,10,11\n" + usual},
        {"a line longer than the buffer", overLong + usual},
        {"more fields than the layout keeps", usual.substr(0, usual.size() - 1) + ",18,19\n" + usual},
        {"lines of a few fields", "\n1\n1,2\r\n,,,\n" + usual},
    };
    TTempFolder folder;
    for (const TCase& c : cases) {
        const std::filesystem::path log = folder / "log.csv";
        WriteBytes(log, Header() + c.Records);
        const std::vector<TShownLine> expected = ReferenceLines(log);
        // Whole reads: most lines lie in the block. Reads of a byte or a few:
        // lines reach past the block's end and are read into the line buffer.
        for (const std::size_t chunk : {0u, 1u, 7u}) {
            SCOPED_TRACE(std::string(c.Name) + ", reads of " + std::to_string(chunk));
            TFileFaults faults;
            faults.ReadChunk = chunk;
            const std::vector<TShownLine> shown = RecordLinesOf(log);
            ASSERT_EQ(shown.size(), expected.size());
            for (std::size_t line = 0; line < shown.size(); ++line) {
                ASSERT_EQ(shown[line].size(), expected[line].size()) << "line " << line;
                for (std::size_t field = 0; field < shown[line].size(); ++field) {
                    SCOPED_TRACE("line " + std::to_string(line) + " field " + std::to_string(field));
                    const TShownField& actual = shown[line][field];
                    const TShownField& wanted = expected[line][field];
                    EXPECT_EQ(actual.Text, wanted.Text);
                    EXPECT_EQ(actual.LineEndFollows, wanted.LineEndFollows);
                    EXPECT_EQ(actual.Whole, wanted.Whole);
                    EXPECT_EQ(actual.DegreesBits, wanted.DegreesBits);
                }
            }
        }
    }
}

}  // namespace
