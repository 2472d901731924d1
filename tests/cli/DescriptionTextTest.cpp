/*
 * Feeds raw file bytes to DescriptionFromFileBytes and compares the result with the expected UTF-8
 * text, or with nothing where the bytes are refused. One table holds the cases, from byte order
 * marks through both UTF-16 byte orders to broken input, and one loop runs them.
 */
#include "DescriptionText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(DescriptionText, TakesTheFileAsItsWriterMeantIt) {
    struct TCase {
        const char* Name;
        // Rows with a NUL byte pass an explicit length, since a bare literal would end at the
        // first NUL.
        std::string Bytes;
        std::optional<std::string> Text;  // nothing: refused
    };
    // Literals are split where a hex escape would swallow a following letter such as b. In the
    // surrogate pair row, 3D D8 E9 DE reads as D83D DEE9, which is U+1F6E9; an unpaired surrogate
    // or odd last byte becomes U+FFFD, EF BF BD.
    const std::vector<TCase> cases = {
        {"empty", "", ""},
        {"UTF-8 kept byte for byte",
         "\xC3\x9C"
         "ber\r\n\x01",
         "\xC3\x9C"
         "ber\r\n\x01"},
        {"a UTF-8 mark alone", "\xEF\xBB\xBF", ""},
        {"a UTF-8 mark dropped once", "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {"a UTF-16 little-endian mark alone", "\xFF\xFE", ""},
        {"UTF-16 little endian",
         std::string("\xFF\xFE"
                     "A\0\xE9\0\xAC\x20",
                     8),
         "A\xC3\xA9\xE2\x82\xAC"},
        {"UTF-16 big endian", std::string("\xFE\xFF\0A\0\xE9\x20\xAC", 8), "A\xC3\xA9\xE2\x82\xAC"},
        {"a surrogate pair", "\xFF\xFE\x3D\xD8\xE9\xDE", "\xF0\x9F\x9B\xA9"},
        {"a high surrogate last", "\xFF\xFE\x3D\xD8", "\xEF\xBF\xBD"},
        {"a high surrogate before a character",
         std::string("\xFF\xFE\x3D\xD8"
                     "a\0",
                     6),
         "\xEF\xBF\xBD"
         "a"},
        {"two high surrogates, then a low one", "\xFF\xFE\x3D\xD8\x3D\xD8\xE9\xDE", "\xEF\xBF\xBD\xF0\x9F\x9B\xA9"},
        {"a low surrogate alone", std::string("\xFE\xFF\xDC\x00\x00z", 6), "\xEF\xBF\xBDz"},
        {"an odd last byte",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         "a\xEF\xBF\xBD"},
        {"NUL characters stay for the document to drop", std::string("\xFF\xFE\0\0", 4), std::string("\0", 1)},
        {"a UTF-8 mark before Latin-1", "\xEF\xBB\xBF\xE9t\xE9", std::nullopt},
#ifndef _WIN32
        {"Latin-1", "Vol \xE9t\xE9\r\n", std::nullopt},
        {"UTF-8 cut short", "a\xC3", std::nullopt},
#endif
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(DescriptionFromFileBytes(row.Bytes), row.Text);
    }
}
