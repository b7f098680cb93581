// Several files dumped at once, each in a process of its own: what the dump prints on all the
// processors against what it prints on one, where it dumps the files one after another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/dump_process.h"

extern char** environ;

namespace {

// A run's standard output and standard error as one stream, in the order they were written, as a
// terminal shows them, and how it ended.
struct MergedRun {
    int exitCode = -1;
    std::string text;
};

// Runs the built quorlan64-dump with args on the first `processors` processors this process may
// run on (0: all of them), both its streams on one pipe.
MergedRun RunMerged(const std::vector<std::string>& args, int processors) {
    MergedRun run;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
    std::string program = Q64_DUMP_PATH;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = {program.data()};
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    cpu_set_t allowed;
    const bool narrowed = processors > 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0;
    if (narrowed) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        EXPECT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    }
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    if (narrowed) {
        EXPECT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        close(ends[0]);
        return run;
    }
    char chunk[1 << 16];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;)
        run.text.append(chunk, size_t(n));
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// The cartridge bytes of a file whose words hold a LUI of 0xA460 and a jump, so that --find-all and
// --refs find something, followed by filler of the given seed.
std::string Cartridge(int seed, size_t size) {
    std::string bytes = Words(
        {0x80371240, 0x0000000F, 0x80000400, 0x0000144B, 0x3C08A460, 0x35080010, 0x08000100, 0x00000000});
    for (size_t i = bytes.size(); i < size; ++i)
        bytes.push_back(char((i * 131 + size_t(seed) * 7) >> 3));
    return bytes;
}

class DumpFilesProcess : public testing::Test {
  protected:
    void SetUp() override {
        if (AllowedProcessors() < 2) GTEST_SKIP() << "one processor: the dump takes the files one by one";
    }

    // Every mode over several files, on one processor and on all: the same bytes in the same order
    // and the same exit code.
    void ExpectTheSameOnOneAndOnAll(const std::vector<std::string>& files) {
        const std::vector<std::vector<std::string>> modes = {
            {"--header"},
            {"--header", "--json"},
            {"--info"},
            {"--find-all=3C08A460"},
            {"--find-all=A460", "--count"},
            {"--refs=A4600010"},
            {"--find-all=FEDCBA98"},
            {"--scan"},
            {"--scan", "--json"},
        };
        for (const std::vector<std::string>& mode : modes) {
            std::vector<std::string> args = mode;
            args.insert(args.end(), files.begin(), files.end());
            SCOPED_TRACE(mode[0] + (mode.size() > 1 ? " " + mode[1] : ""));
            const MergedRun one = RunMerged(args, 1);
            const MergedRun all = RunMerged(args, 0);
            EXPECT_EQ(all.exitCode, one.exitCode);
            EXPECT_TRUE(all.text == one.text) << "on one processor:\n"
                                              << one.text.substr(0, 2000) << "\non all:\n"
                                              << all.text.substr(0, 2000);
        }
    }

    ScratchDir dir_;
};

// Files of every kind in one run: found ones in each order, a missing, an empty and an unreadable
// one and a folder among them, each error in its place between the other files' lines.
TEST_F(DumpFilesProcess, FilesOfEveryKindPrintInTheirOrderWithEachErrorInItsPlace) {
    std::vector<std::string> files;
    const char* orders[] = {"v64", "z64", "n64"};
    for (int i = 0; i < 3; ++i) {
        files.push_back(dir_.File(std::string("game") + std::to_string(i) + "." + orders[i]));
        WriteFileBytes(files.back(), StoredAs(Cartridge(i, 8192 + size_t(i) * 4096), orders[i]));
    }
    const std::string missing = dir_.File("missing.v64");
    const std::string empty = dir_.File("empty.v64");
    WriteFileBytes(empty, "");
    const std::string unreadable = dir_.File("secret.v64");
    WriteFileBytes(unreadable, StoredAs(Cartridge(9, 4096), "v64"));
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    const std::string folder = dir_.File("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::vector<std::string> given = {files[0], missing, files[1], empty,  unreadable,
                                            files[2], folder,  files[0], missing};
    ExpectTheSameOnOneAndOnAll(given);

    // And where those lines stand: every file's lines, or its one error line, in the order given.
    std::vector<std::string> args = {"--header"};
    args.insert(args.end(), given.begin(), given.end());
    const MergedRun all = RunMerged(args, 0);
    EXPECT_EQ(all.exitCode, 2);
    std::vector<std::string> firstNames;
    for (const std::string& line : Lines(all.text)) {
        const std::string name = line.rfind("quorlan64-dump: ", 0) == 0 ? line.substr(16) : line;
        const std::string file = name.substr(0, name.find(':'));
        if (firstNames.empty() || firstNames.back() != file) firstNames.push_back(file);
    }
    EXPECT_EQ(firstNames, given);
    EXPECT_NE(all.text.find("quorlan64-dump: " + missing + ": No such file or directory\n"),
              std::string::npos);
    if (geteuid() != 0) {
        EXPECT_NE(all.text.find("quorlan64-dump: " + unreadable + ": Permission denied\n"),
                  std::string::npos);
    }
}

