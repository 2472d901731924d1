#include "WideText.h"

#include <windows.h>

#include <climits>

// Ill-formed sequences become U+FFFD rather than failing the whole text.
std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int sourceLength = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), sourceLength, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), sourceLength, wide.data(), length);
    return wide;
}

// A lone surrogate, which an edit box can hold, becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int sourceLength = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), sourceLength, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), sourceLength, narrow.data(), length, nullptr, nullptr);
    return narrow;
}
