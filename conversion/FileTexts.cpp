/*
 * Reads files block by block through PlatformFiles, which also does the code page conversion.
 */
#include "FileTexts.h"

#include "files/PlatformFiles.h"

#include <cstddef>

TFileRead ReadFileBlocks(const std::filesystem::path& path, std::span<char> buffer,
                         const std::function<void(std::string_view block)>& take) {
    using namespace PlatformFiles;
    const TFileHandle file = OpenForReading(path);
    if (file == InvalidFile) {
        return TFileRead::NotOpened;
    }
    std::ptrdiff_t count;
    // Each view given to take is overwritten by the next read; zero ends the file, a negative
    // count means failure.
    while ((count = ReadSome(file, buffer.data(), buffer.size())) > 0) {
        take(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    const bool closed = CloseFile(file);
    return count < 0 || !closed ? TFileRead::NotRead : TFileRead::Complete;
}

TFileRead ReadFileBytes(const std::filesystem::path& path, std::string& bytes) {
    char block[64 * 1024];
    // Appends, so earlier content of bytes stays, and after NotRead it also holds the blocks read
    // until then.
    return ReadFileBlocks(path, block, [&](std::string_view read) { bytes.append(read); });
}

std::optional<std::string> SystemCodePageText(std::string_view bytes) {
    return PlatformFiles::SystemCodePageText(bytes);
}
