// Looks at the running Altrova window from outside, as a test needs to: the
// controls with their places, styles and texts, which control has the focus
// and which button shows the default frame, the items of the list, and the
// active window (a message box or dialog) with its texts and where its icon
// is, the window's density and whether each label's text fits its place.
// Prints UTF-8. The probe is aware of each monitor's density itself, so it
// sees the program's own pixels. For assistive tools: the name Windows' rule
// gives each edit box and list box, and each control's name and description
// as MSAA reports them.
//
// Usage: WindowProbe controls | focus | active | list | client | dpi | labels | box | names | msaa
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), length, nullptr, nullptr);
    return result;
}

// Line breaks are shown as \r and \n so that one control stays one line.
std::string Escaped(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\r')
            result += "\\r";
        else if (c == '\n')
            result += "\\n";
        else
            result += c;
    }
    return result;
}

// The text the control holds now (asked of its own process).
std::string Text(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return "?";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                        &copied);
    text.resize(copied);
    return Utf8(text);
}

std::string ClassName(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return Utf8(name);
}

// Position and size inside the parent's client area.
std::string Place(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    char text[64];
    std::snprintf(text, sizeof text, "%ld,%ld %ldx%ld", rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top);
    return text;
}

std::string Flags(HWND window) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    std::string flags;
    if (style & WS_TABSTOP)
        flags += 'T';
    if (ClassName(window) == "Button" && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        flags += 'D';
    if (ClassName(window) == "Button" && SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED)
        flags += 'C';
    if (!IsWindowEnabled(window))
        flags += 'X';
    return flags.empty() ? "-" : flags;
}

std::string Describe(HWND window) {
    return ClassName(window) + "|" + Place(window) + "|" + Flags(window) + "|" + Escaped(Text(window));
}

HWND MainWindow() { return FindWindowW(L"TAltrovaForm", nullptr); }

GUITHREADINFO ThreadInfo(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info;
}

// Where an icon is on the screen, for the test to look at its colours.
std::string ScreenPlace(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    char text[64];
    std::snprintf(text, sizeof text, "%ld,%ld %ldx%ld", rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top);
    return text;
}

template <class TFunction>
TFunction User32Call(const char* name) {
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

int WindowDpi(HWND window) {
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = User32Call<TGetDpiForWindow>("GetDpiForWindow");
    return getDpiForWindow ? static_cast<int>(getDpiForWindow(window)) : 0;
}

// The width and height the text takes on one line in the form's font, "MS
// Sans Serif" at 8 points for the window's density.
SIZE TextExtent(HWND window, const std::wstring& text, int dpi) {
    HFONT font =
        CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    HDC context = GetDC(window);
    HGDIOBJ previous = SelectObject(context, font);
    RECT extent{0, 0, 0, 0};
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    DeleteObject(font);
    return SIZE{extent.right, extent.bottom};
}

std::wstring WideText(HWND window) {
    const std::string text = Text(window);
    std::wstring wide(text.size() + 1, L'\0');
    wide.resize(
        std::size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), int(wide.size()))));
    return wide;
}

// The name Windows' accessibility gives a control without a text of its own
// (an edit box, a list box): the text of the nearest window before it in
// z-order that is static text (DLGC_STATIC: a label, a group box), hidden or
// not, without its access-key mark. The walk passes hidden windows of other
// kinds and stops at a visible one that starts a group or is a tab stop.
std::string NameByLabel(HWND control) {
    for (HWND window = GetWindow(control, GW_HWNDPREV); window; window = GetWindow(window, GW_HWNDPREV)) {
        DWORD_PTR code = 0;
        SendMessageTimeoutW(window, WM_GETDLGCODE, 0, 0, SMTO_ABORTIFHUNG, 2000, &code);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        if (code & DLGC_STATIC) {
            std::string name;
            const std::string text = Text(window);
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '&' && i + 1 < text.size())
                    ++i;
                name += text[i];
            }
            return name;
        }
        if (!(style & WS_VISIBLE))
            continue;
        if (style & (WS_GROUP | WS_TABSTOP))
            break;
    }
    return "(none)";
}