// More files than processes and than the files started ahead of the one printed, each named in its
// lines: the order holds however the processes finish.
TEST_F(DumpFilesProcess, ManyFilesPrintInTheOrderGiven) {
    std::vector<std::string> files;
    for (int i = 0; i < 300; ++i) {
        files.push_back(dir_.File("f" + std::to_string(i) + ".z64"));
        // Sizes that differ a lot, so that the processes finish out of order.
        WriteFileBytes(files.back(), StoredAs(Cartridge(i, size_t(4096) << (i % 7)), "z64"));
    }
    ExpectTheSameOnOneAndOnAll(files);
}

// A file whose output is far more than a file's held output, between small ones: it is printed
// whole in its place, and the files after it are not lost while it waits for its turn.
TEST_F(DumpFilesProcess, AFileOfHugeOutputIsPrintedWholeInItsPlace) {
    const std::string zeros = dir_.File("zeros.z64");
    WriteFileBytes(zeros, std::string(size_t(384) << 10, '\0'));
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) {
        files.push_back(dir_.File("small" + std::to_string(i) + ".v64"));
        WriteFileBytes(files.back(), StoredAs(Cartridge(i, 8192), "v64"));
        if (i == 0 || i == 20) files.push_back(zeros);
    }
    std::vector<std::string> args = {"--find-all=0000", "--byte-order=z64"};
    args.insert(args.end(), files.begin(), files.end());
    const MergedRun one = RunMerged(args, 1);
    const MergedRun all = RunMerged(args, 0);
    ASSERT_EQ(one.exitCode, 0);
    EXPECT_EQ(all.exitCode, 0);
    // Every start of the zero file but its last byte, twice, each line naming it.
    size_t zeroLines = 0;
    for (const std::string& line : Lines(one.text))
        zeroLines += line.rfind(zeros + ":", 0) == 0 ? 1 : 0;
    EXPECT_EQ(zeroLines, 2 * ((size_t(384) << 10) - 1));
    EXPECT_TRUE(all.text == one.text);
}

// The exit code sums the files up as a run over them one by one does.
TEST_F(DumpFilesProcess, TheExitCodeSumsUpTheFiles) {
    const std::string found = dir_.File("found.v64");
    WriteFileBytes(found, StoredAs(Cartridge(1, 8192), "v64"));
    const std::string other = dir_.File("other.v64");
    WriteFileBytes(other, std::string(8192, 'x'));
    const std::string missing = dir_.File("missing.v64");
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"--find-all=3C08A460", found, other}, 0},
        {{"--find-all=3C08A460", other, other}, 1},
        {{"--find-all=3C08A460", found, missing}, 2},
        {{"--find-all=3C08A460", missing, found}, 2},
        {{"--refs=A4600010", other, found}, 0},
        {{"--refs=A4600010", other, other}, 1},
        {{"--header", found, found}, 0},
        {{"--header", found, missing, found}, 2},
        {{"--info", missing, missing}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        EXPECT_EQ(RunMerged(c.args, 0).exitCode, c.code);
        EXPECT_EQ(RunMerged(c.args, 1).exitCode, c.code);
    }
}

// The processes pid started that are still running, and whether pid and all of them are asleep.
std::vector<int> ChildrenOf(int pid) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<int> children;
    for (int child; list >> child;)
        children.push_back(child);
    return children;
}

bool Asleep(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// The processes that dump the files end while two files of long output wait for a reader: each of
// those files ends with the reason in its place, the files after them are dumped by new processes
// and printed whole, and the exit status is 2.
TEST_F(DumpFilesProcess, AFileWhoseProcessEndsKeepsTheReasonInItsPlace) {
    const std::string zeros1 = dir_.File("zeros1.z64");
    const std::string zeros2 = dir_.File("zeros2.z64");
    WriteFileBytes(zeros1, std::string(size_t(1) << 20, '\0'));
    WriteFileBytes(zeros2, std::string(size_t(1) << 20, '\0'));
    std::vector<std::string> small;
    for (int i = 0; i < 3; ++i) {
        small.push_back(dir_.File("small" + std::to_string(i) + ".z64"));
        WriteFileBytes(small.back(), std::string(64, '\0') + "xyz");
    }
    const std::vector<std::string> args = {"--find-all=0000", "--byte-order=z64", zeros1,  zeros2,
                                           small[0],          small[1],           small[2]};
    const MergedRun expected = RunMerged(args, 1);
    ASSERT_EQ(expected.exitCode, 0);

    const DumpChild child = StartDump(args);
    ASSERT_GT(child.pid, 0);
    // Nothing reads the output yet: the dump and its processes come to wait for the reader. Once
    // all of them have slept in a row a few times, none of them is still at work.
    std::vector<int> children;
    for (int calm = 0; calm < 5;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        children = ChildrenOf(child.pid);
        bool asleep = !children.empty() && Asleep(child.pid);
        for (int pid : children)
            asleep = asleep && Asleep(pid);
        calm = asleep ? calm + 1 : 0;
    }
    for (int pid : children)
        kill(pid, SIGKILL);
    const DumpRun run = FinishDump(child);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("quorlan64-dump: " + zeros1 + ": its dump ended by signal 9\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("quorlan64-dump: " + zeros2 + ": its dump ended by signal 9\n"), std::string::npos)
        << run.err;
    // The small files come after, whole, as alone.
    std::string tail;
    for (const std::string& line : Lines(expected.text))
        if (line.rfind(zeros1 + ":", 0) != 0 && line.rfind(zeros2 + ":", 0) != 0) tail += line + "\n";
    ASSERT_FALSE(tail.empty());
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
}

} // namespace
