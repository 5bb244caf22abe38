// Safe writing: an unnamed file linked into place when complete, or a guarded temporary.
#include "core/output/output_file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The named temporary that a signal must not leave behind. A signal handler may only read
// plain memory and call async-signal-safe functions: the path lives in a fixed buffer, and
// the flag is set only once the buffer is complete.
constexpr std::array<int, 3> GuardedSignals{SIGTERM, SIGINT, SIGHUP};
char GuardedPath[PATH_MAX + 1];
volatile std::sig_atomic_t GuardArmed = 0;
std::array<struct sigaction, GuardedSignals.size()> PreviousActions;
std::array<bool, GuardedSignals.size()> Installed{};

void RemoveTemporaryAndResignal(int signal) {
    if (GuardArmed != 0) unlink(GuardedPath);
    for (size_t i = 0; i < GuardedSignals.size(); ++i) {
        if (GuardedSignals[i] == signal) sigaction(signal, &PreviousActions[i], nullptr);
    }
    raise(signal); // delivered with the old action once this handler returns
}

void DisarmGuard() {
    GuardArmed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    for (size_t i = 0; i < GuardedSignals.size(); ++i) {
        if (Installed[i]) sigaction(GuardedSignals[i], &PreviousActions[i], nullptr);
        Installed[i] = false;
    }
}

// Removes path if TERM, INT or HUP ends the program before DisarmGuard; a signal that the
// program ignores stays ignored.
void ArmGuard(const std::string& path) {
    DisarmGuard();
    if (path.size() > PATH_MAX) return; // such a path cannot be created either
    std::memcpy(GuardedPath, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    GuardArmed = 1;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndResignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < GuardedSignals.size(); ++i) {
        struct sigaction previous {};
        sigaction(GuardedSignals[i], nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) continue;
        PreviousActions[i] = previous;
        Installed[i] = sigaction(GuardedSignals[i], &action, nullptr) == 0;
    }
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows the symbolic links of a path that does not exist (a link to a file yet to be
// written); the path itself when it is no link. 0 or an errno.
int FollowDanglingLinks(std::string path, std::string& resolved) {
    for (int links = 0; links < 40; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) return errno;
            resolved = path;
            return 0;
        }
        if (!S_ISLNK(status.st_mode)) {
            resolved = path;
            return 0;
        }
        std::array<char, PATH_MAX> target;
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return errno;
        if (static_cast<size_t>(length) == target.size()) return ENAMETOOLONG;
        const std::string next(target.data(), static_cast<size_t>(length));
        path = next.starts_with('/') ? next : DirectoryOf(path) + "/" + next;
    }
    return ELOOP;
}

// A name for a temporary beside the final file, short whatever the final name's length.
std::string TemporaryName(const std::string& directory, int attempt) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t mixed =
        (static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32)) *
            0x9E3779B97F4A7C15u +
        static_cast<uint64_t>(attempt);
    std::array<char, 32> suffix;
    std::snprintf(suffix.data(), suffix.size(), "%08x", static_cast<unsigned>(mixed >> 32));
    return directory + "/.linpersp-" + suffix.data();
}

// Links an unnamed file (O_TMPFILE) under name: through its /proc entry, as any user may,
// else by the descriptor itself, which needs a capability that root has. 0 or an errno
// (EEXIST when name exists).
int LinkUnnamed(int descriptor, const std::string& name) {
    const std::string entry = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    if (linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
}

// Whether an unnamed file can be linked into place later: through /proc, or as root.
bool CanLinkUnnamed() {
    return access("/proc/self/fd", X_OK) == 0 || geteuid() == 0;
}

} // namespace

void ForgetInheritedTemporary() {
    DisarmGuard();
}

std::string TOutputFile::CannotWrite(int error) const {
    const std::string reason = std::strerror(error != 0 ? error : EIO);
    if (Mode == TMode::StandardOutput) return "cannot write to the standard output: " + reason;
    return "cannot write " + Name + ": " + reason;
}

std::string TOutputFile::Open(const TOutputTarget& target) {
    Discard();
    if (target.StandardOutput) {
        Mode = TMode::StandardOutput;
        File = stdout;
        return {};
    }
    Name = target.Path;
    if (Name.empty()) return "cannot write a file without a name";
    const std::string failure = OpenFile(Name);
    if (!failure.empty()) Discard();
    return failure;
}

