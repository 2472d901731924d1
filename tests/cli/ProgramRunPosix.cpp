#include "ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadAndRemove(const fs::path& path) {
    std::string bytes;
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>{});
    }
    fs::remove(path);
    return bytes;
}

}  // namespace

TProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments) {
    // Files rather than pipes: nothing to drain while the program runs.
    char outputName[] = "/tmp/altrova-run-out-XXXXXX";
    char errorsName[] = "/tmp/altrova-run-err-XXXXXX";
    const int output = mkstemp(outputName);
    const int errors = mkstemp(errorsName);
    if (output < 0 || errors < 0) {
        throw std::runtime_error("cannot create the capture files");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, errors, 2);

    std::vector<char*> argv;
    std::string programText = program.string();
    argv.push_back(programText.data());
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    const int spawned = posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output);
    close(errors);
    TProgramRun run;
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child) {
        ReadAndRemove(outputName);
        ReadAndRemove(errorsName);
        throw std::runtime_error("cannot run " + programText);
    }
    run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Output = ReadAndRemove(outputName);
    run.Errors = ReadAndRemove(errorsName);
    return run;
}
