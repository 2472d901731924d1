// The text a message box shows: the class library's long-word rule, measured
// in the font of the system's message boxes, with each break a line break.
#include "Win32Handles.h"

#include "LongWordBreaks.h"
#include "WideText.h"

#include <algorithm>

namespace {

// The font message boxes use at the given density.
HFONT CreateMessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    using TForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
    static const auto forDpi = SystemCall<TForDpi>(L"user32.dll", "SystemParametersInfoForDpi");
    if (!forDpi || !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

// A message box wraps its text at blanks only, and widens itself for a word
// wider than that, off the screen for a long path. The line a long word is
// broken to is 40 average characters of the box's font, narrower than the
// line of the system's boxes, so each piece stays on a line of its own.
std::wstring WithLongWordsBroken(std::string_view text, int dpi) {
    HFONT font = CreateMessageFont(dpi);
    HDC context = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(context, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    const int lineWidth = std::max(40 * static_cast<int>(metrics.tmAveCharWidth), 1);
    const auto widthOf = [context](std::string_view piece) {
        const std::wstring wide = WideFromUtf8(piece);
        SIZE size{};
        GetTextExtentPoint32W(context, wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
    };
    const std::vector<std::size_t> breaks = LongWordBreaks(text, lineWidth, widthOf);
    SelectObject(context, previous);
    ReleaseDC(nullptr, context);
    DeleteObject(font);
    return WideFromUtf8(WithBreaksAt(text, breaks, "\n"));
}
