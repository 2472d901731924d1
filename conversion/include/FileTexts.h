// Files read whole or block by block with the system's own calls, as the
// conversion reads its logs (in binary, on Windows with no sharing
// restriction and long paths allowed), for a front end that reads a file of
// its own: the command's description file, the benchmark's baseline. And the
// text of a file in the system's ANSI code page.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class TFileRead {
    Complete,   // every byte read, and the file closed without an error
    NotOpened,  // missing, unreadable, or a folder
    NotRead     // a read, or the close, failed: the bytes taken are not the whole file
};

// Hands each block read, in order, to take; a block is at most buffer's
// size and lies in buffer until take returns. Nothing is taken of a file
// that cannot be opened.
TFileRead ReadFileBlocks(const std::filesystem::path& path, std::span<char> buffer,
                         const std::function<void(std::string_view block)>& take);

// Appends the file's bytes to bytes.
TFileRead ReadFileBytes(const std::filesystem::path& path, std::string& bytes);

// Text in the system's ANSI code page (as Windows editors and cmd's echo
// write it), as UTF-8; nothing on a system without such a code page (POSIX,
// where a file's encoding cannot be told from the locale).
std::optional<std::string> SystemCodePageText(std::string_view bytes);
