// quorlan64-dump end to end: its options, its errors, and the pages it prints, on files made here.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"

namespace {

// Each test starts the dump as a separate process on files made in a scratch directory, then
// compares its exit code, standard output and standard error with exact text, golden pages or
// computed rows. The cases sit in tables of arguments and expected results, and one loop runs a
// table through RunDump. Tests that need a failing or counted output go through StartDump and
// FinishDump instead. The expected exit codes share one scheme: 0 for success, 1 for a search
// without a match, 2 for a refusal or an error, whose single line on standard error opens with
// this prefix.
const std::string kPrefix = "quorlan64-dump: ";

// File bytes 0, 1, 2, ... as stored: the cartridge bytes read 01 00 03 02 ..., with control bytes,
// printable ASCII and bytes above 0x7F.
std::string Ramp(size_t size) {
    std::string bytes;
    // The value wraps after 255, so larger images repeat every 256 bytes. With the two bytes of
    // each pair exchanged, the logical byte at offset n is (n ^ 1) & 0xFF: the row at 0xC0 starts
    // C1 C0 C3 C2.
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(char(i & 0xFF));
    return bytes;
}

// The count is explicit, so this also builds runs of NUL bytes, which a plain string literal would
// cut off at the first one.
std::string Repeat(char c, size_t n) {
    return std::string(n, c);
}

// The words of the page in golden/program_page_edge_words.txt, one a row.
const std::vector<unsigned> kEdgeWords = {
    0x27BDFFE8, 0x8FBF0014, 0x00000000, 0x0C000100, 0x40806800, 0x42000002, 0x45000010, 0x4D000010,
    0x42000018, 0x42000010, 0x44486800, 0x40486800, 0x3C1A8000, 0x0000030C, 0x000000E0, 0x0008203C,
    0xFFFFFFFF, 0x00A4102A, 0x00A41004, 0x0320F809, 0x03E00008, 0x00000012, 0x0000000F, 0x1000FFFF,
};

// GoogleTest builds a new fixture object for each test, so a test may change the mode of the image
// or add files without affecting the next one.
class DumpCli : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string image; // a 4 KiB image every view has whole pages of

    void SetUp() override {
        image = dir.File("image.v64");
        // With 24 rows a page takes 96 bytes in Program, 384 in Memory and 1536 in Text, so 4096
        // bytes hold more than one page of each. The clamp tests count on this size: 4096 - 96 =
        // 0xFA0 is the last Program page.
        WriteFileBytes(image, Ramp(4096));
    }
};

// ---- Options ---------------------------------------------------------------------------------

