// For a program run from a terminal or a script, such as altrova-convert:
// standard output as a run's output, and a clean end when it is stopped.
#pragma once

#include <filesystem>

// A path that a run takes as this process's standard output, already open:
// written directly, with no temporary file. "/dev/stdout" on POSIX systems;
// on Windows a name no file can have.
const std::filesystem::path& StandardOutputPath();

// When the program is stopped (SIGINT, SIGTERM or SIGHUP on POSIX systems;
// Ctrl+C, Ctrl+Break or its console closed on Windows), the named temporary
// file of a run in progress is removed before the program ends as it would
// have. A signal the program was started ignoring stays ignored. Called once,
// at the start of the program.
void RemoveTemporaryWhenStopped();
