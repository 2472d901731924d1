// POSIX file calls: plain descriptors, binary, no text translation.
#include "files/PlatformFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace PlatformFiles {

namespace {

int Descriptor(TFileHandle file) { return static_cast<int>(file); }

// Follows a chain of symbolic links so that the file behind them is replaced
// and the links stay. Relative link targets are taken from the link's folder.
fs::path ResolveLinks(const fs::path& target) {
    fs::path current = target;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) {
            return current;
        }
        fs::path next = fs::read_symlink(current, error);
        if (error) {
            return current;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;  // a loop: opening it later fails as it should
}

// A name no other run uses at the same time: process id, a clock reading and a
// counter. O_EXCL guards against a clash with anything already there.
std::string TemporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    return "." + target.filename().string() + "." + std::to_string(getpid()) + "-" +
           std::to_string(ticks % 1000000007ULL) + "-" + std::to_string(counter++) + ".tmp";
}

// The descriptor a path names when it is one of this process's open
// descriptors ("/dev/stdout", "/dev/fd/N", "/proc/self/fd/N", or a link to
// one). Such a path leads through the system's view of the descriptor to
// the file behind it, but the user means the descriptor as it stands: its
// position, and the appending that ">>" asked for.
std::optional<int> OwnDescriptor(const fs::path& target) {
    std::error_code error;
    fs::path current = target;
    for (int hops = 0; hops < 40; ++hops) {
        const std::string name = current.filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 10) {
            // Without /proc such names are devices that open the descriptor
            // again, and are taken as devices. Asked each time: a forked
            // process has a /proc/self of its own.
            const fs::path descriptors = fs::canonical("/proc/self/fd", error);
            const fs::path folder = fs::canonical(current.parent_path().empty() ? "." : current.parent_path(), error);
            if (!error && !descriptors.empty() && folder == descriptors) {
                return std::atoi(name.c_str());
            }
        }
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) {
            return std::nullopt;
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            return std::nullopt;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

// A connection to the listening socket at path, as a stream.
int ConnectSocket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Where an unnamed file is given its name: through the system's view of its
// descriptor, which needs /proc but no privilege.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::atomic<int> NamedTemporariesForced{-1};  // -1: the environment not read yet

bool UseNamedTemporaries() {
    int forced = NamedTemporariesForced.load();
    if (forced < 0) {
        forced = std::getenv("ALTROVA_NAMED_TEMPORARIES") != nullptr;
        NamedTemporariesForced.store(forced);
    }
    return forced != 0;
}

// The name of the temporary file in the folder while it has one, for
// RemovePendingTemporary. A program's signal handler may read it at any
// moment: the pointer changes in one atomic step and a name is freed only
// once it is no longer published.
std::atomic<char*> PendingName{nullptr};
static_assert(std::atomic<char*>::is_always_lock_free);

void PublishTemporary(const fs::path& temporary) {
    const std::string text = temporary.string();
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    delete[] PendingName.exchange(copy);
}

void WithdrawTemporary() { delete[] PendingName.exchange(nullptr); }

// Opens an unnamed file in folder, or a named one when the file system has
// no unnamed files (or the tests ask for one). mode as for open(2).
int CreateTemporary(const fs::path& folder, const fs::path& resolved, mode_t mode, fs::path& temporary) {
    temporary.clear();
#ifdef O_TMPFILE
    static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
    if (canName && !UseNamedTemporaries()) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            return fd;
        }
        // Refused by the file system (or the kernel): a named file instead.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return -1;
        }
    }
#endif
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path name = folder / TemporaryName(resolved);
        PublishTemporary(name);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            temporary = name;
            return fd;
        }
        WithdrawTemporary();
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// Gives an unnamed file a hidden name beside the target; false when it cannot.
bool NameTemporary(TReplacement& replacement) {
    const fs::path folder = replacement.Target.parent_path().empty() ? fs::path(".") : replacement.Target.parent_path();
    const std::string source = DescriptorPath(static_cast<int>(replacement.File));
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path name = folder / TemporaryName(replacement.Target);
        PublishTemporary(name);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            replacement.Temporary = name;
            return true;
        }
        WithdrawTemporary();
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

}  // namespace

std::optional<TFileIdentity> IdentityOf(const fs::path& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
        return std::nullopt;
    }
    return TFileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

const fs::path& StandardOutput() {
    static const fs::path path = "/dev/stdout";
    return path;
}

void ForceNamedTemporaries(bool force) { NamedTemporariesForced.store(force ? 1 : 0); }

