// File names as UTF-8 text. Every front end holds its file names as UTF-8
// (the window's controls, the command's arguments, the page's names) and
// every message names a file in UTF-8; these two turn one into the other.
// On Windows the path is UTF-16, and text that is not well-formed UTF-8, or a
// path that holds a lone surrogate, raises the standard library's error.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);
