// The table through which the byte streams make every file call. It normally
// holds the platform's own calls; a test may install a table of its own to put
// faults in their way (a read or write error after so many bytes, a failing
// flush, close or final move) on every platform alike. The cost in a normal
// run is one indirect call per file operation, that is per 256 KiB block.
#pragma once

#include "files/PlatformFiles.h"

struct TFileCalls {
    PlatformFiles::TFileHandle (*OpenForReading)(const std::filesystem::path& path);
    std::ptrdiff_t (*ReadSome)(PlatformFiles::TFileHandle file, char* buffer, std::size_t count);
    bool (*WriteAll)(PlatformFiles::TFileHandle file, const char* data, std::size_t count);
    bool (*FlushToDisk)(PlatformFiles::TFileHandle file);
    bool (*CloseFile)(PlatformFiles::TFileHandle file);
    bool (*BeginReplacement)(const std::filesystem::path& target, PlatformFiles::TReplacement& replacement);
    bool (*FinishReplacement)(PlatformFiles::TReplacement& replacement);
    void (*AbandonReplacement)(PlatformFiles::TReplacement& replacement);
};

// The platform's own calls.
const TFileCalls& PlatformFileCalls();

// The calls in force. Not synchronised: install a table only while no stream
// is in use, and restore the platform's table (nullptr) afterwards.
const TFileCalls& FileCalls();
void InstallFileCalls(const TFileCalls* calls);
