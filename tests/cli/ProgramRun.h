// Runs a program as a script would: the arguments handed over exactly (no
// shell), standard input empty, standard output and error captured whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TProgramRun {
    int ExitStatus = -1;
    std::string Output;  // standard output, bytes as written
    std::string Errors;  // standard error, bytes as written
};

// Arguments are UTF-8; on Windows they travel as a wide command line, quoted
// the way the C runtime splits it again. Throws when the program cannot start.
TProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);
