// Running quorlan64-dump as a process, and the files its tests give it.
#include "dump_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/byte_orders.h"

// Runs the dump program as a child process and gathers its output, exit code and number of write
// calls, and prepares the files and texts tests compare with. StartDump() spawns the child and
// hands its process id and pipe ends to FinishDump(), which reads, closes and reaps them;
// RunDump() does both. Most helpers report trouble through ADD_FAILURE and still return, so the
// calling test goes on.
extern char** environ;

namespace {

// Only a guard against a hang (a blocking open would hang forever); no test measures time.
constexpr auto kHangGuard = std::chrono::seconds(120);

// Does a single read, so call it only once poll() has reported the descriptor. End of file or an
// error clears *open; an interrupted read leaves it set for another try.
void Drain(int fd, std::string* into, bool* open) {
    char chunk[65536];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0)
        into->append(chunk, size_t(n));
    else if (n == 0 || errno != EINTR)
        *open = false;
}

// The first `count` of the processors in `allowed`.
cpu_set_t FirstProcessors(const cpu_set_t& allowed, int count) {
    cpu_set_t some;
    CPU_ZERO(&some);
    // Takes the lowest numbers first: from {2, 3, 5} a count of 2 gives {2, 3}. A count above the
    // number allowed gives them all.
    for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &some);
            --count;
        }
    return some;
}

} // namespace

// Counts the processors this thread may run on, not those of the machine, and falls back to 1.
int AllowedProcessors() {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

// Standard output goes to stdoutFd if that is set, otherwise to stdoutPath, otherwise to a pipe;
// child.out is -1 unless it is a pipe.
DumpChild StartDump(const std::vector<std::string>& args, const DumpSetup& setup) {
    DumpChild child;
    int outPipe[2] = {-1, -1};
    int errPipe[2];
    const bool piped = setup.stdoutPath.empty() && setup.stdoutFd < 0;
    // Close-on-exec keeps the pipe ends out of other children, which would hold them open and
    // delay end of file. The copies made by dup2 as 1 and 2 do not inherit the flag.
    if ((piped && pipe2(outPipe, O_CLOEXEC) != 0) || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (piped)
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    else if (setup.stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, setup.stdoutFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, setup.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // File actions run in the order added, so a relative stdoutPath is opened before the directory
    // changes.
    if (!setup.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.cwd.c_str());

    std::vector<char*> argv;
    std::string program = Q64_DUMP_PATH;
    argv.push_back(program.data());
    // argv points into these strings, so they must neither change nor go away before the spawn.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // An ignored signal stays ignored across exec, as a shell's "trap '' PIPE" leaves it.
    void (*previous)(int) = setup.ignoreSigpipe ? signal(SIGPIPE, SIG_IGN) : nullptr;
    // The child takes the processors of the thread that starts it.
    cpu_set_t allowed;
    const bool narrowed = setup.processors > 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0;
    if (narrowed) {
        const cpu_set_t some = FirstProcessors(allowed, setup.processors);
        EXPECT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    }
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // Restored whether or not the spawn succeeded, so the test's own thread gets all its
    // processors back.
    if (narrowed) {
        EXPECT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    }
    if (setup.ignoreSigpipe) signal(SIGPIPE, previous);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, reading the pipe would never reach end of file.
    if (piped) close(outPipe[1]);
    close(errPipe[1]);
    // posix_spawn returns the error number itself and does not report it through errno.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << strerror(spawned);
        if (piped) close(outPipe[0]);
        close(errPipe[0]);
        return child;
    }
    child.pid = pid;
    child.out = piped ? outPipe[0] : -1;
    child.err = errPipe[0];
    return child;
}

namespace {

// The count of write calls in /proc/PID/io, read while the process is a zombie not yet reaped.
long WriteCallsOf(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long value = -1;
    // The file is pairs of name and number; -1 means that it could not be read or has no such
    // entry.
    while (io >> key >> value)
        if (key == "syscw:") return value;
    return -1;
}

} // namespace

// Call it once for each child, since it closes the descriptors and reaps the process.
DumpRun FinishDump(const DumpChild& child) {
    DumpRun run;
    if (child.pid < 0) return run;
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    bool outOpen = child.out >= 0;
    bool errOpen = true;
    bool killed = false;
    while (outOpen || errOpen) {
        // Both pipes are watched together, because a child blocked on one full pipe would never
        // finish the other. poll() skips a negative descriptor.
        pollfd fds[2] = {{outOpen ? child.out : -1, POLLIN, 0}, {errOpen ? child.err : -1, POLLIN, 0}};
        // The one-second timeout lets a silent child reach the deadline check below.
        if (poll(fds, 2, 1000) < 0 && errno != EINTR) break;
        if (fds[0].revents != 0) Drain(child.out, &run.out, &outOpen);
        if (fds[1].revents != 0) Drain(child.err, &run.err, &errOpen);
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            killed = true;
        }
    }
    if (child.out >= 0) close(child.out);
    close(child.err);
    siginfo_t info{};
    // WNOWAIT waits for the exit but leaves the zombie, whose /proc entry is read next; waitpid()
    // then reaps it.
    while (waitid(P_PID, id_t(child.pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    run.writeCalls = WriteCallsOf(child.pid);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A death by signal reads as in a shell: SIGKILL, 9, gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (killed) ADD_FAILURE() << "quorlan64-dump did not finish and was stopped";
    return run;
}

// An empty cwd keeps the current directory; an empty stdoutPath collects the output in the result.
DumpRun RunDump(const std::vector<std::string>& args, const std::string& cwd, const std::string& stdoutPath) {
    DumpSetup setup;
    setup.cwd = cwd;
    setup.stdoutPath = stdoutPath;
    return FinishDump(StartDump(args, setup));
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "q64-cli-XXXXXX").string();
    // mkdtemp() writes the chosen name over the X's in place, so path is taken afterwards.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error code remove_all() does not throw for a failed removal, which must not happen
    // in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) ADD_FAILURE() << "cannot write " << path;
}

// A file that cannot be opened reads as an empty string, without a test failure.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteImage(const std::string& path, const std::string& cartridge) {
    WriteFileBytes(path, StoredInOrder(cartridge, ByteOrder::V64));
}

// Takes the name exactly as ByteOrderName() spells it; an unknown one fails the test and returns
// the bytes unchanged.
std::string StoredAs(const std::string& cartridge, const std::string& order) {
    for (ByteOrder known : kAllByteOrders)
        if (order == ByteOrderName(known)) return StoredInOrder(cartridge, known);
    ADD_FAILURE() << "no byte order " << order;
    return cartridge;
}

// Highest byte first: 0x80371240 becomes 80 37 12 40.
std::string Words(const std::vector<unsigned>& words) {
    std::string bytes;
    for (unsigned w : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char((w >> shift) & 0xFF));
    return bytes;
}

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string ReadGolden(const std::string& name) {
    return ReadFileBytes(std::string(Q64_SOURCE_DIR) + "/tests/golden/" + name);
}