TEST_F(DumpCli, HelpPrintsTheUsageAndALinePerOption) {
    // The second command line has an unknown option before --help and must still print the help
    // with exit code 0. The first element names its vector type because the bare braces after it
    // give the compiler nothing to deduce a type from.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"--bad", "--help", image}}) {
        DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        // Each expected usage ends in its line feed, so an option added at the end of such a line
        // fails here, while text elsewhere in the help may change freely.
        for (const char* usage :
             {"quorlan64-dump [--view=memory|program|text] [--offset=HEX] [--all] [--raw]\n",
              "quorlan64-dump --info [--raw] [--byte-order=ORDER] FILE...\n",
              "quorlan64-dump --header [--json] [--byte-order=ORDER] FILE...\n",
              "quorlan64-dump --find=STRING [--ascii] [--view=VIEW] [--offset=HEX] [--byte-order=ORDER] "
              "FILE\n",
              "quorlan64-dump --find-all=STRING [--ascii] [--count] [--byte-order=ORDER] FILE...\n",
              "quorlan64-dump --convert=z64|v64|n64 --output=OUT [--force] [--byte-order=ORDER] FILE\n",
              "quorlan64-dump --help | --version\n"})
            EXPECT_NE(run.out.find(usage), std::string::npos) << usage;
        // The leading line feed with two spaces and the trailing space tie a match to the start of
        // an option's own line and to its full name. A mention in the usage lines does not count,
        // and --find-all cannot stand in for --find.
        for (const char* option :
             {"\n  --view=VIEW ", "\n  --offset=HEX ", "\n  --all ", "\n  --raw ", "\n  --base=HEX ",
              "\n  --base=entry ", "\n  --byte-order=ORDER ", "\n  --info ", "\n  --header ", "\n  --json ",
              "\n  --find=STRING ", "\n  --find-all=STRING ", "\n  --count ", "\n  --ascii ",
              "\n  --convert=ORDER ", "\n  --output=OUT ", "\n  --force ", "\n  --help ", "\n  --version "})
            EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST_F(DumpCli, VersionPrintsNameAndVersion) {
    DumpRun run = RunDump({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, so a new version number has to be entered here too.
    EXPECT_EQ(run.out, "quorlan64-dump 1.0.0\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(DumpCli, RefusesAFaultyCommandLineWithOneLineAndExitCode2) {
    // The second file exists and can be read, so the refusal that names it can come only from
    // there being two files.
    const std::string second = dir.File("second.v64");
    WriteFileBytes(second, Ramp(16));
    struct Case {
        std::vector<std::string> args;
        // This is the text between the program's prefix and the final line feed.
        std::string message;
    };
    // An unknown option is named without its value (--bad=1 gives --bad), while a known option
    // with a wrong value is quoted whole. In a conflict the message names the option that does not
    // fit the mode, whatever the order: --find=41 --raw blames --raw. The string of 64 letters is
    // one over the limit of 63, and the search tests below cover 63 itself.
    const Case cases[] = {
        {{"--bad", image}, "--bad: unknown option"},
        {{"--bad=1", image}, "--bad: unknown option"},
        {{"-x", image}, "-x: unknown option"},
        {{"--View=text", image}, "--View: unknown option"},
        {{"--view=foo", image}, "--view=foo: expected memory, program, text or graphics"},
        {{"--view=", image}, "--view=: expected memory, program, text or graphics"},
        {{"--view", image}, "--view: expected memory, program, text or graphics"},
        {{"--offset", image}, "--offset: expected --offset=HEX"},
        {{"--find", image}, "--find: expected --find=STRING"},
        {{"--all=yes", image}, "--all=yes: takes no value"},
        {{"--raw=", image}, "--raw=: takes no value"},
        {{}, "missing FILE (try --help)"},
        {{"--view=memory", "--all"}, "missing FILE (try --help)"},
        {{image, second}, second + ": only one FILE can be given"},
        {{"--find=" + Repeat('A', 64), image}, "--find: the search string is longer than 63 characters"},
        {{"--info", "--find=41", image}, "--find: cannot be used with --info"},
        {{"--info", "--all", image}, "--all: cannot be used with --info"},
        {{"--info", "--view=text", image}, "--view: cannot be used with --info"},
        {{"--info", "--offset=10", image}, "--offset: cannot be used with --info"},
        {{"--find=41", "--raw", image}, "--raw: cannot be used with --find"},
        {{"--find=41", "--all", image}, "--all: cannot be used with --find"},
        {{"--ascii", image}, "--ascii: only with --find or --find-all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DumpRun run = RunDump(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, kPrefix + c.message + "\n");
        // A refusal must come before any part of a page is printed.
        EXPECT_EQ(run.out, "");
    }
}

// An argument or a name of any length is shortened in its middle so that the reason stays on the
// line: the line starts with the argument's start, keeps its end and the whole reason, and is no
// longer than its buffer, which takes any path the system does.
TEST_F(DumpCli, ALongArgumentIsShortenedAndItsReasonKept) {
    // The value is exactly 10000 characters: 4 for HEAD, 9992 of filler and 4 for TAIL. The marks
    // at both ends show which parts survive, and the uniform filler makes the place of the cut
    // easy to find.
    const std::string value = "HEAD" + Repeat('x', 10000 - 8) + "TAIL";
    struct Case {
        std::vector<std::string> args;
        std::string start; // the argument's start, as printed
        std::string reason;
    };
    // The first seven are refused for the command line itself. In the last two the value is a
    // single file name longer than a file system takes, so the reason is the system's own. The
    // case ending in =1 expects TAIL at the end of the name, since an unknown option is reported
    // without its value.
    const Case cases[] = {
        {{"--view=" + value, image}, "--view=HEAD", "expected memory, program, text or graphics"},
        {{"--byte-order=" + value, image}, "--byte-order=HEAD", "expected v64, z64, n64 or auto"},
        {{"--base=" + value, image}, "--base=HEAD", "'H' is not a hex digit"},
        {{"--convert=" + value, "--output=out.z64", image}, "--convert=HEAD", "expected z64, v64 or n64"},
        {{"--" + value, image}, "--HEAD", "unknown option"},
        {{"--" + value + "=1", image}, "--HEAD", "unknown option"},
        {{image, value}, "HEAD", "only one FILE can be given"},
        {{"--info", dir.File(value)}, dir.File("HEAD"), "File name too long"},
        {{"--view=text", dir.File(value)}, dir.File("HEAD"), "File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + ": " + c.reason);
        const DumpRun run = RunDump(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // Searching backwards from position 0 can match only at position 0, so this asks whether
        // the line starts with the prefix and the argument's start.
        EXPECT_EQ(run.err.rfind(kPrefix + c.start, 0), 0u) << run.err.substr(0, 80);
        // The x before TAIL shows that some filler next to the end was kept as well.
        const std::string end = "xTAIL: " + c.reason + "\n";
        // The next check subtracts these sizes. They are unsigned, so a shorter message would wrap
        // round to a huge position and make substr throw instead of failing the test.
        ASSERT_GE(run.err.size(), end.size());
        EXPECT_EQ(run.err.substr(run.err.size() - end.size()), end);
        // Filler on both sides of the dots means that the cut lies inside the filler and touches
        // neither mark.
        EXPECT_NE(run.err.find("x...x"), std::string::npos);
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
        // The lower bound keeps the shortening from cutting far more than it has to. With a
        // PATH_MAX of 4096 and the 16 characters of the prefix, the line must have more than 4096
        // and at most 4624 characters.
        EXPECT_GT(run.err.size(), size_t(PATH_MAX));
        EXPECT_LE(run.err.size(), kPrefix.size() + PATH_MAX + 512);
    }
}

// A path as long as the system takes is named whole, in a refused command line as in a file's error.
TEST_F(DumpCli, APathAsLongAsTheSystemTakesIsNamedWhole) {
    // PATH_MAX counts the terminating NUL, so the longest usable path has PATH_MAX - 1 characters.
    std::string deep = dir.path;
    // Another directory name of 200 characters goes in while a slash and at least one character
    // still fit after it. Names of 200 stay below the usual limit of 255 for one name, so the
    // length of the whole path is the only limit being tried.
    while (deep.size() + 1 + 200 + 2 <= size_t(PATH_MAX - 1))
        deep += "/" + Repeat('d', 200);
    // The last name fills what is left, less one for its slash. The loop ends with between 2 and
    // 202 characters free, which makes this name 1 to 201 characters long.
    deep += "/" + Repeat('e', PATH_MAX - 1 - deep.size() - 1);
    ASSERT_EQ(deep.size(), size_t(PATH_MAX - 1));
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // None of the directories are created, so the system answers that the path does not exist. A
    // path one character longer would be refused for its length instead.
    const Case cases[] = {
        {{"--info", deep}, "No such file or directory"},
        {{image, deep}, "only one FILE can be given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + ": " + c.reason);
        const DumpRun run = RunDump(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, kPrefix + deep + ": " + c.reason + "\n");
    }
}

TEST_F(DumpCli, AFileNamedLikeAnOptionIsReadAfterTheDoubleDash) {
    WriteFileBytes(dir.File("-x"), Ramp(200));
    // The bare name -x leads to the file only from the scratch directory, so that directory is
    // passed along. Giving a full path would not do, as it starts with a slash and could not be
    // taken for an option.
    DumpRun run = RunDump({"--view=memory", "--", "-x"}, dir.path);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ReadGolden("memory_page_200_bytes.txt"));
    // The same name without the double dash is read as an option, although the file exists.
    DumpRun refused = RunDump({"-x"}, dir.path);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, kPrefix + "-x: unknown option\n");
}

TEST_F(DumpCli, ReportsAFailedWriteOfStandardOutput) {
    // Each of these command lines has something to print, which the test needs: without output no
    // write could fail. The last one matches at offset 2, where the ramp reads 03 02.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {image},
                                                 {"--all", image},
                                                 {"--info", image},
                                                 {"--find=0302", image}}) {
        SCOPED_TRACE(args[0]);
        // /dev/full opens normally and fails writes with ENOSPC. Even the short outputs must
        // therefore have their last flush checked, not just the writes of a full buffer.
        DumpRun run = RunDump(args, "", "/dev/full");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, kPrefix + "standard output: No space left on device\n");
    }
}

// A sparse file of size bytes: the size is what matters, and no disk space is taken.
void MakeSparse(const std::string& path, off_t size) {
    // O_TRUNC matters when the path is used again: cutting the old file to nothing also drops its
    // cached pages, so a later ResidentBytes counts the new run alone.
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    // A failed ASSERT in a helper leaves the helper and not the test that called it.
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

// How much of the file is in the page cache: what has been read of a sparse file made just before.
size_t ResidentBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) return 0;
    const size_t size = size_t(status.st_size);
    // Mapping the file reads nothing by itself, and the code never touches the mapped bytes, so
    // measuring does not add to what it measures.
    void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (map == MAP_FAILED) return 0;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // mincore fills one byte per page, a partial last page included, hence the rounding up. 256
    // MiB in pages of 4 KiB makes 65536 entries.
    std::vector<unsigned char> resident((size + page - 1) / page);
    size_t bytes = 0;
    // The lowest bit tells whether the page is resident, and the other bits have no defined
    // meaning, so they are masked off. Whole pages are counted, even where the file ends inside
    // one.
    if (mincore(map, size, resident.data()) == 0)
        for (unsigned char r : resident)
            bytes += (r & 1) != 0 ? page : 0;
    munmap(map, size);
    return bytes;
}

// Standard output that fails: /dev/full, or a pipe whose reader has gone while SIGPIPE is ignored
// (as a shell's trap '' PIPE leaves it). The dump must stop at the first failed write, neither
// writing again nor reading the image on to its end: the write calls it made and the part of the
// image it brought into memory show that, whatever the machine's speed (on to the end would be
// thousands of writes and all 256 MiB). A whole-image dump is run on one processor, where it paints
// its rows itself, and on all, with painters beside it: the write calls are counted on one only, as
// the sanitizers' runtime makes write calls of its own for each thread started.
TEST_F(DumpCli, AFailedWriteOfStandardOutputEndsTheDump) {
    // The size has to be far beyond any buffering or read-ahead, so that stopping early and
    // reading to the end give clearly different counts.
    constexpr off_t kImageSize = off_t(256) << 20;
    struct Output {
        const char* what;
        // True selects the pipe without a reader, false the full device. The two fail with
        // different errors, and the reason printed must follow the real one.
        bool closedPipe;
        std::string reason;
    };
    const Output outputs[] = {{"/dev/full", false, "No space left on device"},
                              {"a closed pipe", true, "Broken pipe"}};
    // The first mode uses the default Program view. The sparse image reads as zeros, so the search
    // for 00 matches throughout and would print without end if the failed write did not stop it.
    const std::vector<std::vector<std::string>> modes = {
        {"--all"}, {"--all", "--view=memory"}, {"--all", "--view=text"}, {"--find-all=00"}};
    const std::string big = dir.File("big.v64");
    for (const Output& output : outputs) {
        for (const std::vector<std::string>& mode : modes) {
            // 1 confines the dump to one processor and 0 sets no limit.
            for (const int processors : {1, 0}) {
                SCOPED_TRACE(std::string(output.what) + " " + mode.back() +
                             (processors == 1 ? ", one processor" : ""));
                // The image is made anew for each run, because pages cached by the run before
                // would be counted against this one.
                MakeSparse(big, kImageSize);
                std::vector<std::string> args = mode;
                args.push_back(big);
                DumpSetup setup;
                // With SIGPIPE at its default the first write would kill the child, and there
                // would be no exit code 2 or error line to check. Ignored, the write returns
                // EPIPE.
                setup.ignoreSigpipe = output.closedPipe;
                setup.processors = processors;
                int reader[2] = {-1, -1};
                if (output.closedPipe) {
                    ASSERT_EQ(pipe2(reader, O_CLOEXEC), 0);
                    // The read end is closed before the child starts, so its very first write
                    // fails and no timing is involved.
                    close(reader[0]);
                    setup.stdoutFd = reader[1];
                } else {
                    setup.stdoutPath = "/dev/full";
                }
                const DumpChild child = StartDump(args, setup);
                // The parent's copy of the write end must stay open until the child has been
                // started with it. It is closed in every round, so descriptors do not pile up over
                // the runs.
                if (output.closedPipe) close(reader[1]);
                const DumpRun run = FinishDump(child);
                EXPECT_EQ(run.exitCode, 2);
                EXPECT_EQ(run.err, kPrefix + "standard output: " + output.reason + "\n");
                // A negative count means that the system gave none, so the check is skipped with a
                // note instead of failing.
                if (run.writeCalls >= 0) {
                    if (processors == 1) {
                        // The failed write and the error line are write calls themselves, so the
                        // limit cannot be 1. It is still far below the thousands a full dump would
                        // make.
                        EXPECT_LE(run.writeCalls, 4) << "writes after the first failed one";
                    }
                } else {
                    std::printf("[   NOTE   ] the system counts no write calls: that check is left out\n");
                }
                // An eighth is 32 MiB, which leaves room for what the kernel reads ahead and the
                // painters have in hand, yet lies far below the whole image.
                EXPECT_LT(ResidentBytes(big), size_t(kImageSize) / 8) << "the image was read on";
            }
        }
    }
}

// With several files the dump stops at the file whose output failed: the files after it are never
// opened.
TEST_F(DumpCli, AFailedWriteOfStandardOutputEndsADumpOfSeveralFiles) {
    const std::string folder = dir.File("many");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::vector<std::string> args = {"--header"};
    // The files are many so that the combined headers are far more than the dump could print
    // before it notices the failure. Their names follow the order of the arguments, which makes
    // 999.v64 the last.
    for (int i = 0; i < 1000; ++i) {
        args.push_back(folder + "/" + std::to_string(i) + ".v64");
        WriteFileBytes(args.back(), Ramp(4096));
    }
    // The watch is set up after the files are written, or the opens made by this test would be
    // recorded too. Without IN_NONBLOCK the read loop below would wait for ever once the events
    // ran out.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // A watch on the folder reports the opening of files in it and gives the name of the file with
    // each event.
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_OPEN), 0);
    DumpSetup setup;
    setup.stdoutPath = "/dev/full";
    // The events are read after the child has ended, so its opens are already queued.
    const DumpRun run = FinishDump(StartDump(args, setup));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, kPrefix + "standard output: No space left on device\n");
    std::set<std::string> opened;
    // The buffer is read through inotify_event pointers and needs that type's alignment. One read
    // can return many events.
    alignas(inotify_event) char events[1 << 16];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            // Events about the watched folder itself carry no name and have a len of 0.
            if (event->len > 0) opened.insert(event->name);
            // Events vary in length: len covers the name with its padding of NUL bytes, so the
            // next event starts right after both parts.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    // An empty set would mean that the watch saw nothing, and the check on the last file would
    // then pass without proving anything.
    EXPECT_FALSE(opened.empty());
    EXPECT_EQ(opened.count("999.v64"), 0u) << opened.size() << " of the 1000 files were opened";
}

