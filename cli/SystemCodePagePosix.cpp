// POSIX systems have no code page for files apart from the locale's, which
// says nothing of how a given file was written: text that is not UTF-8 is
// refused rather than guessed at.
#include "DescriptionText.h"

std::optional<std::string> SystemCodePageText(std::string_view) {
    return std::nullopt;
}
