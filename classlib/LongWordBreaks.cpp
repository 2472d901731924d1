#include "LongWordBreaks.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr char32_t ZeroWidthJoiner = 0x200D;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsFolderSeparator(char c) { return c == '/' || c == '\\'; }

// Code points that join the character ahead of them into one that shows as
// one: a line that ended before them would leave a bare mark at the start of
// the next.
bool JoinsThePrevious(char32_t code) {
    static constexpr std::pair<char32_t, char32_t> JoiningMarks[] = {
        {0x0300, 0x036F},    // combining diacritical marks
        {0x0483, 0x0489},    // Cyrillic combining marks
        {0x1AB0, 0x1AFF},    // combining diacritical marks, extended
        {0x1DC0, 0x1DFF},    // combining diacritical marks, supplement
        {0x200C, 0x200D},    // the zero-width non-joiner and joiner
        {0x20D0, 0x20FF},    // combining marks for symbols
        {0x3099, 0x309A},    // kana voicing marks
        {0xFE00, 0xFE0F},    // variation selectors
        {0xFE20, 0xFE2F},    // combining half marks
        {0x1F3FB, 0x1F3FF},  // skin tones
        {0xE0020, 0xE007F},  // tags, as in the flags of regions
        {0xE0100, 0xE01EF},  // variation selectors, supplement
    };
    return std::any_of(std::begin(JoiningMarks), std::end(JoiningMarks),
                       [code](const auto& range) { return code >= range.first && code <= range.second; });
}

struct TCharacter {
    std::size_t End;
    char32_t Code;
};

// The character that starts at `at`. An ill-formed sequence is taken one
// byte, or as far as it goes, at a time, as U+FFFD, so that every byte
// belongs to exactly one character.
TCharacter NextCharacter(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {at + 1, lead};
    const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 1;
    char32_t code = lead & (0x7F >> length);
    std::size_t end = at + 1;
    for (; end < at + length && end < text.size(); ++end) {
        const auto next = static_cast<unsigned char>(text[end]);
        if ((next & 0xC0) != 0x80)
            break;
        code = code << 6 | (next & 0x3F);
    }
    if (length == 1 || end != at + length)
        return {end, ReplacementCharacter};
    return {end, code};
}

// The offsets inside the run [start, end) after which its line may end,
// followed by end itself.
std::vector<std::size_t> LineEndsOf(std::string_view text, std::size_t start, std::size_t end) {
    std::vector<std::size_t> ends;
    TCharacter previous = NextCharacter(text, start);
    while (previous.End < end) {
        const TCharacter next = NextCharacter(text, previous.End);
        if (!JoinsThePrevious(next.Code) && previous.Code != ZeroWidthJoiner)
            ends.push_back(previous.End);
        previous = next;
    }
    ends.push_back(end);
    return ends;
}

// Appends the breaks of the run [start, end), which is wider than the line.
void BreakRun(std::string_view text, std::size_t start, std::size_t end, int lineWidth, const TTextWidth& widthOf,
              std::vector<std::size_t>& breaks) {
    const std::vector<std::size_t> ends = LineEndsOf(text, start, end);
    const std::size_t last = ends.size() - 1;
    std::size_t lineStart = start;
    // Each pass ends one line; the last line fits, and ends the run.
    for (std::size_t first = 0;;) {
        const auto fits = [&](std::size_t index) {
            return widthOf(text.substr(lineStart, ends[index] - lineStart)) <= lineWidth;
        };
        // The longest line that fits, as index into ends: found by doubling
        // the step until a line is too wide, then halving between the two.
        std::size_t good = first;
        if (fits(first)) {
            std::size_t tooWide = last + 1;
            for (std::size_t step = 1; good < last; step *= 2) {
                const std::size_t probe = std::min(good + step, last);
                if (!fits(probe)) {
                    tooWide = probe;
                    break;
                }
                good = probe;
            }
            while (tooWide - good > 1) {
                const std::size_t middle = good + (tooWide - good) / 2;
                if (fits(middle))
                    good = middle;
                else
                    tooWide = middle;
            }
        }
        if (good == last)
            return;
        // A separator among the second half of the line's characters ends
        // the line after it.
        const std::size_t characters = good - first + 1;
        for (std::size_t index = good; index-- > first + characters / 2;) {
            if (IsFolderSeparator(text[ends[index] - 1])) {
                good = index;
                break;
            }
        }
        breaks.push_back(ends[good]);
        lineStart = ends[good];
        first = good + 1;
    }
}

}  // namespace

std::vector<std::size_t> LongWordBreaks(std::string_view text, int lineWidth, const TTextWidth& widthOf) {
    assert(lineWidth > 0);
    std::vector<std::size_t> breaks;
    std::size_t start = 0;
    while (start < text.size()) {
        if (IsBlank(text[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        if (widthOf(text.substr(start, end - start)) > lineWidth)
            BreakRun(text, start, end, lineWidth, widthOf, breaks);
        start = end;
    }
    return breaks;
}

std::string WithBreaksAt(std::string_view text, const std::vector<std::size_t>& breaks, std::string_view breakMark) {
    std::string shown;
    shown.reserve(text.size() + breaks.size() * breakMark.size());
    std::size_t from = 0;
    for (const std::size_t at : breaks) {
        assert(at >= from && at <= text.size());
        shown.append(text, from, at - from);
        shown.append(breakMark);
        from = at;
    }
    shown.append(text, from);
    return shown;
}