// ---- Files that cannot be shown ----------------------------------------------------------------

TEST_F(DumpCli, RefusesFilesThatCannotBeShownWithTheFileAndTheReason) {
    const std::string empty = dir.File("empty.v64");
    WriteFileBytes(empty, "");
    const std::string fifo = dir.File("pipe.v64");
    // Opening a FIFO for reading normally waits for a writer, and there is none here. The dump has
    // to refuse it without hanging.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: the size is what matters, and no disk space is taken.
    const std::string huge = dir.File("huge.v64");
    FILE* file = fopen(huge.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // 0x80000000 bytes is exactly 2 GiB, the smallest size refused. A later test shows that one
    // byte less is accepted.
    ASSERT_EQ(ftruncate(fileno(file), 0x80000000LL), 0);
    fclose(file);

    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {dir.File("missing.v64"), "No such file or directory"},
        {dir.path, "is a directory"},
        {empty, "is empty"},
        {fifo, "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {huge, "is 2 GiB or larger"},
    };
    for (const Case& c : cases) {
        // The same refusal is expected in the default page, a whole-image dump, the info text and
        // a search. The empty vector stands for the default page, which is why the trace tests for
        // it before reading mode[0].
        for (const std::vector<std::string>& mode :
             {std::vector<std::string>{}, {"--view=text", "--all"}, {"--info"}, {"--find=00"}}) {
            SCOPED_TRACE(c.path + " " + (mode.empty() ? "" : mode[0]));
            std::vector<std::string> args = mode;
            args.push_back(c.path);
            DumpRun run = RunDump(args);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.out, "");
            // Just the start of the line is compared, so the message may go on after the reason.
            // The next check still holds it to one line.
            EXPECT_EQ(run.err.rfind(kPrefix + c.path + ": " + c.reason, 0), 0u) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        }
    }
}

