// POSIX file calls: plain descriptors, binary, no text translation.
#include "PlatformFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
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
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    return "." + target.filename().string() + "." + std::to_string(getpid()) + "-" +
           std::to_string(ticks % 1000000007ULL) + "-" + std::to_string(counter++) + ".tmp";
}

}  // namespace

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

bool FlushToDisk(TFileHandle file) {
    return ::fsync(Descriptor(file)) == 0;
}

bool CloseFile(TFileHandle file) {
    return ::close(Descriptor(file)) == 0;
}

bool BeginReplacement(const fs::path& target, TReplacement& replacement) {
    replacement = TReplacement{};
    if (target.empty()) {
        return false;
    }
    const fs::path resolved = ResolveLinks(target);
    if (!resolved.has_filename()) {
        return false;  // "folder/" names a folder, not a file
    }

    mode_t mode = 0;
    bool exists = false;
    struct stat info {};
    if (::stat(resolved.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return false;  // a folder, a device or a pipe is not replaced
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
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path temporary = folder / TemporaryName(resolved);
        // A new file gets the mode an ordinary create would give (0666 less
        // the umask); a replacement starts private and takes the old mode.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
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
    return false;
}

bool FinishReplacement(TReplacement& replacement) {
    const bool closed = CloseFile(replacement.File);
    replacement.File = InvalidFile;
    if (!closed || ::rename(replacement.Temporary.c_str(), replacement.Target.c_str()) != 0) {
        AbandonReplacement(replacement);
        return false;
    }
    replacement.Temporary.clear();
    // Make the rename itself durable; a failure here no longer loses data.
    const fs::path folder = replacement.Target.parent_path().empty() ? fs::path(".")
                                                                      : replacement.Target.parent_path();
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
        replacement.Temporary.clear();
    }
}

}  // namespace PlatformFiles
