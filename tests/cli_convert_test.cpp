// quorlan64-dump --convert as a process: how it reports an input changed under it, and what an
// output that names an open descriptor and an overlay mount leave of the output, of the input and of
// the temporary file.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"

namespace {

const std::string kPrefix = "quorlan64-dump: ";

std::vector<std::string> IncompleteFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".incomplete-") != std::string::npos) names.push_back(name);
    }
    return names;
}

bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// The exit codes of a child that could not become the traced dump.
constexpr int kNotTraceable = 126;
constexpr int kNotStarted = 127;

// The dump started under this process's trace, held by its exec before its first instruction, with
// standard input and output on /dev/null and standard error on a pipe. Gives a pid of -1 when it
// could not be started; traceable says false when this system lets no process trace its child.
DumpChild StartTracedDump(const std::vector<std::string>& args, bool* traceable) {
    DumpChild child;
    *traceable = true;
    std::string program = Q64_DUMP_PATH;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = {program.data()};
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << strerror(errno);
        return child;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int none = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (none < 0 || dup2(none, 0) < 0 || dup2(none, 1) < 0 || dup2(errPipe[1], 2) < 0) _exit(kNotStarted);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNotTraceable);
        execv(argv[0], argv.data());
        _exit(kNotStarted);
    }
    close(errPipe[1]);
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (pid > 0 && WIFSTOPPED(status) && WSTOPSIG(status) == SIGTRAP) {
        child.pid = pid;
        child.err = errPipe[0];
        return child;
    }
    close(errPipe[0]);
    if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == kNotTraceable)
        *traceable = false;
    else
        ADD_FAILURE() << "cannot start " << program << " traced, wait status " << status;
    return child;
}

std::string PathOfDescriptor(pid_t pid, uint64_t fd) {
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    char path[4096];
    const ssize_t n = readlink(link.c_str(), path, sizeof path);
    return n > 0 ? std::string(path, size_t(n)) : "";
}

void* PtraceData(long value) {
    return reinterpret_cast<void*>(value);
}

// Runs the traced dump from one system call to the next until a write to a file whose path holds
// name has returned, and leaves it stopped there. Gives false when the dump ended first, or could
// not be followed.
bool HoldAfterTheFirstWriteTo(pid_t pid, const std::string& name) {
    const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
    if (ptrace(PTRACE_SETOPTIONS, pid, nullptr, PtraceData(options)) != 0) return false;
    bool inWrite = false;
    long pass = 0; // a signal the dump was sent, handed on as it goes on
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, PtraceData(pass)) != 0) return false;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) return false;
        if (!WIFSTOPPED(status)) return false;
        pass = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // An event (an exec) carries no signal of the dump's.
            if ((status >> 16) == 0) pass = WSTOPSIG(status);
            continue;
        }
        struct __ptrace_syscall_info info {};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, PtraceData(sizeof info), &info) <= 0) return false;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY)
            inWrite = info.entry.nr == SYS_write &&
                      PathOfDescriptor(pid, info.entry.args[0]).find(name) != std::string::npos;
        else if (info.op == PTRACE_SYSCALL_INFO_EXIT && inWrite && info.exit.rval > 0)
            return true;
    }
}

class DumpConvert : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string input;
};

// The dump's own report of an input changed under it. The dump, traced from one system call to the
// next, is held just after its first write to the temporary copy, the input is cut short past that
// point, and the dump goes on: it names the input, says why, and leaves nothing behind. (Every kind
// of change, a signal and SIGKILL at that point are the conversion's own tests, in a child process
// that stops itself there.)
TEST_F(DumpConvert, AnInputChangedMidRunIsReportedByNameWithExitCode2) {
    input = dir.File("rom.v64");
    const std::string output = dir.File("out.z64");
    const int fd = open(input.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t(3) << 20) + 2), 0);
    close(fd);
    bool traceable = true;
    const DumpChild child = StartTracedDump({"--convert=z64", "--output=" + output, input}, &traceable);
    if (!traceable) GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_GT(child.pid, 0);
    if (!HoldAfterTheFirstWriteTo(child.pid, "/.out.z64.incomplete-")) {
        close(child.err);
        FAIL() << "quorlan64-dump ended before it wrote the copy";
    }
    EXPECT_EQ(truncate(input.c_str(), off_t(2) << 20), 0);
    EXPECT_EQ(ptrace(PTRACE_DETACH, child.pid, nullptr, nullptr), 0);
    const DumpRun run = FinishDump(child);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, kPrefix + input + ": changed while it was being read\n");
    EXPECT_FALSE(Exists(output));
    EXPECT_EQ(IncompleteFilesIn(dir.path), std::vector<std::string>{});
}