TEST_F(DumpCli, RefusesAnUnreadableFile) {
    // Root is not bound by the file mode, so the refusal cannot be provoked under that account.
    if (geteuid() == 0) GTEST_SKIP() << "running as root, which reads a file of mode 000 all the same";
    ASSERT_EQ(chmod(image.c_str(), 0), 0);
    DumpRun run = RunDump({image});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kPrefix + image + ": Permission denied\n");
}

TEST_F(DumpCli, ShowsAReadOnlyFile) {
    ASSERT_EQ(chmod(image.c_str(), 0444), 0);
    DumpRun run = RunDump({"--view=memory", image});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A page is one header line and 24 rows, whatever the size of the image.
    EXPECT_EQ(Lines(run.out).size(), 25u);
}

TEST_F(DumpCli, ShowsTheLastPageOfAnImageJustBelowTheLimit) {
    const std::string big = dir.File("big.v64");
    FILE* file = fopen(big.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // 0x7FFFFFFF bytes is the largest size accepted, and also the largest offset that does not
    // count as negative.
    ASSERT_EQ(ftruncate(fileno(file), 0x7FFFFFFFLL), 0);
    fclose(file);
    // An odd size: the file's last byte has no partner, so the last page ends at 0x7FFFFFFD.
    DumpRun run = RunDump({"--offset=7FFFFFFF", big});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 25u);
    // The logical size is 0x7FFFFFFE and a Program page takes 0x60 bytes, so the last page starts
    // at 0x7FFFFF9E. Row 24 lies 23 * 4 = 0x5C further on, at 0x7FFFFFFA. The sparse file reads as
    // zeros, and a zero word decodes as SLL R0,R0,0.
    EXPECT_EQ(lines[1], "7FFFFF9E  00000000  SLL     R0,R0,0");
    EXPECT_EQ(lines[24], "7FFFFFFA  00000000  SLL     R0,R0,0");
}

// ---- Pages ---------------------------------------------------------------------------------------

TEST_F(DumpCli, PrintsPagesAsTheWindowDrawsThem) {
    const std::string ramp200 = dir.File("ramp200.v64");
    WriteFileBytes(ramp200, Ramp(200));
    const std::string ramp201 = dir.File("ramp201.v64");
    WriteFileBytes(ramp201, Ramp(201));
    const std::string edges = dir.File("edges.v64");
    WriteImage(edges, Words(kEdgeWords));
    struct Case {
        std::vector<std::string> args;
        std::string golden;
    };
    // The cases with an offset expect the same page as those without: 200 bytes are less than a
    // Memory page of 384, and the edge words fill exactly one Program page, so both offsets are
    // clamped back to 0.
    const Case cases[] = {
        {{"--view=memory", ramp200}, "memory_page_200_bytes.txt"},
        // The last byte of an odd-sized file has no partner: never shown.
        {{"--view=memory", ramp201}, "memory_page_200_bytes.txt"},
        {{"--view=memory", "--offset=40", ramp200}, "memory_page_200_bytes.txt"},
        {{"--view=text", ramp200}, "text_page_200_bytes.txt"},
        {{"--view=text", ramp201}, "text_page_200_bytes.txt"},
        {{edges}, "program_page_edge_words.txt"},
        {{"--view=program", "--offset=5C", edges}, "program_page_edge_words.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden + " " + c.args[0]);
        DumpRun run = RunDump(c.args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, ReadGolden(c.golden));
    }
}

TEST_F(DumpCli, PlacesThePageWhereTheOffsetDialogAndTheClampWould) {
    struct Case {
        const char* view;
        // Hex digits are read up to the first other character, so 12G4 gives 0x12 and G gives 0. A
        // leading space, sign or 0x is accepted, and just the first eight characters count. Values
        // below zero or above 7FFFFFFF give 0, while a large positive value goes to the last page.
        const char* offset;
        // The lowest bit of the offset is cleared before use, so 11 becomes 0x10 and 3F becomes
        // 0x3E. An offset past the last page start becomes that start: FA2 is even but still ends
        // at 0xFA0.
        unsigned firstRow;
    };
    // 4096 bytes: the last page starts at 0xFA0 (Program), 0xE80 (Memory), 0xA00 (Text).
    const Case cases[] = {
        {"program", "", 0x0},           {"program", "1F0", 0x1F0},      {"program", "1f0", 0x1F0},
        {"program", "0x1F0", 0x1F0},    {"program", " 1F0", 0x1F0},     {"program", "+1F0", 0x1F0},
        {"program", "1F0 xyz", 0x1F0},  {"program", "12G4", 0x12},      {"program", "G", 0x0},
        {"program", "11", 0x10},        {"program", "-10", 0x0},        {"program", "FFFFFFFF", 0x0},
        {"program", "80000000", 0x0},   {"program", "7FFFFFFF", 0xFA0}, {"program", "FA2", 0xFA0},
        {"program", "0x0001F0", 0x1F0}, // eight characters: all read
        {"program", "0x00001F0", 0x1E}, // nine: the field holds "0x00001F"
        {"program", "00000001F", 0x0},  // nine: "00000001"
        {"program", "12345678", 0xFA0}, // eight digits, past the end
        {"memory", "180", 0x180},       {"memory", "E80", 0xE80},       {"memory", "F00", 0xE80},
        {"text", "A00", 0xA00},         {"text", "FFF", 0xA00},         {"text", "3F", 0x3E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " --offset=" + c.offset);
        DumpRun run = RunDump({std::string("--view=") + c.view, std::string("--offset=") + c.offset, image});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 25u);
        char first[16];
        snprintf(first, sizeof first, "%.8X", c.firstRow);
        EXPECT_EQ(lines[1].substr(0, 8), first);
    }
}