namespace {

// Async-signal-safe: unlink, signal and raise are; the name is left published
// (and so never freed) as the program ends.
extern "C" void RemovePendingTemporaryAndStop(int signal) {
    if (const char* name = PendingName.load()) {
        ::unlink(name);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered once the handler returns: the usual end and exit status
}

}  // namespace

void RemoveTemporaryWhenStopped() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemovePendingTemporaryAndStop;
        sigfillset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

TFileHandle OpenForReading(const fs::path& path) {
    if (path.empty()) {
        return InvalidFile;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return InvalidFile;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return InvalidFile;
    }
    return fd;
}

std::ptrdiff_t ReadSome(TFileHandle file, char* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(Descriptor(file), buffer, count);
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

bool WriteAll(TFileHandle file, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t put = ::write(Descriptor(file), data, count);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (put == 0) {
            return false;
        }
        data += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

bool FlushToDisk(TFileHandle file) { return ::fsync(Descriptor(file)) == 0; }

bool CloseFile(TFileHandle file) { return ::close(Descriptor(file)) == 0; }

bool BeginReplacement(const fs::path& target, TReplacement& replacement) {
    replacement = TReplacement{};
    if (target.empty()) {
        return false;
    }
    if (const std::optional<int> descriptor = OwnDescriptor(target)) {
        const int fd = ::fcntl(*descriptor, F_DUPFD_CLOEXEC, 0);
        if (fd < 0 || (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
            if (fd >= 0) {
                ::close(fd);
            }
            return false;
        }
        replacement = {target, {}, fd, true};
        return true;
    }
    const fs::path resolved = ResolveLinks(target);
    if (!resolved.has_filename()) {
        return false;  // "folder/" names a folder, not a file
    }

    mode_t mode = 0;
    bool exists = false;
    struct stat info {};
    if (::stat(resolved.c_str(), &info) == 0) {
        if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode)) {
            // Nothing to replace: the document goes straight in.
            int fd;
            if (S_ISSOCK(info.st_mode)) {
                fd = ConnectSocket(resolved);
            } else {
                do {
                    fd = ::open(resolved.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
                } while (fd < 0 && errno == EINTR);
            }
            if (fd < 0) {
                return false;
            }
            replacement = {resolved, {}, fd, true};
            return true;
        }
        if (!S_ISREG(info.st_mode)) {
            return false;  // a folder or a block device is not replaced
        }
        // The existing file must be writable for us: the same check the
        // system makes when the file is opened for writing.
        const int probe = ::open(resolved.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0) {
            return false;
        }
        ::close(probe);
        mode = info.st_mode & 07777;
        exists = true;
    } else if (errno != ENOENT) {
        return false;
    }

    const fs::path folder = resolved.parent_path().empty() ? fs::path(".") : resolved.parent_path();
    // A new file gets the mode an ordinary create would give (0666 less the
    // umask, which applies to unnamed files too); a replacement starts
    // private and takes the old mode.
    fs::path temporary;
    const int fd = CreateTemporary(folder, resolved, exists ? 0600 : 0666, temporary);
    if (fd < 0) {
        return false;
    }
    if (exists) {
        // Keep the owner where we may (an ordinary user may not give a file
        // away; ours then), then the permissions.
        if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
        }
        ::fchmod(fd, mode);
    }
    replacement.Target = resolved;
    replacement.Temporary = temporary;
    replacement.File = fd;
    return true;
}

bool FinishReplacement(TReplacement& replacement) {
    if (replacement.Direct) {
        const bool closed = CloseFile(replacement.File);
        replacement.File = InvalidFile;
        return closed;
    }
    // An unnamed file takes a hidden name first, while its descriptor is open;
    // the rename then replaces the target in one step, as for a named one.
    if (replacement.Temporary.empty() && !NameTemporary(replacement)) {
        AbandonReplacement(replacement);
        return false;
    }
    const bool closed = CloseFile(replacement.File);
    replacement.File = InvalidFile;
    if (!closed || ::rename(replacement.Temporary.c_str(), replacement.Target.c_str()) != 0) {
        AbandonReplacement(replacement);
        return false;
    }
    WithdrawTemporary();
    replacement.Temporary.clear();
    // Make the rename itself durable; a failure here no longer loses data.
    const fs::path folder = replacement.Target.parent_path().empty() ? fs::path(".") : replacement.Target.parent_path();
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

void AbandonReplacement(TReplacement& replacement) {
    if (replacement.File != InvalidFile) {
        CloseFile(replacement.File);
        replacement.File = InvalidFile;
    }
    if (!replacement.Temporary.empty()) {
        ::unlink(replacement.Temporary.c_str());
        WithdrawTemporary();
        replacement.Temporary.clear();
    }
}

std::optional<std::string> SystemCodePageText(std::string_view) { return std::nullopt; }

}  // namespace PlatformFiles
