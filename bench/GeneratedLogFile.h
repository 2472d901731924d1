// Writes a generated log to a file: the generator's header, then its lines
// until the file holds about the asked-for size (whole lines, at least the
// header), in chunks of a mebibyte so that logs of any size take little memory.
// Serves every log generator: each has Header() and AppendLine(std::string&).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// False when the file cannot be written.
template <class TGenerator>
bool WriteGeneratedLog(const std::filesystem::path& path, TGenerator& generator, std::uint64_t targetBytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "wb"), &std::fclose);
    if (!file) {
        return false;
    }
    std::string chunk = generator.Header();
    std::uint64_t total = chunk.size();
    constexpr std::size_t ChunkSize = 1 << 20;
    for (;;) {
        while (chunk.size() < ChunkSize && total < targetBytes) {
            const std::size_t before = chunk.size();
            generator.AppendLine(chunk);
            total += chunk.size() - before;
        }
        if (std::fwrite(chunk.data(), 1, chunk.size(), file.get()) != chunk.size()) {
            return false;
        }
        chunk.clear();
        if (total >= targetBytes) {
            break;
        }
    }
    return std::fclose(file.release()) == 0;
}
