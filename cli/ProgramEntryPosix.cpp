// altrova-convert's entry on POSIX systems: the arguments are the system's
// byte strings, taken as UTF-8 and handed on unchanged.
#include "CommandOutput.h"
#include "ConvertCommand.h"

#include <cstdio>

namespace {

// False when the text could not be written whole.
bool Print(std::FILE* stream, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    RemoveTemporaryWhenStopped();
    const TCommandResult result = RunConvertCommand(std::vector<std::string>(argv + 1, argv + argc));
    const bool printed = Print(stdout, result.Output) && Print(stderr, result.Errors);
    // Help that could not be printed is no success.
    return printed || result.ExitStatus != ExitCompleted ? result.ExitStatus : ExitWarning;
}
