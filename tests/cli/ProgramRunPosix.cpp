/*
 * Starts a program with posix_spawn, its output and errors going to temporary files, and turns its
 * end into a TProgramRun. The constructor starts the child, Ended polls it, and Wait reaps it and
 * collects the files. RunProgram goes straight from start to Wait, while RunProgramStopped feeds a
 * named pipe and sends a signal in between.
 */
#include "ProgramRun.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the file cannot be opened. The inner block closes the stream before
// the file is removed.
std::string ReadAndRemove(const fs::path& path) {
    std::string bytes;
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>{});
    }
    fs::remove(path);
    return bytes;
}

// A started program whose standard output and error go to files (rather
// than pipes: nothing to drain while it runs).
class TStartedProgram {
public:
    TStartedProgram(const fs::path& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, const std::string& outputBefore) {
        // mkstemp writes the chosen name over the X's in the member array, so the same array later
        // finds the file again.
        const int output = mkstemp(OutputName);
        const int errors = mkstemp(ErrorsName);
        if (output < 0 || errors < 0) {
            throw std::runtime_error("cannot create the capture files");
        }
        // A failure here is only noted, so that it takes the same cleanup path below as a failed
        // spawn. The append flag belongs to the open file, so the child's duplicate of the
        // descriptor has it too.
        const bool prepared =
            write(output, outputBefore.data(), outputBefore.size()) == static_cast<ssize_t>(outputBefore.size()) &&
            (outputBefore.empty() || fcntl(output, F_SETFL, O_APPEND) == 0);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        posix_spawn_file_actions_adddup2(&actions, errors, 2);

        std::vector<char*> argv;
        std::string programText = program.string();
        argv.push_back(programText.data());
        // argv needs writable strings, and its pointers lead into these copies, so the copies must
        // stay unchanged until the spawn.
        std::vector<std::string> copies(arguments);
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (char** entry = environ; *entry; ++entry) {
            envp.push_back(*entry);
        }
        std::vector<std::string> added(environment);
        for (std::string& entry : added) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);

        // The stopping signals act as they do by default, even where this
        // process was started ignoring some.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&defaults, signal);
        }
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        // posix_spawn returns an error number rather than setting errno; -1 stands for a failed
        // preparation. The path is used as given, with no search through PATH.
        const int spawned =
            prepared ? posix_spawn(&Child, programText.c_str(), &actions, &attributes, argv.data(), envp.data()) : -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(output);
        close(errors);
        if (spawned != 0) {
            ReadAndRemove(OutputName);
            ReadAndRemove(ErrorsName);
            throw std::runtime_error("cannot run " + programText);
        }
    }

    pid_t Child = 0;

    // True once the program has ended (without waiting for it).
    bool Ended() {
        // WNOHANG makes waitpid return 0 while the child runs. Once it returns the child's id the
        // child is reaped and cannot be waited for again, so Done guards both callers and Status
        // keeps the result for Wait.
        if (!Done && waitpid(Child, &Status, WNOHANG) == Child) {
            Done = true;
        }
        return Done;
    }

    // Call it once: it removes the capture files, so a second call would find no output.
    TProgramRun Wait() {
        if (!Done && waitpid(Child, &Status, 0) != Child) {
            throw std::runtime_error("cannot wait for the program");
        }
        Done = true;
        TProgramRun run;
        // A normal exit with 3 gives 3; an end by SIGTERM, signal 15, gives 143.
        run.ExitStatus = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
        run.Output = ReadAndRemove(OutputName);
        run.Errors = ReadAndRemove(ErrorsName);
        return run;
    }

private:
    char OutputName[32] = "/tmp/altrova-run-out-XXXXXX";
    char ErrorsName[32] = "/tmp/altrova-run-err-XXXXXX";
    int Status = 0;
    bool Done = false;
};

}  // namespace

TProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments, const TProgramStart& start) {
    return TStartedProgram(program, arguments, {}, start.OutputBefore).Wait();
}

TProgramRun RunProgramStopped(const fs::path& program, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment, const fs::path& fifo,
                              const std::string& firstBytes, const std::function<void()>& whileWaiting, int signal) {
    TStartedProgram started(program, arguments, environment, "");
    // The pipe opens for writing only once the program has opened it for
    // reading; should the program end first, there is nothing to stop.
    int feed = -1;
    while ((feed = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
        // errno is read before Ended, whose waitpid could change it. ENXIO means that the pipe has
        // no reader yet; after another error the program is left to end by itself, unsignalled.
        if (errno != ENXIO || started.Ended()) {
            return started.Wait();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The descriptor is still non-blocking, so a full pipe gives a short write instead of a hang.
    const bool fed = write(feed, firstBytes.data(), firstBytes.size()) == static_cast<ssize_t>(firstBytes.size());
    whileWaiting();
    // The child has not been reaped at this point, so its id cannot have passed to another
    // process, even if it has already ended.
    kill(started.Child, signal);
    TProgramRun run = started.Wait();
    // Closed only after the wait: an earlier close could show the program the end of its input
    // before the signal stops it.
    close(feed);
    if (!fed) {
        run.Errors += "(the pipe took not all of the first bytes)";
    }
    return run;
}
