// The reports the fault tests fail with: exact enough to find the change, and
// small whatever the size of the files compared.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the exact text of two reports, BytesDifference on pairs of strings and FolderChanges on
// two folder maps built in memory, so no real files are needed. Both get an 8 MiB input, for which
// the expected report still holds no more than sizes and a short excerpt. A changed file's line in
// the folder report embeds the byte report.
TEST(BytesDifference, NamesSizesAndTheFirstDifferingByte) {
    std::string large(8 * 1024 * 1024, 'x');
    std::string changed = large;
    changed[5000000] = '\n';
    struct TCase {
        const char* Name;
        std::string Actual;
        std::string Expected;
        std::string Report;
    };
    // The excerpt begins 24 bytes before the difference, or at byte 0 when fewer precede it:
    // 5000000 is shown from 4999976, 48 bytes in all. A string that is the beginning of the other
    // differs at its own length, so ab against abc differs at byte 2.
    const std::vector<TCase> cases = {
        {"equal", "same\r\n", "same\r\n", ""},
        {"empty and equal", "", "", ""},
        {"one byte", "abc", "abd",
         "3 bytes, expected 3; first difference at byte 2: from byte 0 \"abc\", expected \"abd\""},
        {"shorter", "ab", "abc",
         "2 bytes, expected 3; first difference at byte 2: from byte 0 \"ab\", expected \"abc\""},
        {"control bytes escaped", std::string("a\0\r\n\"", 5), "a",
         "5 bytes, expected 1; first difference at byte 1: from byte 0 \"a\\x00\\x0D\\x0A\\\"\", expected \"a\""},
        {"megabytes", changed, large,
         "8388608 bytes, expected 8388608; first difference at byte 5000000: from byte 4999976 \"" +
             std::string(24, 'x') + "\\x0A" + std::string(23, 'x') + "\"..., expected \"" + std::string(48, 'x') +
             "\"..."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(BytesDifference(c.Actual, c.Expected), c.Report);
    }
}

TEST(FolderChanges, OneShortLinePerChangedName) {
    const TFolderContents before = {{"kept", "same"}, {"gone", "old"}, {"track.kml", "previous document\n"}};
    const TFolderContents after = {
        {"kept", "same"}, {"track.kml", "previous document!"}, {".track.kml.tmp", std::string(8 * 1024 * 1024, 'x')}};
    EXPECT_EQ(FolderChanges(before, before), "");
    // Names from before are reported first and new ones after them, so .track.kml.tmp comes last
    // although it sorts first in the map.
    EXPECT_EQ(FolderChanges(before, after),
              "gone: vanished (3 bytes)\n"
              "track.kml: changed, 18 bytes, expected 18; first difference at byte 17: from byte 0 "
              "\"previous document!\", expected \"previous document\\x0A\"\n"
              ".track.kml.tmp: appeared (8388608 bytes)\n");
}

}  // namespace
