#include "files/WindowsApiPath.h"

#include "files/WindowsLongPath.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

std::wstring ApiPath(const std::filesystem::path& path) {
    const std::wstring& given = path.native();
    // An empty path names nothing, and a literal one is meant as it stands.
    if (given.empty() || IsLiteralPathForm(given)) {
        return given;
    }
    // The system's own normalisation, the one each file call would make; it
    // takes paths of any length. When it fails the call gets the path as
    // given and reports the failure itself.
    std::wstring full(given.size() + MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) {
        return given;
    }
    full.resize(length);
    return LongPathForm(full);
}