TEST_F(DumpCli, DrawsShortImagesWithBlankRowsPastTheEnd) {
    struct Case {
        // An odd last byte is dropped, so 11 bytes give the same rows as 10, and a single byte
        // gives no row at all.
        size_t size;
        const char* view;
        std::vector<std::string> firstRows; // the rows after these are empty
    };
    // A row that is not a whole word shows its bytes without an instruction. In the 12-byte case
    // 0x09080B0A has operation code 2, a jump: its low 26 bits, 0x1080B0A, times four make the
    // target 0x04202C28. In the 4-byte Memory case 37 spaces fill the absent hex columns, so that
    // the characters still start at column 57.
    const Case cases[] = {
        {10, "program", {"00000000  01000302  ????", "00000004  05040706  ????", "00000008  0908"}},
        {11, "program", {"00000000  01000302  ????", "00000004  05040706  ????", "00000008  0908"}},
        {12,
         "program",
         {"00000000  01000302  ????", "00000004  05040706  ????", "00000008  09080B0A  J       0x04202C28"}},
        {3, "program", {"00000000  0100"}},
        {1, "program", {}},
        {1, "memory", {}},
        {4, "memory", {"00000000 01 00 03 02" + Repeat(' ', 37) + "...."}},
        {5, "text", {"00000000 ...."}},
        {66,
         "text",
         {"00000000 ................................! #\"%$'&)(+*-,/.1032547698;:=<?>", "00000040 A@"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + std::to_string(c.size));
        const std::string path = dir.File("short.v64");
        WriteFileBytes(path, Ramp(c.size));
        DumpRun run = RunDump({std::string("--view=") + c.view, path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 25u);
        // The page keeps its 24 rows even when the image ends early, and rows past the expected
        // ones must be completely empty, without an offset.
        for (size_t row = 0; row < 24; ++row)
            EXPECT_EQ(lines[1 + row], row < c.firstRows.size() ? c.firstRows[row] : "") << "row " << row;
    }
}

// ---- Whole-image dumps ---------------------------------------------------------------------------

TEST_F(DumpCli, AllPrintsEveryRowFromTheOffsetToTheEnd) {
    struct Case {
        size_t size;
        const char* view;
        const char* offset;
        // This is the number of bytes from the even offset to the end of the image, divided by the
        // row size and rounded up. For 200 bytes in Memory from 0x10 that is 184 / 16, so 12 rows.
        size_t rows;
        unsigned firstRow;
        std::string lastRow;
    };
    const std::string memoryLast = "000000C0 C1 C0 C3 C2-C5 C4 C7 C6" + Repeat(' ', 25) + "........";
    // An offset at the end of the image (C8 is 200) leaves the header alone. So does -10, although
    // a single page treats the same value as 0. Rows count from the offset itself, so Text from 2
    // has its last row at 2 + 3 * 64 = 0xC2, with six bytes in it.
    const Case cases[] = {
        {10, "program", "", 3, 0x0, "00000008  0908"},
        {11, "program", "", 3, 0x0, "00000008  0908"},
        {12, "program", "", 3, 0x0, "00000008  09080B0A  J       0x04202C28"},
        {200, "program", "", 50, 0x0, "000000C4  C5C4C7C6  LWC1    R4,0xC7C6(R14)"},
        {200, "memory", "", 13, 0x0, memoryLast},
        {201, "memory", "", 13, 0x0, memoryLast},
        {200, "memory", "11", 12, 0x10, memoryLast},
        {200, "memory", "C1", 1, 0xC0, memoryLast},
        {200, "memory", "C7", 1, 0xC6, "000000C6 C7 C6" + Repeat(' ', 43) + ".."},
        {200, "memory", "C8", 0, 0, ""},
        {200, "memory", "-10", 0, 0, ""},
        {200, "text", "", 4, 0x0, "000000C0 ........"},
        {200, "text", "3", 4, 0x2, "000000C2 ......"},
        // Not clamped: an offset inside the last page starts the dump there.
        {4096, "memory", "FF0", 1, 0xFF0,
         "00000FF0 F1 F0 F3 F2-F5 F4 F7 F6-F9 F8 FB FA-FD FC FF FE ................"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + std::to_string(c.size) + " --offset=" + c.offset);
        const std::string path = dir.File("all.v64");
        WriteFileBytes(path, Ramp(c.size));
        DumpRun run =
            RunDump({"--all", std::string("--view=") + c.view, std::string("--offset=") + c.offset, path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 1 + c.rows);
        // The row size in bytes for each view: 16 for Memory, 64 for Text and 4 for Program.
        const unsigned stride = std::string(c.view) == "memory" ? 16 : std::string(c.view) == "text" ? 64 : 4;
        for (size_t row = 0; row < c.rows; ++row) {
            char offset[16];
            snprintf(offset, sizeof offset, "%.8X", unsigned(c.firstRow + row * stride));
            ASSERT_EQ(lines[1 + row].substr(0, 8), offset) << "row " << row;
        }
        // With no rows the last line is the header, which lastRow does not describe.
        if (c.rows > 0) {
            EXPECT_EQ(lines.back(), c.lastRow);
        }
    }
}

TEST_F(DumpCli, AllRowsAreThePageRowsAndTheHeaderIsThePageHeader) {
    for (const char* view : {"memory", "program", "text"}) {
        SCOPED_TRACE(view);
        DumpRun page = RunDump({std::string("--view=") + view, image});
        DumpRun all = RunDump({"--all", std::string("--view=") + view, image});
        ASSERT_EQ(page.exitCode, 0);
        ASSERT_EQ(all.exitCode, 0);
        std::vector<std::string> pageLines = Lines(page.out);
        std::vector<std::string> allLines = Lines(all.out);
        const size_t stride = std::string(view) == "memory" ? 16 : std::string(view) == "text" ? 64 : 4;
        // That is 256 rows for Memory, 64 for Text and 1024 for Program, each with one header
        // line.
        EXPECT_EQ(allLines.size(), 1 + 4096 / stride);
        // The loop below indexes both lists by the page's line count, so a shorter dump has to end
        // the test here.
        ASSERT_GE(allLines.size(), pageLines.size());
        for (size_t line = 0; line < pageLines.size(); ++line)
            EXPECT_EQ(allLines[line], pageLines[line]);
    }
}

// ---- Bytes that could reach a terminal -----------------------------------------------------------

TEST_F(DumpCli, FiltersBytesOutsidePrintableAsciiUnlessRaw) {
    // The length is given because the string holds a NUL. The 16 bytes fill one Memory row and mix
    // escape, control and high bytes with printable ones at both edges of the range, space and ~.
    const std::string bytes = std::string("A\x1B[0m\0\x7F\x80\xFF\n\r\tZ~ !", 16);
    const std::string filtered = "A.[0m.......Z~ !";
    const std::string path = dir.File("control.v64");
    // The padding brings the image to 64 bytes, one full Text row.
    WriteImage(path, bytes + Repeat('b', 48));
    struct Case {
        const char* view;
        // Both views start with eight offset digits and a space, which gives 9 for Text. Memory
        // adds 16 hex pairs with their separators, 47 characters, and one more space: 57.
        size_t column; // where the row's characters start
    };
    for (const Case& c : {Case{"memory", 57}, Case{"text", 9}}) {
        SCOPED_TRACE(c.view);
        DumpRun plain = RunDump({std::string("--view=") + c.view, path});
        DumpRun raw = RunDump({std::string("--view=") + c.view, "--raw", path});
        ASSERT_EQ(plain.exitCode, 0);
        ASSERT_EQ(raw.exitCode, 0);
        // Line 2 is the first row; the raw one holds a line feed of its own, so it is cut by place.
        const size_t plainRow = plain.out.find('\n') + 1;
        const size_t rawRow = raw.out.find('\n') + 1;
        EXPECT_EQ(plain.out.substr(plainRow + c.column, 16), filtered);
        EXPECT_EQ(raw.out.substr(rawRow + c.column, 16), bytes);
        // Up to the characters both outputs must be identical, so --raw leaves the header, the
        // offsets and the hex digits alone.
        EXPECT_EQ(plain.out.substr(0, plainRow + c.column), raw.out.substr(0, rawRow + c.column));
    }
    DumpRun program = RunDump({path});
    DumpRun programRaw = RunDump({"--raw", path});
    // The Program view prints no characters from the image, so --raw has nothing to change there.
    EXPECT_EQ(program.out, programRaw.out);
}

TEST_F(DumpCli, PrintsOnlyPrintableAsciiAndLineFeedsWithoutRaw) {
    const std::string path = dir.File("every.v64");
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.push_back(char((i * 37 + (i >> 8)) & 0xFF));
    WriteFileBytes(path, bytes);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--all", "--view=memory"},
                                                 {"--all", "--view=text"},
                                                 {"--all"},
                                                 {"--info"}}) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        std::vector<std::string> withFile = args;
        withFile.push_back(path);
        DumpRun run = RunDump(withFile);
        ASSERT_EQ(run.exitCode, 0);
        for (char c : run.out) {
            ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << int(uint8_t(c));
        }
    }
}

