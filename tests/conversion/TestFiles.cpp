#include "TestFiles.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TTempFolder::TTempFolder() {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    Root = fs::temp_directory_path() /
           ("altrova-test-" + std::to_string(ticks) + "-" + std::to_string(counter++));
    fs::create_directories(Root);
}

TTempFolder::~TTempFolder() {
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

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read test file " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
    }
    return contents;
}

std::string WithCrLf(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}
