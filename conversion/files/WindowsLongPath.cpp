#include "files/WindowsLongPath.h"

#include <algorithm>

namespace {

constexpr wchar_t Separator = L'\\';
constexpr std::wstring_view DrivePrefix = L"\\\\?\\";
constexpr std::wstring_view NetworkPrefix = L"\\\\?\\UNC\\";

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool IsAsciiLetter(wchar_t c) { return AsciiUpper(c) >= L'A' && AsciiUpper(c) <= L'Z'; }

bool SameIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// A name that normalisation would change or drop: empty (a run of
// separators), "." or "..", or ending in a dot or a space.
bool IsNormalisedName(std::wstring_view name) { return !name.empty() && name.back() != L'.' && name.back() != L' '; }

// Every "\"-separated name of the rest is normalised; the rest may end in one
// separator (a folder named as such), which the long form keeps.
bool IsNormalisedRest(std::wstring_view rest) {
    if (rest.find(L'/') != std::wstring_view::npos) {
        return false;
    }
    if (!rest.empty() && rest.back() == Separator) {
        rest.remove_suffix(1);
    }
    if (rest.empty()) {
        return true;
    }
    while (true) {
        const std::size_t end = rest.find(Separator);
        if (!IsNormalisedName(rest.substr(0, end))) {
            return false;
        }
        if (end == std::wstring_view::npos) {
            return true;
        }
        rest.remove_prefix(end + 1);
    }
}

std::wstring_view LastName(std::wstring_view path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

// "C:\" followed by the rest.
bool IsFullDrivePath(std::wstring_view path) {
    return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == L':' && path[2] == Separator &&
           IsNormalisedRest(path.substr(3));
}

// "\\server\share" optionally followed by "\" and the rest. "\\.\" and "\\?\"
// are the device and literal forms, not servers.
bool IsFullNetworkPath(std::wstring_view path) {
    if (path.size() < 3 || path[0] != Separator || path[1] != Separator) {
        return false;
    }
    const std::wstring_view rest = path.substr(2);
    const std::size_t serverEnd = rest.find(Separator);
    if (serverEnd == std::wstring_view::npos) {
        return false;
    }
    const std::wstring_view server = rest.substr(0, serverEnd);
    if (server == L"?" || !IsNormalisedName(server)) {
        return false;
    }
    const std::wstring_view shareAndRest = rest.substr(serverEnd + 1);
    const std::wstring_view share = shareAndRest.substr(0, shareAndRest.find(Separator));
    return IsNormalisedName(share) && IsNormalisedRest(shareAndRest);
}

}  // namespace

bool IsLiteralPathForm(std::wstring_view path) { return path.starts_with(DrivePrefix) || path.starts_with(L"\\??\\"); }

bool IsDeviceName(std::wstring_view name) {
    // The system looks at the name up to its first dot (or a colon) and
    // ignores the spaces before that point.
    name = name.substr(0, name.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ') {
        name.remove_suffix(1);
    }
    for (const std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (SameIgnoringAsciiCase(name, device)) {
            return true;
        }
    }
    if (name.size() != 4 ||
        !(SameIgnoringAsciiCase(name.substr(0, 3), L"COM") || SameIgnoringAsciiCase(name.substr(0, 3), L"LPT"))) {
        return false;
    }
    const wchar_t number = name[3];
    return (number >= L'0' && number <= L'9') || number == L'\u00B9' || number == L'\u00B2' || number == L'\u00B3';
}

bool IsDevicePath(std::wstring_view path) {
    return path.find_first_of(L"\\/") == std::wstring_view::npos && IsDeviceName(path);
}

std::wstring LongPathForm(std::wstring_view fullPath) {
    // A device name keeps the short form, where the system maps it to its
    // device as it always has; the file layer opens it as the device when it
    // is named alone, and refuses it after a folder.
    if (IsDeviceName(LastName(fullPath))) {
        return std::wstring(fullPath);
    }
    if (IsFullDrivePath(fullPath)) {
        return std::wstring(DrivePrefix).append(fullPath);
    }
    if (IsFullNetworkPath(fullPath)) {
        return std::wstring(NetworkPrefix).append(fullPath.substr(2));
    }
    return std::wstring(fullPath);
}
