// Windows file calls: handles opened by the path in the long form (any length),
// read and written in binary through ReadFile/WriteFile, so no C runtime text
// mode ever touches the bytes.
#include "files/PlatformFiles.h"

#include "files/WindowsApiPath.h"
#include "files/WindowsLongPath.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <string>

namespace fs = std::filesystem;

namespace PlatformFiles {

namespace {

// Other programs may read, write, rename or delete a file while we hold it.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t LargestTransfer = 1u << 30;

// Attributes of a replaced file that its replacement carries on. Read-only
// targets are refused beforehand; the archive bit is the system's to set.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE Handle(TFileHandle file) { return reinterpret_cast<HANDLE>(file); }

// INVALID_HANDLE_VALUE is the all-ones pointer, which maps onto InvalidFile.
TFileHandle FromHandle(HANDLE handle) { return reinterpret_cast<TFileHandle>(handle); }

// A symbolic link (or junction) names the file behind it, so that file is
// replaced and the link stays. Anything else is taken as it is.
fs::path ResolveLinks(const fs::path& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return target;
    }
    const HANDLE file =
        CreateFileW(target.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return target;
    }
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    if (length >= final.size()) {
        final.resize(length);
        length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    }
    CloseHandle(file);
    if (length == 0 || length >= final.size()) {
        return target;
    }
    final.resize(length);
    return fs::path(final);
}

// A name no other run uses at the same time: process id, a clock reading and a
// counter. CREATE_NEW guards against a clash with anything already there.
// Built from wide strings so that any file name survives unchanged.
std::wstring TemporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return L"." + target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64() % 1000000007ULL) + L"-" + std::to_wstring(counter++) + L".tmp";
}

bool IsStandardOutput(const fs::path& path) { return path.native() == StandardOutput().native(); }

// A path in the device namespace ("\\.\pipe\name"). Such a path is
// opened at once and only once: even asking a pipe for its attributes takes
// one of its instances.
bool NamesDevice(const fs::path& path) { return path.native().starts_with(L"\\\\.\\"); }

// A name the system maps to a device in every folder (NUL, CON, COM1). Named
// alone it is the device; after a folder ("logs\NUL.kml") it is refused, as
// neither a file of that name nor plainly the device.
bool IsReservedDeviceName(const fs::path& path) { return IsDeviceName(path.filename().wstring()); }

// A device named alone ("NUL", "con.kml", "COM1:") or in the device namespace:
// the path as given is the device, never made absolute or long, where "NUL"
// would become a file of that name.
bool IsGivenAsDevice(const fs::path& path) { return IsDevicePath(path.native()) || NamesDevice(path); }

// Opens an existing target for writing as it is, when it is a pipe or a
// character device; InvalidFile otherwise (and disk set for a disk file).
TFileHandle OpenDirectTarget(const fs::path& path, bool& disk) {
    disk = false;
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return InvalidFile;
    }
    const DWORD type = GetFileType(file);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        return FromHandle(file);
    }
    disk = type == FILE_TYPE_DISK;
    CloseHandle(file);
    return InvalidFile;
}

