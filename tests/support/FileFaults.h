// Fault injection for tests: while a TFileFaults object lives, every file call
// of the byte streams passes through it. It records the calls, and fails the
// ones it is told to: the call with a given index, every read past a byte
// budget, every write past a byte budget. It can also shorten reads and run an
// action before a given call (to make a real fault happen at that moment).
// One object at a time; the platform's calls are restored on destruction.
#pragma once

#include "files/FileCalls.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class TFileCall {
    OpenForReading,
    ReadSome,
    WriteAll,
    FlushToDisk,
    CloseFile,
    BeginReplacement,
    FinishReplacement,  // its close or its move; the platform then removes the temporary file
    AbandonReplacement,
};

const char* FileCallName(TFileCall call);

struct TFileCallRecord {
    TFileCall Call;
    std::filesystem::path File;  // the input read, or the output as the run names it
    std::size_t Bytes = 0;       // asked for (reads) or given (writes)
};

class TFileFaults {
public:
    TFileFaults();
    ~TFileFaults();
    TFileFaults(const TFileFaults&) = delete;
    TFileFaults& operator=(const TFileFaults&) = delete;

    std::optional<std::size_t> FailCall;           // index into Calls of the call that fails
    std::optional<std::uint64_t> ReadErrorAfter;   // bytes delivered before every further read fails
    std::optional<std::uint64_t> WriteErrorAfter;  // bytes written before every further write fails
    std::size_t ReadChunk = 0;                     // nonzero: no read returns more than this
    std::function<void(std::size_t index, const TFileCallRecord& call)> BeforeCall;

    std::vector<TFileCallRecord> Calls;  // every call so far, failed ones included
    std::size_t FaultsMet = 0;           // calls that failed because of this object

private:
    static PlatformFiles::TFileHandle OpenForReading(const std::filesystem::path& path);
    static std::ptrdiff_t ReadSome(PlatformFiles::TFileHandle file, char* buffer, std::size_t count);
    static bool WriteAll(PlatformFiles::TFileHandle file, const char* data, std::size_t count);
    static bool FlushToDisk(PlatformFiles::TFileHandle file);
    static bool CloseFile(PlatformFiles::TFileHandle file);
    static bool BeginReplacement(const std::filesystem::path& target, PlatformFiles::TReplacement& replacement);
    static bool FinishReplacement(PlatformFiles::TReplacement& replacement);
    static void AbandonReplacement(PlatformFiles::TReplacement& replacement);

    // Records the call, runs BeforeCall, and tells whether it is the one to fail.
    bool Enter(TFileCall call, const std::filesystem::path& file, std::size_t bytes);
    std::filesystem::path NameOf(PlatformFiles::TFileHandle file) const;

    std::map<PlatformFiles::TFileHandle, std::filesystem::path> Names;
    std::uint64_t BytesRead = 0;
    std::uint64_t BytesWritten = 0;
    static TFileFaults* Active;
};
