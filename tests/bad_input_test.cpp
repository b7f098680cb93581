// Every kind of bad input, given to quorlan64-dump and to the window's Load on the grid: each gives
// the page or a message naming the file and the reason, and none crashes, hangs or changes the file.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/image_file.h"
#include "app/main_window.h"
#include "platform/grid/char_grid.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "tests/dump_process.h"
#include "tests/grid_program.h"

namespace {

// ---- Children with a hang guard ----------------------------------------------------------

constexpr uid_t kNobody = 65534;
constexpr int kCannotGiveUpRoot = 97;

struct ChildRun {
    int exitCode = -1; // 128 + the signal's number when a signal ended it
    bool hung = false;
    std::string out;
    std::string err;
};

// Runs body in a child whose standard output and error the parent collects, as the user nobody when
// asked and the test runs as root (which reads every file). A child still running after a long while
// is stopped and counted as hung; nothing here measures time.
ChildRun RunChild(bool asNobody, const std::function<void()>& body) {
    ChildRun run;
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        if (asNobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            dprintf(2, "%s", strerror(errno));
            _exit(kCannotGiveUpRoot);
        }
        body();
        _exit(0);
    }
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        close(out[0]);
        close(err[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int fds[2] = {out[0], err[0]};
    std::string* into[2] = {&run.out, &run.err};
    while (fds[0] >= 0 || fds[1] >= 0) {
        pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        if (poll(polled, 2, 1000) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i] < 0 || polled[i].revents == 0) continue;
            char chunk[65536];
            const ssize_t n = read(fds[i], chunk, sizeof chunk);
            if (n > 0) {
                into[i]->append(chunk, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i]);
                fds[i] = -1;
            }
        }
        if (!run.hung && std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            run.hung = true;
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// program is a copy of the dump in the test's own folder: the build folder may be one that nobody
// cannot enter, as a checkout made under a private temporary folder is.
ChildRun RunDumpChild(const std::string& dumpPath, bool asNobody, const std::vector<std::string>& args) {
    return RunChild(asNobody, [&dumpPath, &args] {
        std::vector<std::string> copies = args;
        std::string program = dumpPath;
        std::vector<char*> argv{program.data()};
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    });
}

// ---- What the window did, reported by the child that ran it --------------------------------

// Each value as "key length\n" and its bytes, so that a text of any bytes comes through.
void Report(const std::string& key, const std::string& value) {
    const std::string record = key + " " + std::to_string(value.size()) + "\n" + value;
    if (write(1, record.data(), record.size()) != ssize_t(record.size())) _exit(98);
}

struct WindowReport {
    std::vector<std::string> boxes; // caption, a line feed, text
    std::string title;
    std::string fileTitle;
    uint32_t imageSize = 0;
    bool samePreviousImage = false;
    std::vector<std::string> page;       // lines 1 to 25 after the load
    std::vector<std::string> pageBefore; // the same before it
};

WindowReport ParseReport(const std::string& text) {
    WindowReport report;
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        const size_t feed = text.find('\n', at);
        if (space == std::string::npos || feed == std::string::npos || space > feed) break;
        const std::string key = text.substr(at, space - at);
        const size_t length = std::stoul(text.substr(space + 1, feed - space - 1));
        const std::string value = text.substr(feed + 1, length);
        at = feed + 1 + length;
        if (key == "box") report.boxes.push_back(value);
        if (key == "title") report.title = value;
        if (key == "file") report.fileTitle = value;
        if (key == "size") report.imageSize = uint32_t(std::stoul(value));
        if (key == "same") report.samePreviousImage = value == "1";
        if (key == "line") report.page.push_back(value);
        if (key == "before") report.pageBefore.push_back(value);
    }
    return report;
}

// In the child: the program on the grid shows previous, switches to the view, then the user loads
// path (and asks for File Info when info is set).
void RunWindowLoad(const std::string& previous, int viewCommand, const std::string& path, bool info) {
    ResetGridProgram();
    if (InitMainWindow(&ProgramResources, SW_SHOWDEFAULT) != 1) _exit(96);
    Window* window = AppState.mainWindow;
    SetOpenFileAnswer(previous.c_str());
    PostCommand(ID_FILE_LOAD);
    PostCommand(viewCommand);
    PumpProgram();
    const uint8_t* before = AppState.imageBase;
    for (int line = 1; line < 2 + kPageRows; ++line)
        Report("before", GridLineText(WindowGrid(window), line));
    const size_t boxesBefore = MessageBoxes().size();

    SetOpenFileAnswer(path.c_str());
    PostCommand(ID_FILE_LOAD);
    if (info) PostCommand(ID_ABOUT_FILE_INFO);
    PumpProgram();
    for (size_t i = boxesBefore; i < MessageBoxes().size(); ++i)
        Report("box", MessageBoxes()[i].caption + "\n" + MessageBoxes()[i].text);
    Report("title", WindowTitle(window));
    Report("file", AppState.fileTitle);
    Report("size", std::to_string(AppState.imageSize));
    Report("same", AppState.imageBase == before ? "1" : "0");
    // Repainted whole, so that what the page shows is this load's and no earlier paint's.
    InvalidateRect(window, true);
    PumpProgram();
    for (int line = 1; line < 2 + kPageRows; ++line)
        Report("line", GridLineText(WindowGrid(window), line));
    ReleaseImage();
}

// ---- The inputs --------------------------------------------------------------------------

enum class Kind { Missing, Directory, DevNull, Fifo, Socket, Bytes, ReadOnly, Unreadable, Sparse };

struct BadInput {
    const char* what;
    Kind kind;
    std::string name;   // in the test's folder
    uint64_t size;      // of Bytes, ReadOnly, Unreadable and Sparse
    int view;           // the view command in force
    bool info;          // --info, and File Info in the window
    const char* reason; // null: the page or the text is shown
};

// The file's bytes: printable ones, so that a page printed raw splits into its lines.
std::string Printable(uint64_t size) {
    std::string bytes(size, ' ');
    for (uint64_t i = 0; i < size; ++i)
        bytes[i] = char(0x20 + (i * 7 + i / 95) % 95);
    return bytes;
}

// What a path is and holds, to tell whether anything changed it.
struct FileFacts {
    bool exists = false;
    mode_t mode = 0;
    off_t size = 0;
    struct timespec mtime = {};
    bool hasData = false;
    std::string bytes; // of a regular file that is not sparse
};

FileFacts FactsOf(const std::string& path, bool sparse) {
    FileFacts facts;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return facts;
    facts.exists = true;
    facts.mode = status.st_mode;
    facts.size = status.st_size;
    facts.mtime = status.st_mtim;
    if (!S_ISREG(status.st_mode)) return facts;
    if (sparse) {
        // A file of holes only: any byte written would give it data.
        const int fd = open(path.c_str(), O_RDONLY);
        facts.hasData = fd >= 0 && lseek(fd, 0, SEEK_DATA) >= 0;
        if (fd >= 0) close(fd);
    } else {
        facts.bytes = ReadFileBytes(path);
    }
    return facts;
}

void ExpectUnchanged(const FileFacts& before, const FileFacts& after) {
    EXPECT_EQ(after.exists, before.exists);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.mtime.tv_sec, before.mtime.tv_sec);
    EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);
    EXPECT_EQ(after.hasData, before.hasData);
    EXPECT_TRUE(after.bytes == before.bytes) << "the file's bytes changed";
}

