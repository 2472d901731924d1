#include "Utf8Text.h"

#include <cassert>
#include <cstdint>

namespace {

// What a lead byte admits: the sequence's length and the range of its second
// byte. The narrow second-byte ranges are what rule out overlong forms (E0,
// F0), surrogates (ED) and values past U+10FFFF (F4); every later byte is a
// plain continuation byte, 80 to BF.
struct TLeadRule {
    std::uint8_t Length;  // 0: no sequence starts with this byte
    std::uint8_t SecondLow;
    std::uint8_t SecondHigh;
};

constexpr TLeadRule LeadRule(std::uint8_t lead) {
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead < 0xC2)
        return {0, 0, 0};  // continuation bytes, and C0 C1 (overlong)
    if (lead < 0xE0)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead < 0xF0)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead < 0xF4)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};  // F5 to FF: beyond U+10FFFF
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

TUtf8Sequence NextUtf8Sequence(std::string_view text) {
    assert(!text.empty());
    const auto lead = static_cast<std::uint8_t>(text[0]);
    const TLeadRule rule = LeadRule(lead);
    if (rule.Length <= 1) {
        return {1, rule.Length == 1};
    }
    if (text.size() < 2 || static_cast<std::uint8_t>(text[1]) < rule.SecondLow ||
        static_cast<std::uint8_t>(text[1]) > rule.SecondHigh) {
        return {1, false};
    }
    std::size_t length = 2;
    while (length < rule.Length && length < text.size() && IsContinuation(static_cast<std::uint8_t>(text[length]))) {
        ++length;
    }
    return {length, length == rule.Length};
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const TUtf8Sequence sequence = NextUtf8Sequence(text);
        if (!sequence.WellFormed) {
            return false;
        }
        text.remove_prefix(sequence.Length);
    }
    return true;
}

void AppendUtf8(std::string& text, char32_t code) {
    assert(code < 0x110000 && (code < 0xD800 || code > 0xDFFF));
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}
