// Runs every saved input of one fuzz target, its seed corpus and the inputs
// of past findings, through the target and its property checks, so that the
// plain and the sanitizer builds keep them without a fuzzing run.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

TEST(FuzzReplay, SavedInputsKeepTheProperties) {
    // Both folders are kept in the tree, each with inputs: one missing or
    // empty means the replay has lost what it is there to keep.
    std::vector<fs::path> inputs;
    for (const char* folder : {FUZZ_CORPUS, FUZZ_REGRESSIONS}) {
        ASSERT_TRUE(fs::is_directory(folder)) << "no folder " << folder;
        const std::size_t before = inputs.size();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            inputs.push_back(entry.path());
        }
        ASSERT_GT(inputs.size(), before) << "no saved inputs in " << folder;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs) {
        SCOPED_TRACE(path.string());
        const std::string bytes = ReadBytes(path);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

}  // namespace
