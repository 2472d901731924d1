#include "UnprivilegedRun.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

std::string OutcomeFields(const TConversionOutcome& outcome) {
    return std::to_string(static_cast<int>(outcome.Kind)) + '\0' + outcome.Path.string() + '\0' + outcome.Text + '\0';
}

TConversionOutcome OutcomeFromFields(const std::string& kind, const std::string& path, const std::string& text) {
    TConversionOutcome outcome;
    outcome.Kind = static_cast<TOutcomeKind>(kind.size() == 1 && kind[0] >= '0' && kind[0] <= '9' ? kind[0] - '0' : -1);
    outcome.Path = path;
    outcome.Text = text;
    return outcome;
}

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Node's own user. Emscripten's geteuid always says root, and a Node process
// cannot fork: its CTest entry starts Node as an unprivileged user instead.
EM_JS(int, NodeEffectiveUser, (), { return process.geteuid(); });

TConversionOutcome RunAsUnprivilegedUser(const TConversionSettings& settings) {
    if (NodeEffectiveUser() == 0) {
        return OutcomeFromFields("", "", "Node runs as root, which writes through read-only files: run it as an "
                                         "unprivileged user");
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
        return OutcomeFromFields("", "", "pipe failed");
    }
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return OutcomeFromFields("", "", "fork failed");
    }
    if (child == 0) {
        close(channel[0]);
        if (setgroups(1, &UnprivilegedGroup) != 0 || setgid(UnprivilegedGroup) != 0 ||
            setuid(UnprivilegedUser) != 0) {
            _exit(2);
        }
        const TConversionOutcome outcome = RunConversion(settings);
        const std::string message = OutcomeFields(outcome);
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
        return OutcomeFromFields("", "", "child failed with status " + std::to_string(status));
    }
    const std::size_t first = message.find('\0');
    const std::size_t second = message.find('\0', first + 1);
    const std::size_t third = message.find('\0', second + 1);
    if (third == std::string::npos) {
        return OutcomeFromFields("", "", "the child's outcome is cut short: " + message);
    }
    return OutcomeFromFields(message.substr(0, first), message.substr(first + 1, second - first - 1),
                             message.substr(second + 1, third - second - 1));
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
