// altrova-convert as a function: takes the arguments after the program's name
// (UTF-8), shows the help or the version, or runs one conversion with
// RunConversion, and says what to print and which exit status to return. The
// program entry of each platform only gathers the arguments and prints.
//
// Exit status: 0 when the conversion completed (on standard error, what was
// made of each input when asked with --verbose, and a warning when no track
// point was written at all), 1 when a file could not be opened, read or
// written (on standard error, after the program's name, what failed and
// which file), 2 for a usage error (a short usage text on standard error).
#pragma once

#include <string>
#include <vector>

inline constexpr int ExitCompleted = 0;
inline constexpr int ExitWarning = 1;
inline constexpr int ExitUsage = 2;

inline constexpr const char* ConvertProgramName = "altrova-convert";

struct TCommandResult {
    int ExitStatus = ExitCompleted;
    std::string Output;  // for standard output, UTF-8, lines ending in LF
    std::string Errors;  // for standard error, likewise
};

TCommandResult RunConvertCommand(const std::vector<std::string>& arguments);
