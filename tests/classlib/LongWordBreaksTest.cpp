// Where a message box's text gets line breaks of its own: inside runs
// without a blank that are wider than the line, after a folder separator
// where one is in the line's second half, never inside a character.
#include "LongWordBreaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A font of whole cells: joiners and variation selectors take none, emoji
// and CJK two, every other character one, a combining accent included (as a
// font draws it that has no glyph for it). A sequence cut short is one
// character, as the rule takes it.
int CellsOf(std::string_view piece) {
    int cells = 0;
    for (std::size_t at = 0; at < piece.size();) {
        const auto lead = static_cast<unsigned char>(piece[at++]);
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length && at < piece.size() && (piece[at] & 0xC0) == 0x80; ++i)
            code = code << 6 | (piece[at++] & 0x3F);
        if (code != 0x200D && code != 0xFE0F)
            cells += code >= 0x3000 ? 2 : 1;
    }
    return cells;
}

std::string Repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Each row's text is its expected result with the '|' marks taken out.
TEST(LongWordBreaks, RunsWiderThanTheLineBreakAfterASeparatorOrWhereTheyStopFitting) {
    const std::string accented = "e\xCC\x81";  // e and a combining acute accent
    struct TCase {
        const char* Name;
        std::string Shown;
        int LineWidth;
    };
    const TCase cases[] = {
        {"empty text", "", 10},
        {"only blanks", "  \t\r\n ", 10},
        {"short words", "Unable to open a.csv", 10},
        {"a word exactly the width", "abcdefghij and more", 10},
        {"a word one wider than the width", "abcdefghij|k", 10},
        {"a long word without separators", "nnnnnnnnnn|nnnnnnnnnn|nnnnn", 10},
        {"a long path, each line ending after a separator", "/home/|pilot/|flights/|track.kml", 10},
        {"a Windows path", "C:\\flights|\\2026\\|long-name.|csv", 10},
        {"a separator only in the line's first half", "ab/cdefghi|jklmn", 10},
        {"a separator where the line stops fitting", "abcdefghi/|jklmn", 10},
        {"a separator just inside the line's second half", "abcde/|fghijk", 10},
        {"a separator just before the line's second half", "abcd/efghi|jk", 10},
        {"several long words, blanks kept", "open aaaaaaaaaa|aa and\tbbbbbbbbbb|bb\r\nok", 10},
        {"a long word on a line of its own", "Unable to open\r\nxxxxxxxxxx|xxxxx", 10},
        {"two-byte characters", "éééééééééé|ééé", 10},
        {"three-byte characters", "€€€€€€€€€€|€€", 10},
        {"four-byte characters two cells wide", "😀😀😀😀😀|😀😀", 10},
        {"a combining accent stays with its letter", Repeated(accented, 4) + "|" + Repeated(accented, 2), 9},
        {"a joined emoji stays whole", "abcdefgh|\U0001F469\u200D\U0001F4BBx", 10},
        {"a skin tone stays with its emoji", "abcdefgh|\U0001F44D\U0001F3FDx", 10},
        {"a character wider than the line", "😀|😀|😀", 1},
        {"a no-break space joins two words into one run", "aaaaaa\u00A0bbb|bbb", 10},
        {"ill-formed bytes, each a character", "\xFF\xFF\xFF|\xFF\xFF", 3},
        {"a sequence cut short", "ab\xE2\x82|cd", 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text = c.Shown;
        text.erase(std::remove(text.begin(), text.end(), '|'), text.end());
        const std::vector<std::size_t> breaks = LongWordBreaks(text, c.LineWidth, CellsOf);
        EXPECT_EQ(WithBreaksAt(text, breaks, "|"), c.Shown);
        EXPECT_TRUE(std::is_sorted(breaks.begin(), breaks.end()));
    }
}

// Real fonts are not of whole cells: the fit follows the widths measured, a
// narrow letter at a time, and a line's separator is sought among the
// characters it holds.
TEST(LongWordBreaks, TheFitFollowsTheWidthsMeasured) {
    const auto widthOf = [](std::string_view piece) {
        int width = 0;
        for (const char c : piece)
            width += c == 'i' ? 1 : c == 'm' ? 4 : 2;
        return width;
    };
    struct TCase {
        const char* Name;
        std::string Shown;
    };
    const TCase cases[] = {
        {"narrow letters", "iiiiiiiiiiiiiiiiiiii|iiii"},
        {"wide letters", "mmmmm|mmmmm|m"},
        {"mixed", "mimimimi|mimi"},
        {"a separator in the first half of the characters, not of the width", "mmm/iiiiii|iiiiii"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text = c.Shown;
        text.erase(std::remove(text.begin(), text.end(), '|'), text.end());
        EXPECT_EQ(WithBreaksAt(text, LongWordBreaks(text, 20, widthOf), "|"), c.Shown);
    }
}

TEST(LongWordBreaks, BreakMarksGoExactlyWhereTheBreaksSay) {
    struct TCase {
        const char* Name;
        std::vector<std::size_t> Breaks;
        const char* Shown;
    };
    const TCase cases[] = {
        {"none", {}, "abc/def"},
        {"one",
         {4},
         "abc/\xE2\x80\x8B"
         "def"},
        {"two",
         {2, 5},
         "ab\xE2\x80\x8B"
         "c/d\xE2\x80\x8B"
         "ef"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(WithBreaksAt("abc/def", c.Breaks, "\u200B"), c.Shown);
    }
}

}  // namespace
