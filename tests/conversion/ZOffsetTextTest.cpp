// The ZOffset as typed into the window's box, the command's --offset and the
// page's field: the same reading everywhere.
#include "ZOffsetText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(ZOffsetText, ReadsWhatTheUserTypes) {
    struct TCase {
        const char* Name;
        const char* Text;
        std::int32_t Expected;
    };
    const TCase cases[] = {
        {"the box's first text", "0", 0},
        {"empty", "", 0},
        {"metres", "120", 120},
        {"below the logged height", "-20", -20},
        {"a plus sign", "+35", 35},
        {"blanks before it", "  \t-7", -7},
        {"a unit after it", "15m", 15},
        {"a fraction cut off", "12.7", 12},
        {"no digits", "abc", 0},
        {"a blank between sign and digits", "- 5", 0},
        {"the largest offset", "2147483647", std::numeric_limits<std::int32_t>::max()},
        {"beyond it wraps", "4294967297", 1},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ReadZOffset(row.Text), row.Expected);
    }
}