// ---- File Info -----------------------------------------------------------------------------------

std::string Header(const std::string& name, char maker, const std::string& id, char country) {
    std::string header = Repeat('\0', 64);
    // The fields are given in logical order, and WriteImage takes care of the stored one. replace
    // puts in the whole name for 20 bytes, so a name of any other length would change the size of
    // the header.
    header.replace(0x20, 20, name);
    header[0x3B] = maker;
    header.replace(0x3C, 2, id);
    header[0x3E] = country;
    return header;
}

TEST_F(DumpCli, InfoPrintsTheFileInfoText) {
    const std::string path = dir.File("game.v64");
    WriteImage(path, Header("SUPER EXAMPLE       ", 'N', "NX", 'P') + Repeat('\0', 64));
    // The cartridge ID is stored swapped: X, N at file offsets 60 and 61.
    ASSERT_EQ(ReadFileBytes(path).substr(60, 2), "XN");
    DumpRun run = RunDump({"--info", path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // The name is printed with its padding, and the spaces at its end are part of the expected
    // text.
    EXPECT_EQ(run.out, "File Name: game.v64\n\nCartridge Name: SUPER EXAMPLE       \n\nCountry Code: P\n\n"
                       "Cartridge ID: NX\n\nManufacturer Code: N\n");
}

TEST_F(DumpCli, InfoFiltersHeaderBytesAndKeepsItsOwnLines) {
    const std::string path = dir.File("odd\x1B"
                                      "name.v64");
    // The count of 9 keeps the NUL inside the name, and 11 spaces bring it to the 20 bytes the
    // field takes. The line feed and the escape sequence would break up the output if they got
    // through.
    const std::string name = std::string("A\0B\nC\x1B[2J", 9) + Repeat(' ', 11);
    // The ID ends in a line feed and the country is NUL, so the short fields need the filter as
    // much as the name does.
    WriteImage(path, Header(name, '\x07', std::string("\xFF\x0A", 2), '\0'));
    DumpRun plain = RunDump({"--info", path});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out,
              "File Name: odd.name.v64\n\nCartridge Name: A.B.C.[2J           \n\nCountry Code: .\n\n"
              "Cartridge ID: ..\n\nManufacturer Code: .\n");
    DumpRun raw = RunDump({"--info", "--raw", path});
    EXPECT_EQ(raw.exitCode, 0);
    // Raw is for the image's bytes: the name came from elsewhere and is filtered all the same.
    EXPECT_EQ(raw.out, "File Name: odd.name.v64\n\nCartridge Name: " + name + "\n\nCountry Code: " +
                           std::string(1, '\0') + "\n\nCartridge ID: \xFF\x0A\n\nManufacturer Code: \x07\n");
}

TEST_F(DumpCli, InfoLeavesOutTheFieldsAShortImageDoesNotHold) {
    // The name is exactly 20 characters without padding, so any part that gets cut off shows in
    // the output.
    const std::string header = Header("SHORT NAME HERE 1234", 'N', "QS", 'E');
    struct Case {
        size_t size;
        std::string text;
    };
    // A name that is partly there is printed as far as it goes: 34 bytes reach two into the field
    // at 32 and give SH. The other fields appear once the image holds them: the maker at 59, both
    // ID bytes at 60 and 61, and the country at 62. Labels stay even when their values are
    // missing.
    const Case cases[] = {
        {10, "File Name: short.v64\n\nCartridge Name: \n\nCountry Code: \n\nCartridge ID: \n\nManufacturer "
             "Code: \n"},
        {34, "File Name: short.v64\n\nCartridge Name: SH\n\nCountry Code: \n\nCartridge ID: \n\nManufacturer "
             "Code: \n"},
        // An odd size: the file's last byte has no partner, so logical 60 and up are missing.
        {61, "File Name: short.v64\n\nCartridge Name: SHORT NAME HERE 1234\n\nCountry Code: \n\nCartridge "
             "ID: \n\n"
             "Manufacturer Code: N\n"},
        {62, "File Name: short.v64\n\nCartridge Name: SHORT NAME HERE 1234\n\nCountry Code: \n\nCartridge "
             "ID: QS\n\n"
             "Manufacturer Code: N\n"},
        {64, "File Name: short.v64\n\nCartridge Name: SHORT NAME HERE 1234\n\nCountry Code: E\n\nCartridge "
             "ID: QS\n\n"
             "Manufacturer Code: N\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = dir.File("short.v64");
        WriteImage(path, header.substr(0, c.size));
        DumpRun run = RunDump({"--info", path});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.text);
    }
}

// ---- Search --------------------------------------------------------------------------------------

TEST_F(DumpCli, FindPrintsTheFirstMatchFromTwoBytesPastThePage) {
    // 512 bytes: one Program page fits 0x1A0 times over, one Memory page 0x80; Text not once.
    std::string cartridge = Repeat('.', 512);
    // A search starts two bytes after the page start, so from offset 0 this match is passed over
    // and the one at 0x10 is found.
    cartridge.replace(0x00, 4, "ABCD");
    cartridge.replace(0x10, 4, "ABCD");
    // An odd offset shows that matches are not limited to even places.
    cartridge.replace(0x21, 4, "ABCD");
    // These are the last four bytes that can be searched, so a match may end exactly at the end of
    // the image.
    cartridge.replace(0x1FC, 4, "WXYZ");
    const std::string path = dir.File("find.v64");
    WriteImage(path, cartridge + "Q"); // the odd last byte is never searched
    // A string that gives no byte to search for is refused, as --find-all refuses it.
    const std::string noDigit = ": no hexadecimal digit (an empty pattern would match at every offset; use "
                                "--ascii to search for the characters)\n";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err = "";
    };
    // The start is the clamped page start plus two. In Program, offset 1FC is clamped to 0x1A0 and
    // the search runs from 0x1A2; offset 20 starts at 0x22, just past the last ABCD. From offset 0
    // the first run of 63 dots begins at 0x25, as the runs before it are broken by the letters.
    const Case cases[] = {
        {{"--find=ABCD", "--ascii"}, 0, "00000010\n"}, // never the match at the page start itself
        {{"--find=41424344"}, 0, "00000010\n"},
        {{"--find=41 42 43 44"}, 0, "00000010\n"},
        {{"--find=ABCD", "--ascii", "--offset=10"}, 0, "00000021\n"},
        {{"--find=ABCD", "--ascii", "--offset=11"}, 0, "00000021\n"},
        {{"--find=ABCD", "--ascii", "--offset=20"}, 1, ""},
        {{"--find=abcd", "--ascii"}, 1, ""},
        {{"--find=BADC", "--ascii"}, 1, ""}, // the stored order is not what is searched
        {{"--find=WXYZ", "--ascii"}, 0, "000001FC\n"},
        {{"--find=WXYZ", "--ascii", "--offset=1FC"}, 0, "000001FC\n"},
        {{"--find=WXYZ", "--ascii", "--offset=1FC", "--view=memory"}, 0, "000001FC\n"},
        {{"--find=ABCD", "--ascii", "--offset=10", "--view=text"},
         0,
         "00000010\n"}, // the Text page starts at 0
        {{"--find=WXYZ.", "--ascii"}, 1, ""},
        {{"--find=Q", "--ascii"}, 1, ""},
        {{"--find=zz"}, 2, "", kPrefix + "--find=zz" + noDigit},
        {{"--find=zz", "--offset=7FFFFFFF"}, 2, "", kPrefix + "--find=zz" + noDigit},
        {{"--find=zz", "--view=memory", "--offset=7FFFFFFF"}, 2, "", kPrefix + "--find=zz" + noDigit},
        {{"--find= "}, 2, "", kPrefix + "--find= " + noDigit},
        {{"--find=zz", "--ascii"}, 1, ""}, // its own characters: a pattern of two bytes
        {{"--find="}, 2, "", kPrefix + "--find=: the search string is empty\n"},
        {{"--find=", "--ascii"}, 2, "", kPrefix + "--find=: the search string is empty\n"},
        {{"--find=0x41"}, 1, ""}, // the bytes 00 41
        {{"--find=" + Repeat('.', 63), "--ascii"}, 0, "00000025\n"},
        {{"--find=" + Repeat('.', 63), "--ascii", "--offset=1A0"}, 0, "000001A2\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(path);
        // The path is the last argument and is left out of the trace, so further options are added
        // only when there are more than two or three arguments.
        SCOPED_TRACE(args[0] + (args.size() > 2 ? " " + args[1] : "") +
                     (args.size() > 3 ? " " + args[2] : ""));
        DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// Images of 0 to 5 bytes in every byte order, where the search's start, two bytes past the page,
// is at or past the last logical byte: a match is printed only where the image holds the whole
// pattern, and a string that gives no byte is refused before the file is read.
TEST_F(DumpCli, FindInATinyImagePrintsOnlyOffsetsInsideIt) {
    const std::string cartridge = "ABCDE";
    const std::string noDigit = ": no hexadecimal digit (an empty pattern would match at every offset; use "
                                "--ascii to search for the characters)\n";
    struct Pattern {
        std::vector<std::string> args;
        int at;         // where it matches in an image that holds it; -1: nowhere from the start
        uint32_t needs; // the logical bytes an image must hold for that match
        std::string refusal = "";
    };
    // A tiny image is shorter than a page in any view, so the page starts at 0 and the search at
    // 2. C at 2 is the first letter that can be found, and A at 0 lies before the start. DE needs
    // all five bytes, although it starts at 3.
    const Pattern patterns[] = {
        {{"--find=C", "--ascii"}, 2, 3},
        {{"--find=43"}, 2, 3},
        {{"--find=CD", "--ascii"}, 2, 4},
        {{"--find=44"}, 3, 4},
        {{"--find=E", "--ascii"}, 4, 5},
        {{"--find=4445"}, 3, 5},
        {{"--find=A", "--ascii"}, -1, 0}, // before the search's start
        {{"--find=4142"}, -1, 0},
        {{"--find=zz"}, -1, 0, kPrefix + "--find=zz" + noDigit},
        {{"--find= "}, -1, 0, kPrefix + "--find= " + noDigit},
        {{"--find="}, -1, 0, kPrefix + "--find=: the search string is empty\n"},
        {{"--find=", "--ascii"}, -1, 0, kPrefix + "--find=: the search string is empty\n"},
    };
    struct Order {
        const char* name;
        uint32_t whole; // the logical bytes are the stored ones up to a multiple of this
    };
    // Five stored bytes give 4 logical ones in v64, 5 in z64 and 4 in n64, so E is found in z64
    // alone.
    const Order orders[] = {{"v64", 2}, {"z64", 1}, {"n64", 4}};
    // These offsets are clamped to 0 for such small images, so each place must give the same
    // result as no offset at all.
    const std::vector<std::vector<std::string>> places = {
        {}, {"--offset=7FFFFFFF"}, {"--view=memory", "--offset=7FFFFFFF"}, {"--view=text", "--offset=3"}};
    const std::string path = dir.File("tiny.bin");
    for (const Order& order : orders) {
        for (uint32_t size = 0; size <= 5; ++size) {
            WriteFileBytes(path, StoredAs(cartridge.substr(0, size), order.name));
            // Integer division rounds down to whole units: 3 stored bytes are 2 logical ones in
            // v64, 3 in z64 and 0 in n64. An n64 file of that size is not empty, so its search
            // ends with exit code 1 and no error.
            const uint32_t logical = size / order.whole * order.whole;
            // 3 orders, 6 sizes, 12 patterns and 4 places make 864 runs of the dump, so another
            // entry in any list adds many processes.
            for (const Pattern& p : patterns) {
                for (const std::vector<std::string>& place : places) {
                    std::vector<std::string> args = p.args;
                    args.insert(args.end(), place.begin(), place.end());
                    args.push_back(std::string("--byte-order=") + order.name);
                    args.push_back(path);
                    SCOPED_TRACE(testing::PrintToString(args) + ", " + std::to_string(size) + " bytes");
                    const DumpRun run = RunDump(args);
                    // The order of these branches is part of what is tested: a refused pattern
                    // wins over an empty file, and an empty file wins over a search without a
                    // match.
                    if (!p.refusal.empty()) {
                        EXPECT_EQ(run.exitCode, 2);
                        EXPECT_EQ(run.out, "");
                        EXPECT_EQ(run.err, p.refusal);
                    } else if (size == 0) {
                        EXPECT_EQ(run.exitCode, 2);
                        EXPECT_EQ(run.out, "");
                        EXPECT_EQ(run.err, kPrefix + path + ": is empty\n");
                    } else if (p.at >= 0 && logical >= p.needs) {
                        char line[16];
                        snprintf(line, sizeof line, "%.8X\n", unsigned(p.at));
                        EXPECT_EQ(run.exitCode, 0);
                        EXPECT_EQ(run.out, line);
                        EXPECT_EQ(run.err, "");
                    } else {
                        EXPECT_EQ(run.exitCode, 1);
                        EXPECT_EQ(run.out, "");
                        EXPECT_EQ(run.err, "");
                    }
                }
            }
        }
    }
}

// ---- The file is only read -----------------------------------------------------------------------

TEST_F(DumpCli, LeavesTheFileAsItWas) {
    const std::string before = ReadFileBytes(image);
    // The status is taken before the first run, and the second one after the last, so a change by
    // any mode in between is caught.
    struct stat statusBefore {};
    ASSERT_EQ(stat(image.c_str(), &statusBefore), 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--view=memory"},
                                                 {"--view=text", "--raw"},
                                                 {"--all"},
                                                 {"--info"},
                                                 {"--info", "--raw"},
                                                 {"--find=0302"},
                                                 {"--find=0001", "--ascii"}}) {
        std::vector<std::string> withFile = args;
        withFile.push_back(image);
        // The last search looks for the characters 0001, which the ramp does not hold, so it ends
        // with 1. Anything above 1 would mean that a mode failed and proved nothing.
        EXPECT_LE(RunDump(withFile).exitCode, 1);
    }
    struct stat statusAfter {};
    ASSERT_EQ(stat(image.c_str(), &statusAfter), 0);
    EXPECT_EQ(ReadFileBytes(image), before);
    EXPECT_EQ(statusAfter.st_size, statusBefore.st_size);
    EXPECT_EQ(statusAfter.st_mtim.tv_sec, statusBefore.st_mtim.tv_sec);
    // The nanoseconds catch a rewrite with the same bytes within the same second. The access time
    // is not compared, as reading may change it.
    EXPECT_EQ(statusAfter.st_mtim.tv_nsec, statusBefore.st_mtim.tv_nsec);
}

} // namespace