// A text of the control's MSAA object, or "(none)" where it has none.
std::string AccessibleText(IAccessible* accessible, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if ((accessible->*get)(self, &text) != S_OK || !text)
        return "(none)";
    const std::string result = Utf8(std::wstring(text, SysStringLen(text)));
    SysFreeString(text);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using TSetProcessDpiAwarenessContext = BOOL(WINAPI*)(HANDLE);
    if (const auto setAwareness = User32Call<TSetProcessDpiAwarenessContext>("SetProcessDpiAwarenessContext"))
        setAwareness(reinterpret_cast<HANDLE>(-4));  // aware of each monitor's density, second version
    const std::wstring command = argc > 1 ? argv[1] : L"";
    HWND main = MainWindow();
    if (!main) {
        std::puts("no window");
        return 2;
    }
    if (command == L"controls") {
        RECT outer{};
        GetWindowRect(main, &outer);
        const LONG style = GetWindowLongW(main, GWL_STYLE);
        std::string flags;
        // A resizable frame with the window menu and both boxes.
        const LONG frame = WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CAPTION;
        if ((style & frame) == frame)
            flags += 'R';
        if (style & WS_HSCROLL)
            flags += 'H';
        if (style & WS_VSCROLL)
            flags += 'V';
        std::printf("Form|%ld,%ld %ldx%ld|%s|%s\n", outer.left, outer.top, outer.right - outer.left,
                    outer.bottom - outer.top, flags.empty() ? "-" : flags.c_str(), Escaped(Text(main)).c_str());
        for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            std::printf("%s\n", Describe(child).c_str());
        return 0;
    }
    if (command == L"focus") {
        const GUITHREADINFO info = ThreadInfo(main);
        std::string defaultButton = "none";
        for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassName(child) == "Button" && (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                defaultButton = Text(child);
        }
        std::printf("%s\ndefault|%s\n", info.hwndFocus ? Describe(info.hwndFocus).c_str() : "none",
                    defaultButton.c_str());
        return 0;
    }
    if (command == L"active") {
        const GUITHREADINFO info = ThreadInfo(main);
        HWND active = info.hwndActive;
        if (!active) {
            std::puts("none");
            return 0;
        }
        std::printf("%s|%s|%s\n", ClassName(active).c_str(), Escaped(Text(active)).c_str(),
                    IsWindowEnabled(main) ? "main enabled" : "main disabled");
        for (HWND child = GetWindow(active, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child))
                continue;
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            if (ClassName(child) == "Static" && (style & SS_TYPEMASK) == SS_ICON)
                std::printf("icon|%s\n", ScreenPlace(child).c_str());
            else
                std::printf("%s|%s\n", ClassName(child).c_str(), Escaped(Text(child)).c_str());
        }
        return 0;
    }
    if (command == L"list") {
        for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassName(child) != "ListBox")
                continue;
            const int count = static_cast<int>(SendMessageW(child, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                const int length = static_cast<int>(SendMessageW(child, LB_GETTEXTLEN, i, 0));
                std::wstring item(std::size_t(length) + 1, L'\0');
                SendMessageW(child, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()));
                item.resize(std::size_t(length));
                std::printf("%s\n", Utf8(item).c_str());
            }
        }
        return 0;
    }
    if (command == L"client") {
        RECT client{};
        GetClientRect(main, &client);
        std::printf("%ldx%ld\n", client.right, client.bottom);
        return 0;
    }
    if (command == L"dpi") {
        std::printf("%d\n", WindowDpi(main));
        return 0;
    }
    if (command == L"labels") {
        // Each label: its text, the size that text takes, and its own size.
        const int dpi = WindowDpi(main) > 0 ? WindowDpi(main) : 96;
        for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassName(child) != "Static")
                continue;
            RECT rect{};
            GetClientRect(child, &rect);
            const SIZE extent = TextExtent(child, WideText(child), dpi);
            std::printf("%s|%ldx%ld|%ldx%ld\n", Text(child).c_str(), extent.cx, extent.cy, rect.right, rect.bottom);
        }
        return 0;
    }
    if (command == L"box") {
        // The active box: where it is on the screen, the screen's work area,
        // its caption's width and the room the title bar has for it, and
        // for each text the size the text needs when wrapped at the width
        // it has, beside the size it has.
        HWND box = ThreadInfo(main).hwndActive;
        if (!box || box == main) {
            std::puts("none");
            return 0;
        }
        const int dpi = WindowDpi(box) > 0 ? WindowDpi(box) : 96;
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        using TForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
        const auto forDpi = User32Call<TForDpi>("SystemParametersInfoForDpi");
        if (!forDpi || !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, UINT(dpi)))
            SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        RECT outer{};
        GetWindowRect(box, &outer);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
        HDC context = GetDC(box);
        HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
        HGDIOBJ previous = SelectObject(context, captionFont);
        const std::wstring caption = WideText(box);
        RECT captionExtent{0, 0, 0, 0};
        DrawTextW(context, caption.c_str(), int(caption.size()), &captionExtent, DT_CALCRECT | DT_SINGLELINE);
        TITLEBARINFO title{};
        title.cbSize = sizeof title;
        GetTitleBarInfo(box, &title);
        // The caption's room: the title bar less the window menu's icon and
        // the close box, both about a caption button's width.
        const long room = (title.rcTitleBar.right - title.rcTitleBar.left) - 2 * metrics.iCaptionWidth;
        std::printf("box|%ld,%ld %ldx%ld|work|%ld,%ld %ldx%ld|caption|%ld|room|%ld\n", outer.left, outer.top,
                    outer.right - outer.left, outer.bottom - outer.top, monitor.rcWork.left, monitor.rcWork.top,
                    monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top,
                    captionExtent.right, room);
        HFONT messageFont = CreateFontIndirectW(&metrics.lfMessageFont);
        SelectObject(context, messageFont);
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassName(child) != "Static" || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                continue;
            RECT has{};
            GetClientRect(child, &has);
            const std::wstring text = WideText(child);
            RECT needs{0, 0, has.right, 0};
            DrawTextW(context, text.c_str(), int(text.size()), &needs,
                      DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
            std::printf("text|%ldx%ld|%ldx%ld|%s\n", needs.right, needs.bottom, has.right, has.bottom,
                        Escaped(Text(child)).c_str());
        }
        SelectObject(context, previous);
        ReleaseDC(box, context);
        DeleteObject(captionFont);
        DeleteObject(messageFont);
        return 0;
    }
    if (command == L"names") {
        for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassName(child) == "Edit" || ClassName(child) == "ListBox")
                std::printf("%s|%s|%s\n", ClassName(child).c_str(), Place(child).c_str(), NameByLabel(child).c_str());
        }
        return 0;
    }
    if (command == L"msaa") {
        // Each control's MSAA object, as a screen reader asks for it.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            IAccessible* accessible = nullptr;
            std::string name = "(no object)", description = "(no object)";
            if (SUCCEEDED(AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&accessible)))) {
                name = AccessibleText(accessible, &IAccessible::get_accName);
                description = AccessibleText(accessible, &IAccessible::get_accDescription);
                accessible->Release();
            }
            std::printf("%s|%s|%s|%s\n", ClassName(child).c_str(), Place(child).c_str(), Escaped(name).c_str(),
                        Escaped(description).c_str());
        }
        CoUninitialize();
        return 0;
    }
    std::puts("usage: WindowProbe controls | focus | active | list | client | dpi | labels | box | names | msaa");
    return 2;
}
