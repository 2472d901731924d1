// A description file's bytes as the text its writer meant, in UTF-8, the way
// the common editors save it:
//  - UTF-16 with a byte-order mark (little or big endian) is decoded; an
//    unpaired surrogate, or an odd last byte, becomes U+FFFD;
//  - a UTF-8 byte-order mark is dropped, and the rest must be UTF-8;
//  - text that is UTF-8 throughout is taken as it is;
//  - other text is read in the system's ANSI code page where the system has
//    one (Windows), and refused elsewhere.
// The text may still hold characters a document leaves out (controls): the
// document's writer deals with those.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Nothing when the file's text cannot be told.
std::optional<std::string> DescriptionFromFileBytes(std::string_view bytes);