// The name as quorlan64-dump prints it in a message: a byte outside 0x20-0x7E as '.'.
std::string AsPrinted(const std::string& text) {
    std::string printed = text;
    for (char& c : printed)
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) c = '.';
    return printed;
}

const char* ViewOption(int view) {
    return view == ID_VIEW_MEMORY ? "--view=memory" : view == ID_VIEW_TEXT ? "--view=text" : "--view=program";
}

class BadInputTest : public testing::Test {
  protected:
    void SetUp() override {
        // nobody must reach the files, so that an unreadable file is refused for its own mode.
        ASSERT_EQ(chmod(dir_.path.c_str(), 0755), 0);
        dump_ = dir_.File("quorlan64-dump");
        std::filesystem::copy_file(Q64_DUMP_PATH, dump_);
        ASSERT_EQ(chmod(dump_.c_str(), 0755), 0);
        previous_ = dir_.File("previous.v64");
        WriteFileBytes(previous_, Printable(2048));
    }
    void TearDown() override {
        for (int fd : sockets_)
            close(fd);
    }

    // Makes the input and gives its path.
    std::string Make(const BadInput& c) {
        const std::string path = dir_.File(c.name);
        switch (c.kind) {
        case Kind::Missing: break;
        case Kind::Directory: EXPECT_EQ(mkdir(path.c_str(), 0755), 0); break;
        case Kind::DevNull: return "/dev/null";
        case Kind::Fifo: EXPECT_EQ(mkfifo(path.c_str(), 0644), 0); break;
        case Kind::Socket: {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            EXPECT_LT(path.size(), sizeof address.sun_path);
            strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << strerror(errno);
            EXPECT_EQ(listen(fd, 1), 0);
            sockets_.push_back(fd);
            break;
        }
        case Kind::Bytes: WriteFileBytes(path, Printable(c.size)); break;
        case Kind::ReadOnly:
            WriteFileBytes(path, Printable(c.size));
            EXPECT_EQ(chmod(path.c_str(), 0444), 0);
            break;
        case Kind::Unreadable:
            WriteFileBytes(path, Printable(c.size));
            EXPECT_EQ(chmod(path.c_str(), 0), 0);
            break;
        case Kind::Sparse: {
            const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            EXPECT_GE(fd, 0);
            EXPECT_EQ(ftruncate(fd, off_t(c.size)), 0);
            close(fd);
            break;
        }
        }
        // An old time, so that a write now would show in it.
        if (c.kind != Kind::Missing) {
            const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
            EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        }
        return path;
    }

