// How a message box shows a word too wide for its line, such as a long path.
// A box wraps its text at blanks (space, tab, line ends); each run without a
// blank that is wider than the box's line gets breaks of its own. A line of
// such a run ends after a folder separator ('/' or '\') among the second half
// of its characters where there is one, otherwise after the last character
// that fits, and holds at least one character. A break never falls inside a
// UTF-8 sequence, nor before a mark that joins the character ahead of it
// (accents, variation selectors, skin tones, the joiners and what a joiner
// joins). Text without such a run gets no breaks. Each back end measures with
// its own font and shows a break its own way.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The width of a piece of text, in the unit of the line's width. A piece may
// not grow narrower by growing longer: the fit is found by search.
using TTextWidth = std::function<int(std::string_view piece)>;

// The byte offsets in the UTF-8 text where a line break goes, ascending,
// each inside a run without a blank. lineWidth is greater than zero.
std::vector<std::size_t> LongWordBreaks(std::string_view text, int lineWidth, const TTextWidth& widthOf);

// The text with breakMark inserted at each of the breaks.
std::string WithBreaksAt(std::string_view text, const std::vector<std::size_t>& breaks, std::string_view breakMark);
