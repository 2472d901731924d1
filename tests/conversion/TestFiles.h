// Small file helpers for the conversion tests: a private temporary folder per
// test, and whole-file reads and writes of exact bytes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return Root; }
    std::filesystem::path operator/(std::string_view name) const { return Root / name; }
    // Names in the folder other than the given ones (temporary files left behind).
    std::size_t CountEntries() const;

private:
    std::filesystem::path Root;
};

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);

// Every entry of a folder, by name: a file's bytes, or "<folder>" for a folder.
// Comparing two of these shows any change, a temporary file left behind included.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

// The text with every line feed turned into carriage return plus line feed.
std::string WithCrLf(std::string_view text);
