/*
 * Makes a conversion run under a user that file permissions bind. For root, the POSIX branch forks
 * a child that switches to user 65534, and the outcome comes back as one string that is split and
 * rebuilt here. Other users run in this process, as does Node, where a root user gets an error
 * outcome instead of a run. A test started by root hands its folder over with
 * GiveToUnprivilegedUser before the run.
 */
#include "UnprivilegedRun.h"

#include "ChildProcess.h"

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <grp.h>
#include <unistd.h>

std::string OutcomeFields(const TConversionOutcome& outcome) {
    return std::to_string(static_cast<int>(outcome.Kind)) + '\0' + outcome.Path.string() + '\0' + outcome.Text + '\0';
}

TConversionOutcome OutcomeFromFields(const std::string& kind, const std::string& path, const std::string& text) {
    TConversionOutcome outcome;
    // Only a single digit counts as a kind: "3" gives 3, while "" and "12" give -1. The error
    // paths below pass an empty kind for that reason.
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
        return OutcomeFromFields("", "",
                                 "Node runs as root, which writes through read-only files: run it as an "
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
    const auto becomeUnprivileged = [] {
        // The order matters: once setuid has given up root, setgroups and setgid are no longer
        // permitted. The one-entry list also replaces root's supplementary groups.
        return setgroups(1, &UnprivilegedGroup) == 0 && setgid(UnprivilegedGroup) == 0 && setuid(UnprivilegedUser) == 0;
    };
    const std::optional<std::string> message =
        InChildProcess(becomeUnprivileged, [&] { return OutcomeFields(RunConversion(settings)); });
    if (!message) {
        return OutcomeFromFields("", "", "the child could not become the unprivileged user");
    }
    const std::vector<std::string> fields = NulSeparatedFields(*message);
    // Three fields, each ended by NUL, split into four pieces with an empty last one.
    if (fields.size() != 4) {
        return OutcomeFromFields("", "", "no outcome from the child: " + *message);
    }
    return OutcomeFromFields(fields[0], fields[1], fields[2]);
}

void GiveToUnprivilegedUser(const std::filesystem::path& folder) {
    if (geteuid() != 0) {
        return;
    }
    const auto give = [](const std::filesystem::path& path) {
        // lchown changes a symbolic link itself, so a target outside the folder keeps its owner.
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
