// Property checks shared by the fuzz targets: a broken property prints what
// broke and aborts, which libFuzzer reports as a finding with its input, and
// which fails the replay test that runs the saved inputs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline void FuzzCheck(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// Reads the fuzz input front to back as the settings and files of one case;
// past the end every read gives zero bytes.
class TFuzzBytes {
public:
    TFuzzBytes(const std::uint8_t* data, std::size_t size) : Next(data), Left(size) {}

    std::uint8_t Byte() {
        if (Left == 0) {
            return 0;
        }
        --Left;
        return *Next++;
    }
    std::uint32_t Word() {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            word = word << 8 | Byte();
        }
        return word;
    }
    // Up to maxLength bytes, the length taken from the input first.
    std::string Text(std::size_t maxLength) {
        std::size_t length = Byte();
        length = length << 8 | Byte();
        return Take(std::min(length, maxLength));
    }
    std::string Rest() { return Take(Left); }

private:
    std::string Take(std::size_t count) {
        count = std::min(count, Left);
        std::string taken(reinterpret_cast<const char*>(Next), count);
        Next += count;
        Left -= count;
        return taken;
    }

    const std::uint8_t* Next;
    std::size_t Left;
};

// One folder per process for the files a fuzz case writes, emptied before
// each case. It lies under TMPDIR, which the fuzz script points at a
// memory-backed folder where one exists.
const std::filesystem::path& FuzzFolder();
void EmptyFuzzFolder();