    ScratchDir dir_;
    std::string previous_;
    std::string dump_;
    std::vector<int> sockets_;
};

TEST_F(BadInputTest, EachInputGivesThePageOrAMessageNamingTheFileAndNeverChangesIt) {
    const uint64_t kLargest = 0x7FFFFFFE;
    const uint64_t kTooLarge = 0x80000000;
    constexpr int M = ID_VIEW_MEMORY, P = ID_VIEW_PROGRAM, T = ID_VIEW_TEXT;
    // clang-format off
    const BadInput cases[] = {
        // what                               kind              name                          size       view info   reason
        {"a missing path",                    Kind::Missing,    "missing.v64",                0,         P, false, "No such file or directory"},
        {"a directory",                       Kind::Directory,  "folder",                     0,         P, false, "is a directory"},
        {"an empty file",                     Kind::Bytes,      "empty.v64",                  0,         P, false, "is empty"},
        {"/dev/null",                         Kind::DevNull,    "null",                       0,         P, false, "is not a regular file"},
        {"a FIFO",                            Kind::Fifo,       "pipe.v64",                   0,         P, false, "is not a regular file"},
        {"a Unix socket",                     Kind::Socket,     "socket.v64",                 0,         P, false, "is not a regular file"},
        {"a file without read permission",    Kind::Unreadable, "secret.v64",                 4096,      P, false, "Permission denied"},
        {"a sparse file of 2^31 bytes",       Kind::Sparse,     "huge.v64",                   kTooLarge, P, false, "is 2 GiB or larger (the limit is 2147483647 bytes)"},
        {"a missing file of an odd name",     Kind::Missing,    "-gone \"it's\" \xFF.v64",    0,         P, false, "No such file or directory"},
        {"a read-only file",                  Kind::ReadOnly,   "locked.v64",                 4096,      M, false, nullptr},
        {"a 1-byte file",                     Kind::Bytes,      "one.v64",                    1,         P, false, nullptr},
        {"a 1-byte file's File Info",         Kind::Bytes,      "one.v64",                    1,         P, true,  nullptr},
        {"an odd size",                       Kind::Bytes,      "odd.v64",                    1001,      M, false, nullptr},
        {"a file shorter than the header",    Kind::Bytes,      "short.v64",                  40,        P, true,  nullptr},
        {"a file just under 64 bytes",        Kind::Bytes,      "63.v64",                     63,        P, true,  nullptr},
        {"shorter than a Memory page",        Kind::Bytes,      "m383.v64",                   383,       M, false, nullptr},
        {"shorter than a Program page",       Kind::Bytes,      "p95.v64",                    95,        P, false, nullptr},
        {"shorter than a Text page",          Kind::Bytes,      "t1535.v64",                  1535,      T, false, nullptr},
        {"exactly a Memory page",             Kind::Bytes,      "m384.v64",                   384,       M, false, nullptr},
        {"exactly a Program page",            Kind::Bytes,      "p96.v64",                    96,        P, false, nullptr},
        {"exactly a Text page",               Kind::Bytes,      "t1536.v64",                  1536,      T, false, nullptr},
        {"a sparse file of 2^31 - 2 bytes",   Kind::Sparse,     "largest.v64",                kLargest,  P, false, nullptr},
        {"a name with spaces",                Kind::Bytes,      "a name with spaces.v64",     200,       T, false, nullptr},
        {"a name with quotes",                Kind::Bytes,      "it's \"quoted\".v64",        200,       M, false, nullptr},
        {"a name with a leading dash",        Kind::Bytes,      "-dash.v64",                  200,       P, false, nullptr},
        {"a name of non-UTF-8 bytes",         Kind::Bytes,      "\xFF\xFE\x80 \xE9t\xE9.v64", 200,       M, true,  nullptr},
    };
    // clang-format on
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Make(c);
        const std::string name = c.kind == Kind::DevNull ? "null" : c.name;
        const bool asNobody = c.kind == Kind::Unreadable;
        const bool sparse = c.kind == Kind::Sparse;
        const FileFacts before = FactsOf(path, sparse);

        std::vector<std::string> args;
        args.push_back(c.info ? "--info" : ViewOption(c.view));
        args.push_back("--raw");
        args.push_back("--");
        args.push_back(path);
        const ChildRun dump = RunDumpChild(dump_, asNobody, args);
        const ChildRun window = RunChild(asNobody, [&] { RunWindowLoad(previous_, c.view, path, c.info); });
        if (dump.exitCode == kCannotGiveUpRoot || window.exitCode == kCannotGiveUpRoot) {
            std::printf("[  SKIPPED ] %s: running as root, and root could not be given up: %s\n", c.what,
                        dump.err.c_str());
            continue;
        }

        EXPECT_FALSE(dump.hung) << "quorlan64-dump did not finish";
        EXPECT_FALSE(window.hung) << "the window's Load did not finish";
        EXPECT_EQ(window.exitCode, 0) << window.err;
        const WindowReport report = ParseReport(window.out);
        ASSERT_EQ(report.page.size(), size_t(1 + kPageRows));
        if (c.kind != Kind::DevNull) ExpectUnchanged(before, FactsOf(path, sparse));

        if (c.reason != nullptr) {
            EXPECT_EQ(dump.exitCode, 2);
            EXPECT_EQ(dump.out, "");
            EXPECT_EQ(dump.err, "quorlan64-dump: " + AsPrinted(path) + ": " + c.reason + "\n");
            ASSERT_EQ(report.boxes.size(), 1u);
            EXPECT_EQ(report.boxes[0],
                      std::string("Load Doctor V64 File\nCannot load ") + name + ": " + c.reason);
            EXPECT_EQ(report.title, "Quorlan 64 - previous.v64");
            EXPECT_EQ(report.fileTitle, "previous.v64");
            EXPECT_EQ(report.imageSize, 2048u);
            EXPECT_TRUE(report.samePreviousImage);
            EXPECT_EQ(report.page, report.pageBefore);
            continue;
        }

        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_EQ(dump.err, "");
        EXPECT_EQ(report.title, "Quorlan 64 - " + name);
        EXPECT_EQ(report.fileTitle, name);
        EXPECT_EQ(report.imageSize, c.size);
        if (c.info) {
            ASSERT_EQ(report.boxes.size(), 1u);
            EXPECT_EQ(report.boxes[0].rfind("File Info\nFile Name: " + name + "\n\nCartridge Name: ", 0), 0u)
                << report.boxes[0];
            // The same text, but for the name: --raw keeps the image's bytes, not the name's.
            const std::string box = report.boxes[0].substr(strlen("File Info\n"));
            const std::string named = "File Name: " + name;
            EXPECT_EQ(dump.out, "File Name: " + AsPrinted(name) + box.substr(named.size()) + "\n");
        } else {
            EXPECT_TRUE(report.boxes.empty());
            // Both front ends show the same page; it starts with the view's header.
            const std::vector<std::string> lines = Lines(dump.out);
            EXPECT_EQ(lines, report.page);
            EXPECT_NE(report.page[0].find("OFFSET"), std::string::npos);
            if (c.size >= 2) {
                EXPECT_NE(report.page[1], "");
            }
        }
    }
}

} // namespace