std::optional<TFileIdentity> IdentityOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (file == nullptr || file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    return TFileIdentity{info.dwVolumeSerialNumber,
                         (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The name of the temporary file of the replacement in progress, for
// RemovePendingTemporary, which a console control handler calls from a
// thread of its own.
std::mutex PendingLock;
std::wstring PendingName;

void PublishTemporary(const fs::path& temporary) {
    const std::lock_guard<std::mutex> hold(PendingLock);
    PendingName = temporary.native();
}

void WithdrawTemporary() {
    const std::lock_guard<std::mutex> hold(PendingLock);
    PendingName.clear();
}

}  // namespace

std::optional<TFileIdentity> IdentityOf(const fs::path& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    if (IsStandardOutput(path)) {
        return IdentityOfHandle(GetStdHandle(STD_OUTPUT_HANDLE));
    }
    if (IsDevicePath(path.native())) {
        return std::nullopt;
    }
    const fs::path api = fs::path(ApiPath(path));
    if (IsReservedDeviceName(api) || NamesDevice(api)) {
        return std::nullopt;
    }
    // Links are followed; a folder opens only with backup semantics.
    const HANDLE file =
        CreateFileW(api.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const std::optional<TFileIdentity> identity = IdentityOfHandle(file);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return identity;
}

const fs::path& StandardOutput() {
    // "<" and ">" cannot stand in a Windows file name.
    static const fs::path path = L"<standard output>";
    return path;
}

void ForceNamedTemporaries(bool) {
    // Every temporary file has a name here.
}

namespace {

// Called on a thread of its own while the program goes on: the lock keeps the
// name whole. The file is open with delete sharing, so it goes as the
// program ends. The program then ends at once with the status the system's
// own handling gives on Windows, STATUS_CONTROL_C_EXIT, rather than leave
// that to the console: wine's ends a program on Ctrl+C with 0, a success.
// Nothing of the run is left to flush, and the other thread may hold any
// lock, so nothing more runs.
BOOL WINAPI RemovePendingTemporary(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        const std::lock_guard<std::mutex> hold(PendingLock);
        if (!PendingName.empty()) {
            DeleteFileW(PendingName.c_str());
        }
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    }
    return FALSE;  // the system's own handling follows
}

}  // namespace

void RemoveTemporaryWhenStopped() { SetConsoleCtrlHandler(RemovePendingTemporary, TRUE); }

TFileHandle OpenForReading(const fs::path& path) {
    if (path.empty()) {
        return InvalidFile;
    }
    const HANDLE file = CreateFileW(ApiPath(path).c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return InvalidFile;
    }
    // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; checked all
    // the same, as the POSIX side must.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        return InvalidFile;
    }
    return FromHandle(file);
}

std::ptrdiff_t ReadSome(TFileHandle file, char* buffer, std::size_t count) {
    DWORD got = 0;
    if (!ReadFile(Handle(file), buffer, static_cast<DWORD>(std::min(count, LargestTransfer)), &got, nullptr)) {
        const DWORD error = GetLastError();
        // A pipe whose writer has gone has simply ended.
        return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

bool WriteAll(TFileHandle file, const char* data, std::size_t count) {
    while (count > 0) {
        DWORD put = 0;
        if (!WriteFile(Handle(file), data, static_cast<DWORD>(std::min(count, LargestTransfer)), &put, nullptr) ||
            put == 0) {
            return false;
        }
        data += put;
        count -= put;
    }
    return true;
}

bool FlushToDisk(TFileHandle file) { return FlushFileBuffers(Handle(file)) != 0; }

bool CloseFile(TFileHandle file) { return CloseHandle(Handle(file)) != 0; }

bool BeginReplacement(const fs::path& target, TReplacement& replacement) {
    replacement = TReplacement{};
    if (target.empty()) {
        return false;
    }
    if (IsStandardOutput(target)) {
        const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
        HANDLE copy = nullptr;
        if (output == nullptr || output == INVALID_HANDLE_VALUE ||
            !DuplicateHandle(GetCurrentProcess(), output, GetCurrentProcess(), &copy, 0, FALSE,
                             DUPLICATE_SAME_ACCESS)) {
            return false;
        }
        replacement = {target, {}, FromHandle(copy), true};
        return true;
    }
    // A device (NUL, CON, a pipe) has nothing to replace: the document goes
    // straight in, and nothing is ever moved over it or removed. A disk file
    // named in the device namespace ("\\.\C:\a.kml") is replaced as any file.
    bool disk = false;
    if (IsGivenAsDevice(target)) {
        const TFileHandle direct = OpenDirectTarget(target, disk);
        if (direct != InvalidFile) {
            replacement = {target, {}, direct, true};
            return true;
        }
        if (!disk || IsDevicePath(target.native())) {
            return false;
        }
    } else if (IsReservedDeviceName(target)) {
        return false;
    }
    // Everything from here on, the temporary file beside the target and the
    // final move included, works on the long form. GetFinalPathNameByHandleW
    // gives that form too.
    const fs::path api(ApiPath(target));
    if (IsReservedDeviceName(api) || (NamesDevice(api) && !NamesDevice(target))) {
        return false;  // a name the system maps to a device after all
    }
    const fs::path resolved = ResolveLinks(api);
    if (!resolved.has_filename()) {
        return false;  // "folder\" names a folder, not a file
    }

    const DWORD attributes = GetFileAttributesW(resolved.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
            return false;
        }
        // The existing file must be writable for us: the checks the system
        // makes when the file is opened for writing (its access rights,
        // another program holding it without sharing).
        const TFileHandle direct = OpenDirectTarget(resolved, disk);
        if (direct != InvalidFile) {
            replacement = {resolved, {}, direct, true};
            return true;
        }
        if (!disk) {
            return false;
        }
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;  // a missing folder, an invalid name, no access
    }

    const fs::path folder = resolved.parent_path();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path temporary = folder / TemporaryName(resolved);
        PublishTemporary(temporary);
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, ShareAll, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            WithdrawTemporary();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return false;
        }
        replacement.Target = resolved;
        replacement.Temporary = temporary;
        replacement.File = FromHandle(file);
        return true;
    }
    return false;
}

bool FinishReplacement(TReplacement& replacement) {
    const bool closed = CloseFile(replacement.File);
    replacement.File = InvalidFile;
    if (replacement.Direct) {
        return closed;
    }
    if (!closed) {
        AbandonReplacement(replacement);
        return false;
    }
    // The new file inherits the folder's access rights, as the old one did;
    // the attributes the user may have set on the old one are carried over.
    const DWORD old = GetFileAttributesW(replacement.Target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & KeptAttributes)) {
        const DWORD current = GetFileAttributesW(replacement.Temporary.c_str());
        if (current != INVALID_FILE_ATTRIBUTES) {
            SetFileAttributesW(replacement.Temporary.c_str(), current | (old & KeptAttributes));
        }
    }
    // One rename that replaces the target or leaves it as it was.
    if (!MoveFileExW(replacement.Temporary.c_str(), replacement.Target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        AbandonReplacement(replacement);
        return false;
    }
    WithdrawTemporary();
    replacement.Temporary.clear();
    return true;
}

void AbandonReplacement(TReplacement& replacement) {
    if (replacement.File != InvalidFile) {
        CloseFile(replacement.File);
        replacement.File = InvalidFile;
    }
    if (!replacement.Temporary.empty()) {
        DeleteFileW(replacement.Temporary.c_str());
        WithdrawTemporary();
        replacement.Temporary.clear();
    }
}

// Every byte maps to some character in the ANSI code page, so this reading
// fails only on a text too long for the system's calls.
std::optional<std::string> SystemCodePageText(std::string_view bytes) {
    if (bytes.size() > INT_MAX) {
        return std::nullopt;
    }
    const int length = static_cast<int>(bytes.size());
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (wideLength <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), wideLength);
    const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (utf8Length <= 0) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(utf8Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, text.data(), utf8Length, nullptr, nullptr);
    return text;
}

}  // namespace PlatformFiles
