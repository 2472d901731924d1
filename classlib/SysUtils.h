// Facts of the platform's file names that the program needs.
#pragma once

#include <string_view>

// The characters after which a file name starts.
#ifdef _WIN32
inline constexpr std::string_view FolderSeparators = "\\/:";
#else
inline constexpr std::string_view FolderSeparators = "/";
#endif
