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
    // The number of entries in the folder: files and folders, temporary files
    // left behind included.
    std::size_t CountEntries() const;

private:
    std::filesystem::path Root;
};

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);

// Every entry of a folder, by name: a file's bytes, or "<folder>" for a folder.
// Comparing two of these shows any change, a temporary file left behind included.
using TFolderContents = std::map<std::string, std::string>;
TFolderContents FolderContents(const std::filesystem::path& folder);

// Where two byte strings differ: empty when they are equal, otherwise their
// sizes, the first differing offset and a few bytes either side of it, escaped.
// Never the whole bytes: a failing check stays small and quick however large
// the files are (printing megabytes, or a line diff of them, can exhaust memory).
std::string BytesDifference(std::string_view actual, std::string_view expected);

// How a folder's contents differ from what they were, one line per name that
// appeared, vanished or changed (a file's difference as BytesDifference gives
// it); empty when nothing changed.
std::string FolderChanges(const TFolderContents& before, const TFolderContents& after);

// The text with every line feed turned into carriage return plus line feed.
std::string WithCrLf(std::string_view text);

// Whether the folder's file system makes files without a name (O_TMPFILE);
// false where the system has no such files.
bool MakesUnnamedFiles(const std::filesystem::path& folder);
