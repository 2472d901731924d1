/*
 * Gives tests scratch folders and whole-file reads and writes, and puts into words how bytes or
 * folders differ. FolderContents takes a snapshot through ReadBytes, FolderChanges compares two
 * snapshots, and BytesDifference describes each changed file. ReadBytes has a side effect: it
 * hands what it read to ArchiveDocument.
 */
#include "TestFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

TTempFolder::TTempFolder() {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The ticks tell runs apart, the counter the folders made within one tick of the same process.
    Root = fs::temp_directory_path() / ("altrova-test-" + std::to_string(ticks) + "-" + std::to_string(counter++));
    fs::create_directories(Root);
}

TTempFolder::~TTempFolder() {
    std::error_code ignored;
    // The error_code form reports a failed removal without throwing, which would end the program
    // from a destructor.
    fs::remove_all(Root, ignored);
}

std::size_t TTempFolder::CountEntries() const {
    // Direct children only: a subfolder counts as one, whatever it holds.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(Root), fs::directory_iterator()));
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write test file " + path.string());
    }
}

namespace {

// When ALTROVA_DOCUMENT_ARCHIVE names a folder, every XML document a test
// reads is also kept there, once per content, for an XML parser to check.
void ArchiveDocument(const std::string& bytes) {
    static const char* const archive = std::getenv("ALTROVA_DOCUMENT_ARCHIVE");
    if (!archive || bytes.rfind("<?xml", 0) != 0) {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016zx.kml", std::hash<std::string>{}(bytes));
    const fs::path kept = fs::path(archive) / name;
    if (fs::exists(kept)) {
        return;
    }
    // Written aside and moved in, as tests in other processes may keep the same.
    const fs::path aside = kept.string() + "." + std::to_string(std::random_device{}()) + ".part";
    // The archive folder has to exist already: WriteBytes does not create it, and its exception
    // would reach the caller of ReadBytes.
    WriteBytes(aside, bytes);
    fs::rename(aside, kept);
}

}  // namespace

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read test file " + path.string());
    }
    // The braces keep this from being parsed as a function declaration.
    std::string bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>{});
    ArchiveDocument(bytes);
    return bytes;
}

TFolderContents FolderContents(const fs::path& folder) {
    TFolderContents contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Subfolders are not entered, so a change inside one goes unseen by FolderChanges.
        contents[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
    }
    return contents;
}

namespace {

// The bytes as C-like text, at most limit of them.
std::string Escaped(std::string_view bytes, std::size_t limit) {
    std::string text;
    for (const char c : bytes.substr(0, limit)) {
        // Where char is signed, byte 0xE9 would be negative and print as \xFFFFFFE9; unsigned, it
        // gives \xE9.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            text += code;
        }
    }
    return '"' + text + (bytes.size() > limit ? "\"..." : "\"");
}

}  // namespace

std::string BytesDifference(std::string_view actual, std::string_view expected) {
    if (actual == expected) {
        return "";
    }
    const std::size_t common = std::min(actual.size(), expected.size());
    std::size_t at = 0;
    // When one text begins with the other, this stops at the shorter length: abc against abcd
    // differs at byte 3.
    while (at < common && actual[at] == expected[at]) {
        ++at;
    }
    constexpr std::size_t Context = 24;
    // Never past the end of either text, so both substr calls are in range. A difference at byte
    // 100 shows bytes 76 to 123; one at byte 10 starts at 0.
    const std::size_t from = at - std::min(at, Context);
    return std::to_string(actual.size()) + " bytes, expected " + std::to_string(expected.size()) +
           "; first difference at byte " + std::to_string(at) + ": from byte " + std::to_string(from) + " " +
           Escaped(actual.substr(from), 2 * Context) + ", expected " + Escaped(expected.substr(from), 2 * Context);
}

std::string FolderChanges(const TFolderContents& before, const TFolderContents& after) {
    std::string changes;
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        if (now == after.end()) {
            changes += name + ": vanished (" + std::to_string(bytes.size()) + " bytes)\n";
        } else if (const std::string difference = BytesDifference(now->second, bytes); !difference.empty()) {
            changes += name + ": changed, " + difference + "\n";
        }
    }
    for (const auto& [name, bytes] : after) {
        // Names in both were compared above; a renamed file shows as vanished and appeared.
        if (!before.count(name)) {
            changes += name + ": appeared (" + std::to_string(bytes.size()) + " bytes)\n";
        }
    }
    return changes;
}

std::string WithCrLf(std::string_view text) {
    std::string result;
    for (const char c : text) {
        // Expects bare line feeds: a CR LF in the text would become CR CR LF.
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}

bool MakesUnnamedFiles(const std::filesystem::path& folder) {
#if !defined(_WIN32) && defined(O_TMPFILE)
    // Support depends on the file system too, so it is tried out. The file has no name and is gone
    // once closed; any failure to open gives false.
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return true;
    }
#endif
    (void)folder;
    return false;
}
