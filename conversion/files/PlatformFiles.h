// The few operating-system file calls the byte streams need, in binary mode
// with no text translation. One implementation per platform family is chosen
// at build time; nothing above this layer differs by platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace PlatformFiles {

using TFileHandle = std::intptr_t;
inline constexpr TFileHandle InvalidFile = -1;

// Opens an existing file for reading, without any sharing restriction.
// Fails for a folder as well as for a missing or unreadable file.
TFileHandle OpenForReading(const std::filesystem::path& path);

// Reads up to count bytes: the number read, 0 at the end of the file, -1 on error.
std::ptrdiff_t ReadSome(TFileHandle file, char* buffer, std::size_t count);

// Writes all count bytes; false on any error (a full disk, a size limit).
bool WriteAll(TFileHandle file, const char* data, std::size_t count);

// Forces written data to the storage device.
bool FlushToDisk(TFileHandle file);

// Closes the file; false when the system reports an error on close.
bool CloseFile(TFileHandle file);

// What tells one stored file from another whatever path names it: links,
// "..", a letter case the file system ignores and hard links all lead to the
// same identity.
struct TFileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t Number = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// The identity of the regular file or pipe a path names, links followed;
// none for anything else (nothing there, a folder, a terminal or another
// device, where what is read and what is written are apart). The path
// StandardOutput() gives names this process's standard output.
std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& path);

// A path that the calls here take as this process's standard output, already
// open: "/dev/stdout" on POSIX systems; on Windows a name no file can have.
const std::filesystem::path& StandardOutput();

// A pending replacement of a target file by a temporary file beside it, or
// a target written directly.
struct TReplacement {
    std::filesystem::path Target;     // the file finally replaced (symbolic links resolved)
    std::filesystem::path Temporary;  // empty while the temporary file has no name, or none exists
    TFileHandle File = InvalidFile;   // open for writing into the temporary file (or the target)
    // A pipe, a device, a socket or standard output: written as it is, with no
    // temporary file and no final move, since there is nothing to replace. A
    // failed run may leave part of a document there.
    bool Direct = false;
};

// Checks that target may be replaced (not a folder, writable when it exists,
// its folder exists) and creates an empty temporary file in the same folder,
// carrying the existing target's permissions: where the file system allows,
// one without a name (so that a killed process leaves nothing), otherwise a
// hidden named one. A pipe, a character device, a socket or standard output
// is opened for writing directly instead (on Windows a device named alone,
// such as NUL or CON, or in the device namespace, "\\.\NUL"); a device name
// after a folder ("logs\NUL.kml") is refused. False leaves nothing behind.
bool BeginReplacement(const std::filesystem::path& target, TReplacement& replacement);

// Closes the temporary file and moves it over the target in one step (gives
// an unnamed file a name first); closes a direct target. False leaves the
// target untouched and removes the temporary file.
bool FinishReplacement(TReplacement& replacement);

// Closes and removes the temporary file, if any.
void AbandonReplacement(TReplacement& replacement);

// For a program run from a terminal or a script: when it is stopped (SIGINT,
// SIGTERM or SIGHUP on POSIX systems; Ctrl+C, Ctrl+Break or its console
// closed on Windows), the named temporary file of a replacement in progress
// is removed before the program ends as it would have: by the signal on POSIX
// systems, with STATUS_CONTROL_C_EXIT (0xC000013A) on Windows. A signal the
// program was started ignoring stays ignored.
void RemoveTemporaryWhenStopped();

// For tests: true makes every later replacement use a named temporary file,
// as where the file system has no unnamed files. So does the environment
// variable ALTROVA_NAMED_TEMPORARIES (set to any value) when read first.
void ForceNamedTemporaries(bool force);

// Text a file holds in the system's ANSI code page (as Windows editors and
// cmd's echo write it), as UTF-8; nothing on a system without such a code
// page (POSIX, where a file's encoding cannot be told from the locale).
std::optional<std::string> SystemCodePageText(std::string_view bytes);

}  // namespace PlatformFiles
