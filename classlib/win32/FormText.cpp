// The text of a window, as the library hands it out: UTF-8.
#include "Win32Handles.h"

#include "WideText.h"

#include <algorithm>

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return Utf8FromWide(text);
}

std::string TForm::Caption() const { return WindowText(Handle->Handle); }
