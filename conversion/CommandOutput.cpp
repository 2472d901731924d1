/*
 * Passes the standard output path and temporary-file cleanup straight through to PlatformFiles.
 */
#include "CommandOutput.h"

#include "files/PlatformFiles.h"

const std::filesystem::path& StandardOutputPath() { return PlatformFiles::StandardOutput(); }

void RemoveTemporaryWhenStopped() { PlatformFiles::RemoveTemporaryWhenStopped(); }
