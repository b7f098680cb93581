// quorlan64-dump --convert interrupted: what a signal, an input changed under it, an output that names
// an open descriptor and an overlay mount leave of the output, of the input and of the temporary file.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"

namespace {

const std::string kPrefix = "quorlan64-dump: ";
// Large enough that the copy takes a good while, sparse so that it costs no disk space.
constexpr off_t kInputSize = off_t(256) << 20;

std::vector<std::string> IncompleteFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".incomplete-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// ".NAME.incomplete-" and six letters or digits.
bool NamedIncomplete(const std::string& file, const std::string& name) {
    const std::string start = "." + name + ".incomplete-";
    if (file.size() != start.size() + 6 || file.rfind(start, 0) != 0) return false;
    for (size_t i = start.size(); i < file.size(); ++i)
        if (!isalnum(uint8_t(file[i]))) return false;
    return true;
}

off_t SizeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Whether the child has ended (it is left for FinishDump to collect) or has stopped.
bool EndedOrStopped(pid_t pid, bool wait, bool* stopped) {
    siginfo_t info{};
    const int flags = WEXITED | WSTOPPED | WNOWAIT | (wait ? 0 : WNOHANG);
    if (waitid(P_PID, id_t(pid), &info, flags) != 0 || info.si_pid != pid) return false;
    *stopped = info.si_code == CLD_STOPPED;
    return true;
}

// Stops the conversion mid-run: once its temporary file holds a first block, and while the file
// still exists, that is before the rename. Gives the temporary file's path, or "" when the
// conversion ended first (and it goes on).
std::string StopMidRun(const DumpChild& child, const std::string& folder) {
    bool stopped = false;
    while (!EndedOrStopped(child.pid, false, &stopped)) {
        const std::vector<std::string> names = IncompleteFilesIn(folder);
        if (names.empty() || SizeOf(folder + "/" + names[0]) < (1 << 20)) continue;
        kill(child.pid, SIGSTOP);
        if (!EndedOrStopped(child.pid, true, &stopped) || !stopped) return "";
        const std::string temporary = folder + "/" + names[0];
        if (Exists(temporary)) return temporary;
        kill(child.pid, SIGCONT);
        return "";
    }
    return "";
}

class DumpConvert : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string input;
    std::string output;
    const std::string old = "the old output, which must survive";

    // A fresh input, and the output absent or holding old.
    void Prepare(bool outputExists) {
        input = dir.File("big.v64");
        output = dir.File("out.z64");
        std::filesystem::remove(output);
        const int fd = open(input.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, kInputSize), 0);
        close(fd);
        // An old time, so that any write to the input shows in it.
        const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, input.c_str(), past, 0), 0);
        if (outputExists) WriteFileBytes(output, old);
    }

    // Starts the conversion and stops it mid-run, a few times if it was too quick to be caught;
    // then runs act on the stopped process and lets it go on.
    template <typename Act> DumpRun ConvertAndInterrupt(bool outputExists, Act act) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            Prepare(outputExists);
            std::vector<std::string> args = {"--convert=z64", "--output=" + output, input};
            if (outputExists) args.insert(args.begin(), "--force");
            const DumpChild child = StartDump(args);
            const std::string temporary = StopMidRun(child, dir.path);
            if (temporary.empty()) {
                FinishDump(child);
                continue;
            }
            act(child.pid, temporary);
            kill(child.pid, SIGCONT);
            return FinishDump(child);
        }
        ADD_FAILURE() << "the conversion always ended before it could be stopped";
        return {};
    }

    void ExpectOutputAsItWas(bool outputExists) {
        if (outputExists)
            EXPECT_EQ(ReadFileBytes(output), old);
        else
            EXPECT_FALSE(Exists(output));
    }
};

// Each signal that ends the process removes the temporary file first, and the process still ends
// by that signal, as a caller waiting for it expects.
TEST_F(DumpConvert, ASignalMidRunLeavesTheOutputAsItWasAndNoTemporaryFile) {
    // No core file from the signals whose default action leaves one.
    struct rlimit core {};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
    const struct rlimit noCore = {0, core.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                             SIGVTALRM, SIGPROF}) {
        for (const bool outputExists : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (outputExists ? ", replacing with --force" : ""));
            const DumpRun run = ConvertAndInterrupt(
                outputExists, [signal](pid_t pid, const std::string&) { kill(pid, signal); });
            EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
            ExpectOutputAsItWas(outputExists);
            EXPECT_EQ(IncompleteFilesIn(dir.path), std::vector<std::string>{});
        }
    }
    setrlimit(RLIMIT_CORE, &core);
}

// SIGKILL cannot be caught: what it leaves is the temporary file, under a name that says what it
// is, never a file at the output's path that looks whole.
TEST_F(DumpConvert, SigkillLeavesOnlyAFileNamedIncomplete) {
    for (const bool outputExists : {false, true}) {
        SCOPED_TRACE(outputExists ? "replacing with --force" : "a new output");
        std::string left;
        const DumpRun run =
            ConvertAndInterrupt(outputExists, [&left](pid_t pid, const std::string& temporary) {
                left = temporary;
                kill(pid, SIGKILL);
            });
        EXPECT_EQ(run.exitCode, 128 + SIGKILL);
        ExpectOutputAsItWas(outputExists);
        const std::vector<std::string> names = IncompleteFilesIn(dir.path);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(NamedIncomplete(names[0], "out.z64")) << names[0];
        EXPECT_EQ(dir.File(names[0]), left);
        std::filesystem::remove(left);
    }
}

// The input cut short past the point the copy has reached, grown, or written in place with its
// size kept: each makes a copy of neither the old file nor the new one, so the conversion fails.
TEST_F(DumpConvert, AnInputChangedMidRunFailsTheConversion) {
    struct Change {
        const char* what;
        void (*apply)(const std::string& input, off_t written);
    };
    const Change changes[] = {
        {"cut short", [](const std::string& in,
                         off_t written) { EXPECT_EQ(truncate(in.c_str(), written + (16 << 20)), 0); }},
        {"grown",
         [](const std::string& in, off_t) { EXPECT_EQ(truncate(in.c_str(), kInputSize + (1 << 20)), 0); }},
        {"written in place",
         [](const std::string& in, off_t) {
             const int fd = open(in.c_str(), O_WRONLY | O_CLOEXEC);
             EXPECT_EQ(pwrite(fd, "", 1, 0), 1);
             close(fd);
         }},
    };
    for (const Change& change : changes) {
        for (const bool outputExists : {false, true}) {
            SCOPED_TRACE(std::string(change.what) + (outputExists ? ", replacing with --force" : ""));
            off_t written = -1;
            const DumpRun run = ConvertAndInterrupt(outputExists, [&](pid_t, const std::string& temporary) {
                written = SizeOf(temporary);
                ASSERT_LT(written + (16 << 20), kInputSize);
                change.apply(input, written);
            });
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.err, kPrefix + input + ": changed while it was being read\n");
            ExpectOutputAsItWas(outputExists);
            EXPECT_EQ(IncompleteFilesIn(dir.path), std::vector<std::string>{});
        }
    }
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
