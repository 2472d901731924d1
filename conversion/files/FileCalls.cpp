/*
 * Hands out file calls through one switchable pointer, so a swap affects the next lookup.
 */
#include "files/FileCalls.h"

namespace {

// Filled by position: FlushToDisk and CloseFile share a signature, so swapping them would still
// compile.
constexpr TFileCalls Platform = {
    PlatformFiles::OpenForReading,    PlatformFiles::ReadSome,           PlatformFiles::WriteAll,
    PlatformFiles::FlushToDisk,       PlatformFiles::CloseFile,          PlatformFiles::BeginReplacement,
    PlatformFiles::FinishReplacement, PlatformFiles::AbandonReplacement,
};

const TFileCalls* Installed = &Platform;

}  // namespace

const TFileCalls& PlatformFileCalls() { return Platform; }

const TFileCalls& FileCalls() { return *Installed; }

// Stores the pointer, not a copy, so the table must outlive its installation.
void InstallFileCalls(const TFileCalls* calls) { Installed = calls ? calls : &Platform; }
