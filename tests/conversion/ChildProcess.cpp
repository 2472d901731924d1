/*
 * Runs a piece of work in a forked child and brings its text back through a pipe, with the exit
 * status telling the parent how the child fared. The child sends its result with WriteWhole, and
 * the parent reads to the end of the pipe before it collects the status. A separate helper splits
 * text at NULs.
 */
#include "ChildProcess.h"

#include <cstddef>
#include <exception>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The exit status of a child whose enter failed.
const int NotEntered = 4;

}  // namespace

std::optional<std::string> InChildProcess(const std::function<bool()>& enter,
                                          const std::function<std::string()>& work) {
    int channel[2];
    if (pipe(channel) != 0) {
        return "pipe failed";
    }
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return "fork failed";
    }
    if (child == 0) {
        close(channel[0]);
        if (!enter()) {
            // _exit, unlike exit, runs no exit handlers and flushes no stdio buffers copied from
            // the parent.
            _exit(NotEntered);
        }
        std::string result;
        try {
            result = work();
        } catch (const std::exception& error) {
            result = std::string("the child's work failed: ") + error.what();
        }
        _exit(WriteWhole(channel[1], result) ? 0 : 3);
    }
    // While the parent held this end open, its read would never reach end of file.
    close(channel[1]);
    std::string result;
    char chunk[512];
    for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;) {
        result.append(chunk, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Tested before the general failure below, which would also match this non-zero status.
    if (WIFEXITED(status) && WEXITSTATUS(status) == NotEntered) {
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child failed with status " + std::to_string(status);
    }
    return result;
}

bool WriteWhole(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::vector<std::string> NulSeparatedFields(const std::string& text) {
    // Starts with one field, so an empty text gives one empty string.
    std::vector<std::string> fields(1);
    for (const char c : text) {
        if (c == '\0') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}
