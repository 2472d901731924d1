// Text crosses the class library as UTF-8 and the Win32 API as UTF-16: these
// two conversions sit at every call in between, so paths and descriptions
// keep every character, those beyond the Basic Multilingual Plane included.
#pragma once

#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
