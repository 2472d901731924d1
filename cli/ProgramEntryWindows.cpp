// altrova-convert's entry on Windows: the wide command line (wmain), so that
// any file name or description arrives whole whatever the system's code page,
// turned into UTF-8 for the command. Messages go to a console as wide text,
// which it shows in any language; into a pipe or file as UTF-8, with the C
// runtime's usual CR LF line ends.
#include "CommandOutput.h"
#include "ConvertCommand.h"
#include "Utf8Path.h"

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <io.h>

namespace {

// False when the text could not be written whole.
bool Print(std::FILE* stream, const std::string& text) {
    if (text.empty()) {
        return true;
    }
    const int descriptor = _fileno(stream);
    std::wstring wide;
    try {
        wide = PathFromUtf8(text).wstring();
    } catch (const std::exception&) {
        // Not UTF-8 after all: the bytes as they are.
    }
    if (_isatty(descriptor) && !wide.empty()) {
        std::fflush(stream);
        const int previous = _setmode(descriptor, _O_U16TEXT);
        const bool written = std::fputws(wide.c_str(), stream) >= 0 && std::fflush(stream) == 0;
        _setmode(descriptor, previous);
        return written;
    }
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    RemoveTemporaryWhenStopped();
    std::vector<std::string> arguments;
    TCommandResult result;
    try {
        for (int i = 1; i < argc; ++i) {
            arguments.push_back(Utf8FromPath(std::filesystem::path(argv[i])));
        }
        result = RunConvertCommand(arguments);
    } catch (const std::exception&) {
        // Only a name holding a lone UTF-16 surrogate gets here.
        result = {ExitUsage, "", std::string(ConvertProgramName) + ": an argument is not valid Unicode text\n"};
    }
    const bool printed = Print(stdout, result.Output) && Print(stderr, result.Errors);
    // Help that could not be printed is no success.
    return printed || result.ExitStatus != ExitCompleted ? result.ExitStatus : ExitWarning;
}
