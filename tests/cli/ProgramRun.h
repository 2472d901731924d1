// Runs a program as a script would: the arguments handed over exactly (no
// shell), standard input empty, standard output and error captured whole.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct TProgramRun {
    int ExitStatus = -1;
    std::string Output;  // standard output, bytes as written
    std::string Errors;  // standard error, bytes as written
};

// Standard output is a file that holds these bytes already and is open for
// appending, as ">> file" leaves it; Output then starts with them.
struct TProgramStart {
    std::string OutputBefore;
};

// Arguments are UTF-8; on Windows they travel as a wide command line, quoted
// the way the C runtime splits it again. Throws when the program cannot start.
TProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const TProgramStart& start = {});

#ifdef _WIN32
// A run on a console: what the program wrote to the console itself, line by
// line with the blanks at each line's end dropped, besides what went to its
// standard output and error.
struct TConsoleRun : TProgramRun {
    std::string Console;
};

struct TConsoleStart {
    std::filesystem::path CurrentFolder = {};  // the program's; empty: this process's
    // Asked every few milliseconds while the program runs, when given; once
    // it answers true, Ctrl+C is pressed on the console, as a user would, and
    // the program alone takes it.
    std::function<bool()> PressCtrlC = {};
};

// Runs the program as from a command prompt, on a console made afresh for it
// and this process (its standard handles still captured, as RunProgram does).
TConsoleRun RunProgramOnConsole(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                const TConsoleStart& start = {});
#else
// Runs the program, one of whose inputs is the named pipe fifo, with the
// environment entries ("NAME=value") added, and stops it halfway: once the
// program has opened the pipe, writes firstBytes into it, calls whileWaiting
// (the program is waiting for more, or about to), then sends it the signal.
// ExitStatus is 128 + the signal when the program ended by it.
TProgramRun RunProgramStopped(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment, const std::filesystem::path& fifo,
                              const std::string& firstBytes, const std::function<void()>& whileWaiting, int signal);
#endif
