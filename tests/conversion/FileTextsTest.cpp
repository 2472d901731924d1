// Files read whole and block by block for a front end: every byte in order,
// blocks no larger than the buffer, and a file that cannot be opened or read
// told apart.
#include "FileTexts.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each block is copied into a string of its own, so the views handed to the callback need not
// outlive the call. The outcome leaves through the reference because the return value already
// carries the blocks.
std::vector<std::string> Blocks(const std::filesystem::path& path, std::size_t bufferSize, TFileRead& read) {
    std::vector<char> buffer(bufferSize);
    std::vector<std::string> blocks;
    read = ReadFileBlocks(path, buffer, [&](std::string_view block) { blocks.emplace_back(block); });
    return blocks;
}

}  // namespace

TEST(FileTexts, ReadsEveryByteInBlocksOfTheBuffersSize) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::size_t BufferSize;
    };
    // The tests below fix no exact split, just its limits: ten bytes through a buffer of 4 need at
    // least three blocks. The last row gives its length, 7, because a string built from the bare
    // literal would end at the NUL.
    const TCase cases[] = {
        {"empty file", "", 4},
        {"shorter than the buffer", "abc", 4},
        {"exactly the buffer", "abcd", 4},
        {"several blocks and a rest", "0123456789", 4},
        {"NUL, CR and bytes above 127", std::string("a\0b\r\n\xFF\xFE", 7), 3},
    };
    TTempFolder folder;
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const std::filesystem::path path = folder / "file";
        WriteBytes(path, row.Bytes);

        // Starts on another outcome than the expected one, so the check passes only if the read
        // sets it.
        TFileRead read = TFileRead::NotRead;
        const std::vector<std::string> blocks = Blocks(path, row.BufferSize, read);
        EXPECT_EQ(read, TFileRead::Complete);
        std::string joined;
        for (const std::string& block : blocks) {
            // With the empty file this means that the callback does not run at all, rather than
            // once with nothing.
            EXPECT_FALSE(block.empty());
            EXPECT_LE(block.size(), row.BufferSize);
            joined += block;
        }
        EXPECT_EQ(joined, row.Bytes);

        // The text already in the string must stay in front: the read appends and does not
        // replace.
        std::string bytes = "kept:";
        EXPECT_EQ(ReadFileBytes(path, bytes), TFileRead::Complete);
        EXPECT_EQ(bytes, "kept:" + row.Bytes);
    }
}

TEST(FileTexts, ReadsAFileLargerThanItsOwnBlockWhole) {
    TTempFolder folder;
    std::string large;
    // Counting numbers make the content differ from place to place, so a block lost, repeated or
    // swapped shows up. Growth stops at the first size of 204,800 bytes or more.
    for (int i = 0; large.size() < 200 * 1024; ++i) {
        large += std::to_string(i) + ',';
    }
    WriteBytes(folder / "large", large);
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(folder / "large", bytes), TFileRead::Complete);
    EXPECT_EQ(BytesDifference(bytes, large), "");
}

TEST(FileTexts, WhatCannotBeOpenedGivesNothing) {
    TTempFolder folder;
    std::filesystem::create_directory(folder / "logs");
    // The second name exists but is a folder, and must end in the same outcome as a name that is
    // absent.
    for (const char* name : {"missing", "logs"}) {
        SCOPED_TRACE(name);
        // Starts as a success, so a read that leaves the outcome alone fails the test.
        TFileRead read = TFileRead::Complete;
        EXPECT_TRUE(Blocks(folder / name, 4, read).empty());
        EXPECT_EQ(read, TFileRead::NotOpened);
        std::string bytes = "kept";
        EXPECT_EQ(ReadFileBytes(folder / name, bytes), TFileRead::NotOpened);
        // A failed open leaves the caller's string as it was, neither cleared nor extended.
        EXPECT_EQ(bytes, "kept");
    }
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// A file that opens but fails its first read: a process's memory, whose
// first page is never mapped.
TEST(FileTexts, AFailedReadIsNoCompleteFile) {
    std::string bytes;
    EXPECT_EQ(ReadFileBytes("/proc/self/mem", bytes), TFileRead::NotRead);
}
#endif
