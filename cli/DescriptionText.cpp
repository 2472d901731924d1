/*
 * Picks a description's encoding from its first bytes, then by testing the whole text. Byte-order
 * marks are tried first, then plain UTF-8, and the system's code page last, since nearly any bytes
 * can be read in a code page.
 */
#include "DescriptionText.h"

#include "FileTexts.h"
#include "Utf8Text.h"

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    const auto isHigh = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto isLow = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    constexpr char32_t Replacement = 0xFFFD;

    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t first = unit(i);
        // The bound makes sure the second unit is whole. D83D DE00 gives 0x10000 + (0x3D << 10 |
        // 0x200) = 0x1F600; the extra step then skips the low half.
        if (isHigh(first) && i + 3 < bytes.size() && isLow(unit(i + 2))) {
            AppendUtf8(text, 0x10000 + ((first - 0xD800) << 10 | (unit(i + 2) - 0xDC00)));
            i += 2;
        } else {
            AppendUtf8(text, isHigh(first) || isLow(first) ? Replacement : first);
        }
    }
    // One byte is left over only when the length is odd.
    if (i < bytes.size()) {
        AppendUtf8(text, Replacement);
    }
    return text;
}

}  // namespace

std::optional<std::string> DescriptionFromFileBytes(std::string_view bytes) {
    if (bytes.starts_with(Utf16LittleEndianMark) || bytes.starts_with(Utf16BigEndianMark)) {
        return FromUtf16(bytes.substr(2), bytes.starts_with(Utf16BigEndianMark));
    }
    // After this mark, text that is not UTF-8 is refused without trying the code page.
    if (bytes.starts_with(Utf8ByteOrderMark)) {
        const std::string_view rest = bytes.substr(Utf8ByteOrderMark.size());
        return IsUtf8(rest) ? std::optional<std::string>(rest) : std::nullopt;
    }
    if (IsUtf8(bytes)) {
        return std::string(bytes);
    }
    return SystemCodePageText(bytes);
}
