/*
 * Gives each test a folder of its own that goes away with the object, and moves whole files in and
 * out as exact bytes. Failed opens and writes throw, so a test stops there instead of comparing
 * wrong data. Folder snapshots read through ReadBytes, so the documents in them reach the archive
 * too.
 */
#include "TestFiles.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

TTempFolder::TTempFolder() {
    // The counter separates folders made within one clock tick of the same process; being atomic,
    // it also does so across threads.
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    Root = fs::temp_directory_path() /
           ("altrova-test-" + std::to_string(ticks) + "-" + std::to_string(counter++));
    fs::create_directories(Root);
}

TTempFolder::~TTempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::error_code ignored;
    fs::remove_all(Root, ignored);
}

std::size_t TTempFolder::CountEntries() const {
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
    // Static, so the environment is read once, at the first document read; later changes to it
    // have no effect.
    static const char* const archive = std::getenv("ALTROVA_DOCUMENT_ARCHIVE");
    if (!archive || bytes.rfind("<?xml", 0) != 0) {
        return;
    }
    char name[32];
    // The name is the content's hash in hex digits, so equal documents map to one file and the
    // exists check below skips the repeat.
    std::snprintf(name, sizeof name, "%016zx.kml", std::hash<std::string>{}(bytes));
    const fs::path kept = fs::path(archive) / name;
    if (fs::exists(kept)) {
        return;
    }
    // Written aside and moved in, as tests in other processes may keep the same.
    const fs::path aside = kept.string() + "." + std::to_string(std::random_device{}()) + ".part";
    WriteBytes(aside, bytes);
    fs::rename(aside, kept);
}

}  // namespace

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read test file " + path.string());
    }
    std::string bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>{});
    ArchiveDocument(bytes);
    return bytes;
}

std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Subfolders are marked but not entered, so changes inside them don't show.
        contents[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
    }
    return contents;
}

std::string WithCrLf(std::string_view text) {
    std::string result;
    for (const char c : text) {
        // A line feed that already follows a carriage return gets another: "a\r\n" becomes
        // "a\r\r\n".
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}
