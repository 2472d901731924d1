#include "UnprivilegedRun.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Node's own user. Emscripten's geteuid always says root, and a Node process
// cannot fork: its CTest entry starts Node as an unprivileged user instead.
EM_JS(int, NodeEffectiveUser, (), { return process.geteuid(); });

TConversionOutcome RunAsUnprivilegedUser(const TConversionSettings& settings) {
    if (NodeEffectiveUser() == 0) {
        return {"Node runs as root, which writes through read-only files: run it as an unprivileged user", "",
                false};
    }
    return RunConversion(settings);
}

void GiveToUnprivilegedUser(const std::filesystem::path&) {}

#else

namespace {

// nobody and nogroup on Debian and most other systems.
const uid_t UnprivilegedUser = 65534;
const gid_t UnprivilegedGroup = 65534;

}  // namespace

TConversionOutcome RunAsUnprivilegedUser(const TConversionSettings& settings) {
    if (geteuid() != 0) {
        return RunConversion(settings);  // already unprivileged
    }
    int channel[2];
    if (pipe(channel) != 0) {
        return {"pipe failed", "", false};
    }
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return {"fork failed", "", false};
    }
    if (child == 0) {
        close(channel[0]);
        if (setgroups(1, &UnprivilegedGroup) != 0 || setgid(UnprivilegedGroup) != 0 ||
            setuid(UnprivilegedUser) != 0) {
            _exit(2);
        }
        const TConversionOutcome outcome = RunConversion(settings);
        const std::string message = outcome.Text + '\0' + outcome.Caption + '\0' + (outcome.Warning ? '1' : '0');
        const bool sent = write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
        _exit(sent ? 0 : 3);
    }
    close(channel[1]);
    std::string message;
    char chunk[512];
    for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;) {
        message.append(chunk, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {"child failed with status " + std::to_string(status), "", false};
    }
    const std::size_t first = message.find('\0');
    const std::size_t second = message.find('\0', first + 1);
    return {message.substr(0, first), message.substr(first + 1, second - first - 1), message.back() == '1'};
}

void GiveToUnprivilegedUser(const std::filesystem::path& folder) {
    if (geteuid() != 0) {
        return;
    }
    const auto give = [](const std::filesystem::path& path) {
        if (lchown(path.c_str(), UnprivilegedUser, UnprivilegedGroup) != 0) {
            throw std::system_error(errno, std::generic_category(), "cannot hand over " + path.string());
        }
    };
    give(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        give(entry.path());
    }
}

#endif
