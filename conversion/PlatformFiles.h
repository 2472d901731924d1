// The few operating-system file calls the byte streams need, in binary mode
// with no text translation. One implementation per platform family is chosen
// at build time; nothing above this layer differs by platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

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

// A pending replacement of a target file by a temporary file beside it.
struct TReplacement {
    std::filesystem::path Target;     // the file finally replaced (symbolic links resolved)
    std::filesystem::path Temporary;  // empty when none exists
    TFileHandle File = InvalidFile;   // open for writing into Temporary
};

// Checks that target may be replaced (not a folder, writable when it exists,
// its folder exists) and creates an empty temporary file in the same folder,
// carrying the existing target's permissions. False leaves nothing behind.
bool BeginReplacement(const std::filesystem::path& target, TReplacement& replacement);

// Closes the temporary file and moves it over the target in one step.
// False leaves the target untouched and removes the temporary file.
bool FinishReplacement(TReplacement& replacement);

// Closes and removes the temporary file, if any.
void AbandonReplacement(TReplacement& replacement);

}  // namespace PlatformFiles