// A name of an open descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N) resolves to the file the
// descriptor has open, here a log that standard output is appended to, as ">> build.log" gives it: a
// copy renamed there would put the log out of its place. Each is refused under its own name before
// anything is created, with --force or without, and the log keeps its bytes.
TEST_F(DumpConvert, AnOutputNamingAnOpenDescriptorIsRefusedAndItsFileKept) {
    input = dir.File("in.v64");
    WriteFileBytes(input, std::string("\x37\x80\x40\x12", 4) + std::string(8192, 'Q'));
    const std::string log = dir.File("build.log");
    const std::string text = "configured\nbuilt 160 targets\n";
    WriteFileBytes(log, text);
    // Without O_CLOEXEC, so that the dump has it under the same number.
    const int logFd = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(logFd, 0);
    const std::string n = std::to_string(logFd);
    ASSERT_EQ(symlink("/dev/stdout", dir.File("to-stdout").c_str()), 0);
    const std::string outputs[] = {
        "/dev/stdout",
        "/dev/fd/1",
        "/dev/fd/" + n,
        "/proc/self/fd/" + n,
        "/proc/thread-self/fd/" + n,
        "/proc/" + std::to_string(getpid()) + "/fd/" + n,
        dir.File("to-stdout"),
    };
    for (const std::string& out : outputs) {
        for (const bool force : {true, false}) {
            SCOPED_TRACE(out + (force ? " with --force" : ""));
            std::vector<std::string> args = {"--convert=z64", "--output=" + out, input};
            if (force) args.insert(args.begin(), "--force");
            DumpSetup setup;
            setup.stdoutFd = logFd;
            const DumpRun run = FinishDump(StartDump(args, setup));
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.err, kPrefix + out +
                                   ": names an open file descriptor, not a file; give the file's own path\n");
            EXPECT_EQ(ReadFileBytes(log), text);
            EXPECT_EQ(IncompleteFilesIn(dir.path), std::vector<std::string>{});
        }
    }
    close(logFd);
}

// ---- One file seen through an overlay mount ------------------------------------------------------

// An overlay's merged folder shows the files of its upper folder under another device and inode, so
// only their contents tell that the output is the input. The mounts are made in a mount namespace
// of this process's own, which no other process sees and which ends with it.
class DumpConvertOverlay : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string lower, upper, work, merged;
    std::string skipped; // why no overlay could be mounted

    void SetUp() override {
        if (unshare(CLONE_NEWNS) != 0) {
            skipped = std::string("no mount namespace can be made here: ") + strerror(errno);
            return;
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            skipped = std::string("mounts cannot be made private: ") + strerror(errno);
            return;
        }
        // On a tmpfs of its own: an overlay cannot have its upper folder on another overlay, which is
        // what a container's /tmp often is.
        if (mount("q64-test", dir.path.c_str(), "tmpfs", 0, "mode=0700") != 0) {
            skipped = std::string("mount of a tmpfs is not permitted: ") + strerror(errno);
            return;
        }
        tmpfsMounted = true;
        lower = dir.File("lower");
        upper = dir.File("upper");
        work = dir.File("work");
        merged = dir.File("merged");
        for (const std::string& folder : {lower, upper, work, merged})
            ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string options = "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work;
        if (mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0) {
            skipped = std::string("mount -t overlay is not permitted: ") + strerror(errno);
            return;
        }
        overlayMounted = true;
    }
    void TearDown() override {
        if (overlayMounted) umount2(merged.c_str(), MNT_DETACH);
        if (tmpfsMounted) umount2(dir.path.c_str(), MNT_DETACH);
    }

    bool tmpfsMounted = false;
    bool overlayMounted = false;
};

TEST_F(DumpConvertOverlay, TheInputSeenThroughTheOverlayIsRefusedAndKept) {
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    std::string image = std::string("\x80\x37\x12\x40", 4) + std::string(4096, 'Q');
    WriteFileBytes(upper + "/rom.z64", image);
    const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (upper + "/rom.z64").c_str(), past, 0), 0);
    struct stat above {};
    struct stat below {};
    ASSERT_EQ(stat((merged + "/rom.z64").c_str(), &above), 0);
    ASSERT_EQ(stat((upper + "/rom.z64").c_str(), &below), 0);
    // Where the two numbers agree, the input is known as itself.
    const bool sameNumbers = above.st_dev == below.st_dev && above.st_ino == below.st_ino;
    const std::string why = sameNumbers ? "is the input file" : "is the input file, or a copy of it";
    struct Case {
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {merged + "/rom.z64", upper + "/rom.z64"},
        {upper + "/rom.z64", merged + "/rom.z64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " to " + c.output);
        for (const char* order : {"--convert=v64", "--convert=z64"}) {
            const DumpRun run =
                RunDump({order, "--force", "--byte-order=auto", "--output=" + c.output, c.input});
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.err, kPrefix + c.output + ": " + why + "\n");
        }
        struct stat now {};
        ASSERT_EQ(stat((upper + "/rom.z64").c_str(), &now), 0);
        EXPECT_EQ(ReadFileBytes(upper + "/rom.z64"), image);
        EXPECT_EQ(now.st_ino, below.st_ino);
        EXPECT_EQ(now.st_mtim.tv_sec, below.st_mtim.tv_sec);
    }
    EXPECT_EQ(IncompleteFilesIn(upper), std::vector<std::string>{});
    EXPECT_EQ(IncompleteFilesIn(merged), std::vector<std::string>{});
}

} // namespace
