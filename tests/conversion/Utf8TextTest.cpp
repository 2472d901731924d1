/*
 * Checks UTF-8 decoding and encoding against each other and against a table. Sequences walks a
 * text with NextUtf8Sequence and spells the result as a string, which the table compares with the
 * expected split and with the verdict of IsUtf8. The last test encodes code points with AppendUtf8
 * and decodes them again.
 */
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each text split into its sequences: well-formed ones as their bytes,
// replaced maximal subparts as "?" followed by their length.
std::string Sequences(std::string_view text) {
    std::string parts;
    while (!text.empty()) {
        const TUtf8Sequence sequence = NextUtf8Sequence(text);
        parts += sequence.WellFormed ? std::string(text.substr(0, sequence.Length))
                                     : "?" + std::to_string(sequence.Length);
        parts += '|';
        // The loop ends only because each sequence is at least one byte long. For "a\xC3" it
        // builds "a|", then "a|?1|".
        text.remove_prefix(sequence.Length);
    }
    return parts;
}

}  // namespace

TEST(Utf8Text, SplitsIntoSequencesAndMaximalSubparts) {
    struct TCase {
        const char* Name;
        std::string Text;
        std::string Parts;
    };
    // Some literals are split before a letter such as "a", since a hex escape would otherwise take
    // it as another digit. The NUL row gives its length because a plain literal would end at the
    // NUL.
    const std::vector<TCase> cases = {
        {"ASCII", "ab", "a|b|"},
        {"NUL is a character", std::string("\0", 1), std::string("\0|", 2)},
        {"every length", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9|\xE2\x82\xAC|\xF0\x9F\x98\x80|"},
        {"the edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\x7F|\xC2\x80|\xDF\xBF|\xE0\xA0\x80|\xEF\xBF\xBF|\xF0\x90\x80\x80|\xF4\x8F\xBF\xBF|"},
        {"Latin-1 text", "Vol \xE9t\xE9\r\n", "V|o|l| |?1|t|?1|\r|\n|"},
        {"a lead byte at the end", "a\xC3", "a|?1|"},
        {"a three-byte sequence cut short", "\xE2\x82", "?2|"},
        {"a four-byte sequence cut short",
         "\xF0\x9F\x98"
         "a",
         "?3|a|"},
        {"a continuation byte alone", "\x80\xBF", "?1|?1|"},
        {"overlong two bytes", "\xC0\xAF\xC1\xBF", "?1|?1|?1|?1|"},
        {"overlong three bytes", "\xE0\x80\xAF", "?1|?1|?1|"},
        {"overlong four bytes", "\xF0\x80\x80\x80", "?1|?1|?1|?1|"},
        {"a surrogate", "\xED\xA0\x80", "?1|?1|?1|"},
        {"the last before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF|"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "?1|?1|?1|?1|"},
        {"lead bytes F5 to FF", "\xF5\x80\xFE\xFF", "?1|?1|?1|?1|"},
        {"a lead byte where a continuation belongs", "\xE2\xC3\xA9", "?1|\xC3\xA9|"},
        {"a cut sequence before a whole one", "\xE2\x82\xE2\x82\xAC", "?2|\xE2\x82\xAC|"},
        {"a UTF-16 byte-order mark",
         "\xFF\xFE"
         "a",
         "?1|?1|a|"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Sequences(row.Text), row.Parts);
        // No text in the table contains a question mark, so one in Parts always stands for a
        // replaced subpart.
        EXPECT_EQ(IsUtf8(row.Text), row.Parts.find('?') == std::string::npos);
    }
}

TEST(Utf8Text, AppendsEveryCodePointAsItsOneWellFormedSequence) {
    std::string text;
    for (char32_t code = 0; code < 0x110000; ++code) {
        // Surrogates D800 to DFFF have no well-formed UTF-8 sequence, so the loop jumps from D7FF
        // to E000.
        if (code == 0xD800) {
            code = 0xE000;
        }
        text.clear();
        AppendUtf8(text, code);
        const TUtf8Sequence sequence = NextUtf8Sequence(text);
        // The length must cover the whole text, which catches stray bytes after a valid sequence.
        // Stopping at the first failure avoids up to a million messages.
        if (!sequence.WellFormed || sequence.Length != text.size()) {
            ADD_FAILURE() << "code point " << static_cast<unsigned long>(code);
            return;
        }
    }
}
