// Writing a file under a temporary name and renaming it into place once it is whole.
#include "platform/common/staged_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Every signal whose default action ends the process (with a core file or without) and that a
// handler can catch; the real-time ones, SIGRTMIN to SIGRTMAX, are added at run time, since the C
// library keeps the lowest few for itself and says only then which those are.
// clang-format off
constexpr int kCleanedSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGIO, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// clang-format on
constexpr char kIncomplete[] = ".incomplete-";
constexpr size_t kSuffixLength = 6;

// What the handler removes. It is a copy made before the handler is armed: a handler may neither
// allocate nor lock, and unlink() is safe in it.
char armedPath[sizeof StagedFile::path];
volatile sig_atomic_t armed = 0;
// Indexed by the signal's number. Each previous action comes back exactly as it was: a handler of
// its own (the image guard's for SIGBUS) keeps its flags and its mask.
struct sigaction previous[NSIG];
bool installed[NSIG];

void RemoveAndResignal(int signal) {
    if (armed != 0) unlink(armedPath);
    // SA_RESETHAND has put back the default action; the signal raised again is delivered with it as
    // the handler returns, so the process ends as the signal would have ended it. A fault of the
    // hardware (SIGSEGV, SIGBUS) would also repeat as the access runs again.
    raise(signal);
}

bool Ignored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

sigset_t CleanedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCleanedSignals)
        sigaddset(&set, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaddset(&set, signal);
    return set;
}

// Called with the signals blocked, so that none arrives between the file's creation and its arming.
void Arm(const char* path) {
    memcpy(armedPath, path, strlen(path) + 1);
    struct sigaction action {};
    action.sa_handler = RemoveAndResignal;
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = CleanedSignals();
    for (int signal = 1; signal < NSIG; ++signal) {
        installed[signal] = sigismember(&action.sa_mask, signal) == 1 &&
                            sigaction(signal, nullptr, &previous[signal]) == 0 && !Ignored(previous[signal]);
        if (installed[signal]) sigaction(signal, &action, nullptr);
    }
    armed = 1;
}

void Disarm() {
    armed = 0;
    for (int signal = 1; signal < NSIG; ++signal)
        if (installed[signal]) {
            sigaction(signal, &previous[signal], nullptr);
            installed[signal] = false;
        }
}

// The name only has to be new in its folder (the exclusive create checks that); an unguessable one
// keeps another user of a shared folder from taking it first every time.
void RandomSuffix(char* suffix) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint8_t random[kSuffixLength];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        uint64_t x = uint64_t(now.tv_nsec) ^ uint64_t(now.tv_sec) << 20 ^ uint64_t(getpid()) << 40;
        for (uint8_t& byte : random) {
            x = x * 6364136223846793005u + 1442695040888963407u;
            byte = uint8_t(x >> 56);
        }
    }
    for (size_t i = 0; i < kSuffixLength; ++i)
        suffix[i] = kAlphabet[random[i] % (sizeof kAlphabet - 1)];
    suffix[kSuffixLength] = '\0';
}

int RenameOnto(const char* from, const char* to, bool replace) {
    if (replace) return rename(from, to) == 0 ? 0 : errno;
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A file system without RENAME_NOREPLACE: a hard link is made only where no name stands.
    if (link(from, to) == 0) {
        unlink(from);
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP) return errno;
    // Nor hard links (FAT): the best left is to look first.
    struct stat status;
    if (lstat(to, &status) == 0) return EEXIST;
    return rename(from, to) == 0 ? 0 : errno;
}

// The rename is in the folder's own data: without this a crash soon after could lose it.
void SyncFolderOf(const char* path) {
    const char* slash = strrchr(path, '/');
    char folder[PATH_MAX];
    if (slash == nullptr)
        snprintf(folder, sizeof folder, ".");
    else if (snprintf(folder, sizeof folder, "%.*s", int(slash - path + 1), path) >= int(sizeof folder))
        return;
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

int CreateStagedFile(StagedFile* file, const char* finalPath, mode_t mode) {
    file->fd = -1;
    file->path[0] = '\0';
    const char* slash = strrchr(finalPath, '/');
    const char* name = slash != nullptr ? slash + 1 : finalPath;
    if (*name == '\0') {
        // Only a folder's name ends in '/': one that exists is a folder, one that does not is
        // missing (or names a file as a folder), and that is the reason to give.
        struct stat status;
        return stat(finalPath, &status) != 0 ? errno : EISDIR;
    }
    // The whole temporary name stays within a file name's limit, however long the final one is.
    size_t nameLength = strlen(name);
    const size_t room = NAME_MAX - 1 - (sizeof kIncomplete - 1) - kSuffixLength;
    if (nameLength > room) nameLength = room;
    const sigset_t cleaned = CleanedSignals();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[kSuffixLength + 1];
        RandomSuffix(suffix);
        const int n = snprintf(file->path, sizeof file->path, "%.*s.%.*s%s%s", int(name - finalPath),
                               finalPath, int(nameLength), name, kIncomplete, suffix);
        if (n < 0 || size_t(n) >= sizeof file->path) {
            file->path[0] = '\0';
            return ENAMETOOLONG;
        }
        sigset_t saved;
        sigprocmask(SIG_BLOCK, &cleaned, &saved);
        const int fd = open(file->path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        const int error = errno;
        if (fd >= 0) Arm(file->path);
        sigprocmask(SIG_SETMASK, &saved, nullptr);
        if (fd >= 0) {
            file->fd = fd;
            return 0;
        }
        if (error != EEXIST) {
            file->path[0] = '\0';
            return error;
        }
    }
    file->path[0] = '\0';
    return EEXIST;
}

int CommitStagedFile(StagedFile* file, const char* finalPath, bool replace) {
    int error = fsync(file->fd) == 0 ? 0 : errno;
    if (close(file->fd) != 0 && error == 0) error = errno;
    file->fd = -1;
    if (error == 0) error = RenameOnto(file->path, finalPath, replace);
    if (error != 0) unlink(file->path);
    // Only now: a signal before the rename has removed the temporary file, one after it finds none.
    Disarm();
    file->path[0] = '\0';
    if (error == 0) SyncFolderOf(finalPath);
    return error;
}

void DiscardStagedFile(StagedFile* file) {
    if (file->fd >= 0) close(file->fd);
    file->fd = -1;
    if (file->path[0] == '\0') return;
    unlink(file->path);
    Disarm();
    file->path[0] = '\0';
}

ssize_t ReadAt(int fd, uint8_t* bytes, size_t capacity, off_t offset) {
    size_t filled = 0;
    while (filled < capacity) {
        const ssize_t n = pread(fd, bytes + filled, capacity - filled, offset + off_t(filled));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        filled += size_t(n);
    }
    return ssize_t(filled);
}

bool WriteWhole(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        count -= size_t(n);
    }
    return true;
}