std::string TOutputFile::OpenFile(const std::string& path) {
    struct stat status {};
    Existed = false;
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return CannotWrite(EISDIR);
        if (!S_ISREG(status.st_mode)) { // a device or a pipe has no place to take
            const int descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (descriptor < 0) return CannotWrite(errno);
            File = fdopen(descriptor, "wb");
            if (File == nullptr) {
                const int error = errno;
                close(descriptor);
                return CannotWrite(error);
            }
            Mode = TMode::Direct;
            return {};
        }
        char* real = realpath(path.c_str(), nullptr);
        if (real == nullptr) return CannotWrite(errno);
        Final = real;
        std::free(real);
        Existed = true;
        OldStatus = status;
    } else if (errno == ENOENT) {
        if (const int error = FollowDanglingLinks(path, Final); error != 0)
            return CannotWrite(error);
    } else {
        return CannotWrite(errno);
    }
    return OpenBeside(DirectoryOf(Final));
}

std::string TOutputFile::OpenBeside(const std::string& directory) {
    int descriptor = -1;
    if (CanLinkUnnamed()) {
        // The mode is what a new file gets; umask applies.
        descriptor = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            Mode = TMode::Unnamed;
        else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return CannotWrite(errno);
    }
    if (descriptor < 0) { // a file system without unnamed files
        Temporary = directory + "/.linpersp-XXXXXX";
        // No signal may come between the file's creation and its guard.
        sigset_t guarded, previous;
        sigemptyset(&guarded);
        for (const int signal : GuardedSignals)
            sigaddset(&guarded, signal);
        sigprocmask(SIG_BLOCK, &guarded, &previous);
        descriptor = mkostemp(Temporary.data(), O_CLOEXEC);
        const int error = errno;
        if (descriptor >= 0) ArmGuard(Temporary);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (descriptor < 0) {
            Temporary.clear();
            return CannotWrite(error);
        }
        Mode = TMode::NamedTemporary;
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(descriptor, 0666 & ~mask); // mkostemp makes it private
    }
    if (Existed) {
        // Best effort for the owner and group: only root or a member of the group may.
        if (fchown(descriptor, OldStatus.st_uid, OldStatus.st_gid) != 0)
            (void)!fchown(descriptor, static_cast<uid_t>(-1), OldStatus.st_gid);
        fchmod(descriptor, OldStatus.st_mode & 0777);
    }
    File = fdopen(descriptor, "wb");
    if (File == nullptr) {
        const int error = errno;
        close(descriptor);
        return CannotWrite(error);
    }
    return {};
}

// Gives the complete content the final name. An unnamed file is linked there directly when
// the name is free; an existing file is replaced by linking under a temporary name and
// renaming that over it, which replaces it at once.
std::string TOutputFile::Place() {
    if (Mode == TMode::NamedTemporary) {
        if (std::rename(Temporary.c_str(), Final.c_str()) != 0) return CannotWrite(errno);
        DisarmGuard();
        Temporary.clear();
        return {};
    }
    const int descriptor = fileno(File);
    if (!Existed) {
        const int error = LinkUnnamed(descriptor, Final);
        if (error == 0) return {};
        if (error != EEXIST) return CannotWrite(error);
    }
    const std::string directory = DirectoryOf(Final);
    for (int attempt = 0;; ++attempt) {
        Temporary = TemporaryName(directory, attempt);
        ArmGuard(Temporary);
        const int error = LinkUnnamed(descriptor, Temporary);
        if (error == 0) break;
        DisarmGuard();
        Temporary.clear();
        if (error != EEXIST || attempt == 100) return CannotWrite(error);
    }
    Mode = TMode::NamedTemporary; // from here on, Discard removes the temporary
    if (std::rename(Temporary.c_str(), Final.c_str()) != 0) return CannotWrite(errno);
    DisarmGuard();
    Temporary.clear();
    return {};
}

std::string TOutputFile::Commit() {
    if (Mode == TMode::Closed) return "cannot write: no file is open";
    if (std::fflush(File) != 0 || std::ferror(File)) return Fail(errno);
    if (Mode == TMode::StandardOutput) {
        Mode = TMode::Closed;
        File = nullptr;
        return {};
    }
    if (Mode == TMode::NamedTemporary || Mode == TMode::Direct) {
        // Closing first: a file system may report a failed write only now.
        const int closed = std::fclose(File);
        File = nullptr;
        if (closed != 0) return Fail(errno);
        if (Mode == TMode::Direct) {
            Mode = TMode::Closed;
            return {};
        }
    }
    const std::string failure = Place();
    Discard(); // closes an unnamed file, in place or not, or removes what is left
    return failure;
}

std::string TOutputFile::Fail(int error) {
    const std::string reason = CannotWrite(error);
    if (Mode == TMode::StandardOutput) std::clearerr(stdout);
    Discard();
    return reason;
}

void TOutputFile::Discard() {
    if (File != nullptr && Mode != TMode::StandardOutput) std::fclose(File);
    File = nullptr;
    if (!Temporary.empty()) {
        unlink(Temporary.c_str());
        DisarmGuard();
        Temporary.clear();
    }
    Mode = TMode::Closed;
}
