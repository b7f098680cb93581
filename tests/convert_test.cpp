// The byte-order conversion: the bytes it writes in every pair of orders, the new-file and
// input-file refusals, replacing under force, and what a failed write, a signal, SIGKILL or an input
// changed mid-copy leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "image/byte_order.h"
#include "image/convert.h"
#include "tests/byte_orders.h"

namespace {

class ConvertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAppState();
        char pattern[] = "/tmp/q64-convert-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        ResetAppState();
    }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = PathOf(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    // An input whose modification time lies in the past, so that any write to it would show there
    // whatever the file system's time resolution.
    std::string WriteInput(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = Write(name, bytes);
        const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }

    static std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static bool Exists(const std::string& path) {
        struct stat s;
        return lstat(path.c_str(), &s) == 0;
    }

    // Converts from the order the rule reads to target; gives whether it succeeded, the reason in
    // reason.
    bool Convert(const std::string& in, const std::string& out, ByteOrder from, ByteOrder to, bool force,
                 const ConvertProgress* progress = nullptr) {
        AppState.byteOrder = from;
        reason[0] = 'X';
        reason[1] = '\0';
        return ConvertImage(in.c_str(), AppState.byteOrder, out.c_str(), to, force, reason, sizeof reason,
                            progress);
    }

    std::string dir;
    char reason[512] = {};
};

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

// The stored bytes 00 01 .. 06 converted by hand: the last of them in no pair, and after N64's whole
// word the pair 04 05 stored as V64 stores it.
TEST_F(ConvertTest, EachPairOfOrdersMovesTheBytesOfEachGroup) {
    struct Case {
        ByteOrder from;
        ByteOrder to;
        std::vector<uint8_t> expected;
    };
    // clang-format off
    const Case cases[] = {
        { ByteOrder::V64, ByteOrder::Z64, {1, 0, 3, 2, 5, 4, 6} },
        { ByteOrder::Z64, ByteOrder::V64, {1, 0, 3, 2, 5, 4, 6} },
        { ByteOrder::V64, ByteOrder::N64, {2, 3, 0, 1, 4, 5, 6} },
        { ByteOrder::N64, ByteOrder::V64, {2, 3, 0, 1, 4, 5, 6} },
        { ByteOrder::Z64, ByteOrder::N64, {3, 2, 1, 0, 5, 4, 6} },
        { ByteOrder::N64, ByteOrder::Z64, {3, 2, 1, 0, 5, 4, 6} },
        { ByteOrder::V64, ByteOrder::V64, {0, 1, 2, 3, 4, 5, 6} },
        { ByteOrder::N64, ByteOrder::N64, {0, 1, 2, 3, 4, 5, 6} },
    };
    // clang-format on
    const std::string in = Write("in.bin", {0, 1, 2, 3, 4, 5, 6});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ByteOrderName(c.from)) + " to " + ByteOrderName(c.to));
        const std::string out = PathOf(std::string("out-") + ByteOrderName(c.from) + ByteOrderName(c.to));
        ASSERT_TRUE(Convert(in, out, c.from, c.to, false)) << reason;
        EXPECT_EQ(Read(out), c.expected);
        EXPECT_STREQ(reason, "");
    }
}

// Images of many sizes, one and two blocks long and cut inside a group, in every pair of orders:
// the output holds the input's logical bytes stored in the target's order, the bytes after the last
// whole group too, and converting back gives the input.
TEST_F(ConvertTest, RoundTripsBetweenAllOrdersKeepEveryByte) {
    for (size_t size :
         {size_t(0), size_t(1), size_t(2), size_t(3), size_t(4), size_t(5), size_t(6), size_t(7), size_t(9),
          size_t(1) << 20, (size_t(1) << 20) + 3, (size_t(2) << 20) + 6}) {
        const std::vector<uint8_t> logical = RandomBytes(size, uint32_t(size));
        for (ByteOrder from : kAllByteOrders) {
            const std::vector<uint8_t> stored = StoredInOrder(logical, from);
            const std::string in = Write("in", stored);
            for (ByteOrder to : kAllByteOrders) {
                SCOPED_TRACE(std::to_string(size) + " bytes " + ByteOrderName(from) + " to " +
                             ByteOrderName(to));
                const std::string out = PathOf("out");
                const std::string back = PathOf("back");
                std::filesystem::remove(out);
                std::filesystem::remove(back);
                ASSERT_TRUE(Convert(in, out, from, to, false)) << reason;
                const std::vector<uint8_t> converted = Read(out);
                ASSERT_EQ(converted.size(), size);
                const std::vector<uint8_t> expected = StoredInOrder(logical, to);
                for (size_t i = 0; i < size; ++i)
                    ASSERT_EQ(converted[i], expected[i]) << "at " << i;
                ASSERT_TRUE(Convert(out, back, to, from, false)) << reason;
                ASSERT_EQ(Read(back), stored);
            }
        }
    }
}

// Every chain of conversions through the three orders, from each of them: each step moves every byte
// from its place in one order to its place in the next, so the chain ends as the direct conversion
// from its first order does, and one that comes back to its first order gives the file again. Sizes
// of 1 to 9 bytes, each length the end leaves of a word, and one of 3 MiB + 2 whose last half-word
// lies past the block boundaries; chains of up to four steps, three for the large size.
TEST_F(ConvertTest, EveryChainOfConversionsEndsAsTheDirectOne) {
    struct Case {
        size_t size;
        int steps;
    };
    std::vector<Case> cases;
    for (size_t size = 1; size <= 9; ++size)
        cases.push_back({size, 4});
    cases.push_back({(size_t(3) << 20) + 2, 3});
    for (const Case& c : cases) {
        const std::vector<uint8_t> logical = RandomBytes(c.size, uint32_t(c.size) + 100);
        for (ByteOrder start : kAllByteOrders) {
            const std::vector<uint8_t> original = StoredInOrder(logical, start);
            const std::string first = Write("start", original);
            std::vector<uint8_t> direct[4];
            for (ByteOrder to : kAllByteOrders) {
                const std::string out = PathOf("direct");
                std::filesystem::remove(out);
                ASSERT_TRUE(Convert(first, out, start, to, false)) << reason;
                direct[uint32_t(to)] = Read(out);
            }
            struct Chain {
                std::string file;
                ByteOrder order;
                std::string steps;
            };
            std::vector<Chain> reached = {{first, start, ByteOrderName(start)}};
            int made = 0;
            for (int step = 1; step <= c.steps; ++step) {
                std::vector<Chain> next;
                for (const Chain& chain : reached) {
                    for (ByteOrder to : kAllByteOrders) {
                        if (to == chain.order) continue;
                        const std::string steps = chain.steps + " to " + ByteOrderName(to);
                        SCOPED_TRACE(std::to_string(c.size) + " bytes, " + steps);
                        const std::string out = PathOf("chain-" + std::to_string(made++));
                        ASSERT_TRUE(Convert(chain.file, out, chain.order, to, false)) << reason;
                        const std::vector<uint8_t> end = Read(out);
                        EXPECT_EQ(end, direct[uint32_t(to)]);
                        if (to == start) {
                            EXPECT_EQ(end, original);
                        }
                        next.push_back({out, to, steps});
                    }
                }
                for (const Chain& chain : reached)
                    if (chain.file != first) std::filesystem::remove(chain.file);
                reached = next;
            }
            for (const Chain& chain : reached)
                std::filesystem::remove(chain.file);
        }
    }
}

struct InputState {
    std::vector<uint8_t> bytes;
    struct timespec modified;
    nlink_t links;
};

InputState StateOf(const std::string& path) {
    struct stat s {};
    EXPECT_EQ(stat(path.c_str(), &s), 0);
    std::ifstream in(path, std::ios::binary);
    return {{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, s.st_mtim, s.st_nlink};
}

void ExpectUnchanged(const InputState& before, const InputState& after) {
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
}

// The input named as the output by another spelling or through a link, with and without force:
// refused before a byte is written, the input and the link left as they are.
TEST_F(ConvertTest, TheInputIsRefusedHoweverTheOutputNamesIt) {
    const std::string in = WriteInput("rom.v64", RandomBytes(4096 + 2, 5));
    std::filesystem::create_directory(PathOf("sub"));
    ASSERT_EQ(symlink("rom.v64", PathOf("link.z64").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/sub/../link.z64").c_str(), PathOf("sub/link-to-link").c_str()), 0);
    ASSERT_EQ(link(in.c_str(), PathOf("hard.z64").c_str()), 0);
    const InputState before = StateOf(in);
    const std::string spellings[] = {
        in,
        dir + "/./rom.v64",
        dir + "/sub/../rom.v64",
        dir + "//rom.v64",
        PathOf("link.z64"),
        PathOf("sub/link-to-link"),
        PathOf("hard.z64"),
    };
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(PathOf("sub").c_str()), 0);
    for (const bool force : {false, true}) {
        for (const std::string& out : spellings) {
            SCOPED_TRACE(out + (force ? " with force" : ""));
            EXPECT_FALSE(Convert(in, out, ByteOrder::V64, ByteOrder::Z64, force));
            EXPECT_EQ(std::string(reason), out + ": is the input file");
            EXPECT_TRUE(Exists(out));
        }
        // Relative to the working folder, and the input named relatively too.
        EXPECT_FALSE(Convert("../rom.v64", "./../rom.v64", ByteOrder::V64, ByteOrder::N64, force));
        EXPECT_STREQ(reason, "./../rom.v64: is the input file");
        EXPECT_FALSE(Convert("../link.z64", "../hard.z64", ByteOrder::V64, ByteOrder::N64, force));
        EXPECT_STREQ(reason, "../hard.z64: is the input file");
    }
    ASSERT_EQ(chdir(cwd), 0);
    const InputState after = StateOf(in);
    ExpectUnchanged(before, after);
    EXPECT_EQ(after.links, 2u);
}

TEST_F(ConvertTest, AnExistingOutputIsRefusedWithoutForceAndReplacedWithIt) {
    const std::vector<uint8_t> image = {0x37, 0x80, 0x40, 0x12, 0x00, 0x00, 0x0F, 0x00};
    const std::string in = Write("rom.v64", image);
    const std::vector<uint8_t> old(3000, 0xAA);
    const std::string out = Write("rom.z64", old);
    EXPECT_FALSE(Convert(in, out, ByteOrder::V64, ByteOrder::Z64, false));
    EXPECT_EQ(std::string(reason), out + ": already exists");
    EXPECT_EQ(Read(out), old);

    ASSERT_TRUE(Convert(in, out, ByteOrder::V64, ByteOrder::Z64, true)) << reason;
    EXPECT_EQ(Read(out), (std::vector<uint8_t>{0x80, 0x37, 0x12, 0x40, 0x00, 0x00, 0x00, 0x0F}));

    // A symbolic link to another regular file: the file it names is replaced.
    const std::string target = Write("other.bin", old);
    ASSERT_EQ(symlink("other.bin", PathOf("to-other").c_str()), 0);
    EXPECT_FALSE(Convert(in, PathOf("to-other"), ByteOrder::V64, ByteOrder::N64, false));
    EXPECT_EQ(Read(target), old);
    ASSERT_TRUE(Convert(in, PathOf("to-other"), ByteOrder::V64, ByteOrder::N64, true)) << reason;
    EXPECT_EQ(Read(target), (std::vector<uint8_t>{0x40, 0x12, 0x37, 0x80, 0x0F, 0x00, 0x00, 0x00}));
}

TEST_F(ConvertTest, ANewOutputIsAPlainFileOfMode0644LessTheUmask) {
    const std::string in = Write("rom.v64", RandomBytes(64, 1));
    const mode_t mask = umask(022);
    ASSERT_TRUE(Convert(in, PathOf("new.z64"), ByteOrder::V64, ByteOrder::Z64, false)) << reason;
    umask(077);
    ASSERT_TRUE(Convert(in, PathOf("private.z64"), ByteOrder::V64, ByteOrder::Z64, false)) << reason;
    umask(mask);
    struct stat s {};
    ASSERT_EQ(stat(PathOf("new.z64").c_str(), &s), 0);
    EXPECT_TRUE(S_ISREG(s.st_mode));
    EXPECT_EQ(s.st_mode & 0777, 0644u);
    ASSERT_EQ(stat(PathOf("private.z64").c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u);
}

// Inputs and outputs that cannot be used: the reason names the file, and no output is left behind.
TEST_F(ConvertTest, UnusableFilesAreReportedByName) {
    const std::string in = Write("rom.v64", RandomBytes(64, 2));
    std::filesystem::create_directory(PathOf("folder"));
    struct Case {
        std::string input;
        std::string output;
        bool force;
        std::string reason;
    };
    const Case cases[] = {
        {PathOf("missing.v64"), PathOf("a.z64"), false,
         PathOf("missing.v64") + ": No such file or directory"},
        {PathOf("folder"), PathOf("b.z64"), false, PathOf("folder") + ": is a directory"},
        {"/dev/zero", PathOf("c.z64"), false, "/dev/zero: is not a regular file"},
        {in, PathOf("folder"), false, PathOf("folder") + ": already exists"},
        {in, PathOf("folder"), true, PathOf("folder") + ": Is a directory"},
        {in, "/dev/null", true, "/dev/null: is not a regular file"},
        {in, PathOf("no-such-folder/d.z64"), false,
         PathOf("no-such-folder/d.z64") + ": No such file or directory"},
        {in, PathOf("no-such-folder/"), false, PathOf("no-such-folder/") + ": No such file or directory"},
        {in, PathOf("folder/"), true, PathOf("folder/") + ": Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " to " + c.output);
        EXPECT_FALSE(Convert(c.input, c.output, ByteOrder::V64, ByteOrder::Z64, c.force));
        EXPECT_EQ(std::string(reason), c.reason);
    }
    for (const char* name : {"a.z64", "b.z64", "c.z64"})
        EXPECT_FALSE(Exists(PathOf(name))) << name;
    EXPECT_FALSE(Convert(in, PathOf("e.z64"), ByteOrder::V64, ByteOrder::Unknown, false));
    EXPECT_EQ(std::string(reason), PathOf("e.z64") + ": unknown byte order");
    EXPECT_FALSE(Exists(PathOf("e.z64")));
}

// The names in the test's folder, to see that no temporary file is left behind.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A path into /proc/PID/fd (as /dev/fd and /proc/self/fd are) leads, resolved, to the file that
// descriptor has open, which a copy renamed there would replace; nothing else in /proc takes a copy
// either. Each is refused under its own name, with force or without, and the file behind the
// descriptor keeps its bytes.
TEST_F(ConvertTest, AnOutputReachedThroughProcIsRefused) {
    const std::string in = Write("rom.v64", RandomBytes(4096 + 2, 10));
    const std::vector<uint8_t> text = {'l', 'o', 'g', '\n'};
    const std::string log = Write("build.log", text);
    const int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string n = std::to_string(fd);
    ASSERT_EQ(symlink(("/proc/self/fd/" + n).c_str(), PathOf("to-descriptor").c_str()), 0);
    ASSERT_EQ(symlink("to-descriptor", PathOf("to-link").c_str()), 0);
    const std::string descriptor = "names an open file descriptor, not a file; give the file's own path";
    struct Case {
        std::string output;
        std::string why;
    };
    const Case cases[] = {
        {"/dev/fd/" + n, descriptor},
        {"/proc/self/fd/" + n, descriptor},
        {"/proc/thread-self/fd/" + n, descriptor},
        {"/proc/" + std::to_string(getpid()) + "/fd/" + n, descriptor},
        {"/proc/self/fd/../fd/" + n, descriptor},
        {PathOf("to-descriptor"), descriptor},
        {PathOf("to-link"), descriptor},
        {"/proc/self/comm", "is in /proc, where no copy can be written"},
    };
    for (const bool force : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.output + (force ? " with force" : ""));
            EXPECT_FALSE(Convert(in, c.output, ByteOrder::V64, ByteOrder::Z64, force));
            EXPECT_EQ(std::string(reason), c.output + ": " + c.why);
            EXPECT_EQ(Read(log), text);
        }
    }
    close(fd);
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"build.log", "rom.v64", "to-descriptor", "to-link"}));
}

// A file size limit below the image's size makes the write fail partway (EFBIG once SIGXFSZ is
// ignored), as a full disk would: a new output is never made, an existing one replaced under force
// keeps its old bytes, and the copy written so far is removed.
TEST_F(ConvertTest, AFailedWriteLeavesTheOutputAsItWas) {
    const std::string in = WriteInput("rom.v64", RandomBytes((size_t(3) << 20) + 2, 3));
    const std::vector<uint8_t> old = RandomBytes(100, 6);
    const std::string existing = Write("old.z64", old);
    const InputState before = StateOf(in);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < (rlim_t(1) << 20))
        GTEST_SKIP() << "the hard file size limit is below 1 MiB";
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = rlim_t(1) << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool createdOk = Convert(in, PathOf("new.z64"), ByteOrder::V64, ByteOrder::Z64, false);
    const std::string createdReason = reason;
    const bool replacedOk = Convert(in, existing, ByteOrder::V64, ByteOrder::Z64, true);
    const std::string replacedReason = reason;
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(createdOk);
    EXPECT_EQ(createdReason, PathOf("new.z64") + ": File too large");
    EXPECT_FALSE(replacedOk);
    EXPECT_EQ(replacedReason, existing + ": File too large");
    EXPECT_EQ(Read(existing), old);
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"old.z64", "rom.v64"}));
    ExpectUnchanged(before, StateOf(in));
}

// Another program writing the input through a shared mapping once the first block is copied, with
// the modification time put back as a write through a mapping may well leave it: size and time say
// nothing, and only the copy compared with a second read of the input shows one that took the first
// page before the write and the last page after it.
struct MappedWrite {
    bool firstPage = false;
    bool lastPage = false;
    bool sameBytes = false; // each byte written as it was
    int fd = -1;
    size_t size = 0;
    int calls = 0;
    bool timesKept = false; // size and modification time as before the write, seen just after it
};

void WriteThroughMapping(void* context, uint64_t bytesCopied) {
    MappedWrite* write = static_cast<MappedWrite*>(context);
    if (write->calls++ != 0) return;
    EXPECT_EQ(bytesCopied, uint64_t(1) << 20);
    struct stat before {};
    ASSERT_EQ(fstat(write->fd, &before), 0);
    void* mapped = mmap(nullptr, write->size, PROT_READ | PROT_WRITE, MAP_SHARED, write->fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    uint8_t* bytes = static_cast<uint8_t*>(mapped);
    const uint8_t flip = write->sameBytes ? 0x00 : 0x5A;
    for (size_t i = 0; i < 4096; ++i) {
        if (write->firstPage) bytes[i] ^= flip;
        if (write->lastPage) bytes[write->size - 1 - i] ^= flip;
    }
    EXPECT_EQ(msync(mapped, write->size, MS_SYNC), 0);
    EXPECT_EQ(munmap(mapped, write->size), 0);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    EXPECT_EQ(futimens(write->fd, times), 0);
    struct stat after {};
    ASSERT_EQ(fstat(write->fd, &after), 0);
    write->timesKept = after.st_size == before.st_size && after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                       after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

// The cartridge-order file of a copier-order one: every pair exchanged, the size even.
std::vector<uint8_t> PairsExchanged(std::vector<uint8_t> bytes) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

TEST_F(ConvertTest, AnInputWrittenThroughAMappingMidCopyFailsTheConversion) {
    struct Case {
        const char* what;
        bool firstPage;
        bool lastPage;
        bool sameBytes;
        bool converts;
    };
    const Case cases[] = {
        {"nothing written", false, false, false, true},
        {"the first page written with its own bytes", true, false, true, true},
        {"the last page, before it is copied", false, true, false, true},
        {"the first page, after it is copied", true, false, false, false},
        {"the first page, then the last", true, true, false, false},
    };
    const std::vector<uint8_t> image = RandomBytes((size_t(3) << 20) + 2, 11);
    const std::vector<uint8_t> old = RandomBytes(100, 12);
    for (const Case& c : cases) {
        for (const bool outputExists : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (outputExists ? ", replacing with force" : ""));
            const std::string in = WriteInput("rom.v64", image);
            const std::string out = PathOf("out.z64");
            std::filesystem::remove(out);
            if (outputExists) Write("out.z64", old);
            MappedWrite write;
            write.firstPage = c.firstPage;
            write.lastPage = c.lastPage;
            write.sameBytes = c.sameBytes;
            write.size = image.size();
            write.fd = open(in.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(write.fd, 0);
            const ConvertProgress progress = {WriteThroughMapping, &write};
            const bool converted = Convert(in, out, ByteOrder::V64, ByteOrder::Z64, outputExists, &progress);
            close(write.fd);
            EXPECT_EQ(write.calls, 4);
            EXPECT_TRUE(write.timesKept);
            EXPECT_EQ(converted, c.converts) << reason;
            if (c.converts) {
                EXPECT_EQ(Read(out), PairsExchanged(Read(in)));
            } else {
                EXPECT_EQ(std::string(reason), in + ": changed while it was being read");
                if (outputExists)
                    EXPECT_EQ(Read(out), old);
                else
                    EXPECT_FALSE(Exists(out));
            }
            EXPECT_EQ(NamesIn(dir), outputExists || c.converts
                                        ? (std::vector<std::string>{"out.z64", "rom.v64"})
                                        : (std::vector<std::string>{"rom.v64"}));
        }
    }
}

// ---- Signals during the copy --------------------------------------------------------------------

// Every signal whose default action ends the process and that a handler can catch.
std::vector<int> SignalsThatEndTheProcess() {
    std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

// Runs body in a child process and gives its wait status. The child does only what body needs and
// leaves by _exit with what body gives, so nothing of the test framework's runs or unwinds there;
// it writes no core file for a signal that would leave one.
template <typename Body> int WaitStatusOfChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        const struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        _exit(body());
    }
    int status = -1;
    EXPECT_GT(pid, 0);
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

void SendAfterFirstBlock(void* context, uint64_t bytesCopied) {
    if (bytesCopied == uint64_t(1) << 20) kill(getpid(), *static_cast<const int*>(context));
}

// A signal sent to the process once the first block is copied, its action the default one: the
// temporary file is removed, the output is as it was, and the process ends by that very signal, as a
// shell waiting for it expects (128 + its number).
TEST_F(ConvertTest, ASignalMidCopyRemovesTheTemporaryFileAndEndsTheProcessByIt) {
    const std::string in = Write("rom.v64", RandomBytes((size_t(2) << 20) + 2, 13));
    const std::vector<uint8_t> old = RandomBytes(100, 14);
    const int signals[] = {SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2,  SIGXCPU,      SIGVTALRM, SIGPROF,
                           SIGINT,  SIGTERM, SIGPIPE, SIGXFSZ,  SIGBUS,       SIGSEGV,   SIGABRT,
                           SIGSYS,  SIGPWR,  SIGIO,   SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
    for (const int signal : signals) {
        for (const bool outputExists : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (outputExists ? ", replacing with force" : ""));
            const std::string out = PathOf("out.z64");
            std::filesystem::remove(out);
            if (outputExists) Write("out.z64", old);
            const int status = WaitStatusOfChild([&] {
                struct sigaction defaults {};
                defaults.sa_handler = SIG_DFL;
                sigaction(signal, &defaults, nullptr);
                sigset_t only;
                sigemptyset(&only);
                sigaddset(&only, signal);
                sigprocmask(SIG_UNBLOCK, &only, nullptr);
                AppState.byteOrder = ByteOrder::V64;
                int sent = signal;
                const ConvertProgress progress = {SendAfterFirstBlock, &sent};
                char why[512];
                const bool converted = ConvertImage(in.c_str(), AppState.byteOrder, out.c_str(),
                                                    ByteOrder::Z64, outputExists, why, sizeof why, &progress);
                return converted ? 100 : 101;
            });
            EXPECT_TRUE(WIFSIGNALED(status))
                << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            EXPECT_EQ(WTERMSIG(status), signal);
            if (outputExists)
                EXPECT_EQ(Read(out), old);
            else
                EXPECT_FALSE(Exists(out));
            EXPECT_EQ(NamesIn(dir), outputExists ? (std::vector<std::string>{"out.z64", "rom.v64"})
                                                 : (std::vector<std::string>{"rom.v64"}));
            // A file left behind would be counted again by every case after this one.
            for (const std::string& name : NamesIn(dir))
                if (name != "rom.v64") std::filesystem::remove(PathOf(name));
        }
    }
}

// The actions a conversion finds, and what it did with them while it ran.
struct FoundActions {
    std::vector<int> signals;
    struct sigaction before[NSIG];
    int taken = 0;       // the signals whose action was the conversion's while it ran
    int keptIgnored = 0; // the ignored ones still ignored then
    std::string input;
    bool cutInput = false;
};

void Handled(int, siginfo_t*, void*) {}

void LookAtActions(void* context, uint64_t bytesCopied) {
    FoundActions* found = static_cast<FoundActions*>(context);
    if (bytesCopied != uint64_t(1) << 20) return;
    for (const int signal : found->signals) {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        const bool ignored = (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_IGN;
        const bool ours = !ignored && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler != SIG_DFL;
        const bool wasIgnored = found->before[signal].sa_handler == SIG_IGN;
        if (wasIgnored && ignored) ++found->keptIgnored;
        if (!wasIgnored && ours) ++found->taken;
    }
    if (found->cutInput) truncate(found->input.c_str(), 4096);
}

bool SameAction(const struct sigaction& a, const struct sigaction& b) {
    if (a.sa_flags != b.sa_flags) return false;
    if ((a.sa_flags & SA_SIGINFO) != 0 ? a.sa_sigaction != b.sa_sigaction : a.sa_handler != b.sa_handler)
        return false;
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&a.sa_mask, signal) != sigismember(&b.sa_mask, signal)) return false;
    return true;
}

// While a conversion runs, every signal that would end the process is the conversion's, but one
// that was ignored stays ignored; afterwards, whether the copy was renamed into place or failed,
// every action is the one it found, flags and mask too: a handler of the caller's own (the image
// guard's for SIGBUS is one) must come back exactly.
TEST_F(ConvertTest, EverySignalsActionComesBackAsItWas) {
    const std::vector<uint8_t> image = RandomBytes((size_t(2) << 20) + 2, 15);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a conversion that fails" : "a conversion that succeeds");
        const std::string in = Write("rom.v64", image);
        const std::string out = PathOf(fails ? "failed.z64" : "out.z64");
        const int status = WaitStatusOfChild([&] {
            static FoundActions found;
            found.signals = SignalsThatEndTheProcess();
            found.input = in;
            found.cutInput = fails;
            int ignored = 0;
            for (const int signal : found.signals) {
                struct sigaction action {};
                if (signal % 3 == 0) {
                    action.sa_handler = SIG_IGN;
                    ++ignored;
                } else {
                    action.sa_sigaction = Handled;
                    action.sa_flags = SA_SIGINFO | SA_RESTART | (signal % 2 == 0 ? SA_NODEFER : 0);
                    sigaddset(&action.sa_mask, SIGWINCH);
                    sigaddset(&action.sa_mask, signal == SIGUSR1 ? SIGUSR2 : SIGUSR1);
                }
                if (sigaction(signal, &action, nullptr) != 0) return 200;
                sigaction(signal, nullptr, &found.before[signal]);
            }
            AppState.byteOrder = ByteOrder::V64;
            const ConvertProgress progress = {LookAtActions, &found};
            char why[512];
            const bool converted = ConvertImage(in.c_str(), AppState.byteOrder, out.c_str(), ByteOrder::Z64,
                                                false, why, sizeof why, &progress);
            if (converted == fails) return 201;
            if (found.keptIgnored != ignored) return 202;
            if (found.taken != int(found.signals.size()) - ignored) return 203;
            for (const int signal : found.signals) {
                struct sigaction after {};
                sigaction(signal, nullptr, &after);
                if (!SameAction(after, found.before[signal])) return signal;
            }
            return 0;
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << (WEXITSTATUS(status) < 200 ? strsignal(WEXITSTATUS(status)) : "");
        EXPECT_EQ(Exists(out), !fails);
    }
}

TEST_F(ConvertTest, ConvertingNeverWritesTheInput) {
    const std::string in = WriteInput("rom.n64", RandomBytes((size_t(1) << 20) + 1, 4));
    const InputState before = StateOf(in);
    for (ByteOrder to : kAllByteOrders) {
        SCOPED_TRACE(ByteOrderName(to));
        const std::string out = PathOf(std::string("copy.") + ByteOrderName(to));
        ASSERT_TRUE(Convert(in, out, ByteOrder::N64, to, false)) << reason;
        // A copy in the input's own order holds the input's bytes, so it may be the input itself.
        EXPECT_EQ(Convert(in, out, ByteOrder::N64, to, true), to != ByteOrder::N64) << reason;
    }
    ExpectUnchanged(before, StateOf(in));
}

// An existing output is compared with the input by its bytes, which find the input where device and
// inode do not (one file seen through two mounts); only an equal one is refused, and only that.
TEST_F(ConvertTest, AnOutputHoldingTheInputsBytesIsRefused) {
    const std::vector<uint8_t> image = RandomBytes((size_t(2) << 20) + 6, 7);
    const std::string in = WriteInput("rom.v64", image);
    const InputState before = StateOf(in);
    auto changedAt = [&image](size_t at) {
        std::vector<uint8_t> bytes = image;
        bytes[at] ^= 0x01;
        return bytes;
    };
    std::vector<uint8_t> shorter(image.begin(), image.end() - 1);
    std::vector<uint8_t> longer = image;
    longer.push_back(0);
    struct Case {
        const char* what;
        std::vector<uint8_t> old;
        bool refused;
    };
    const Case cases[] = {
        {"the same bytes", image, true},
        {"the first byte changed", changedAt(0), false},
        {"a byte of the second block changed", changedAt((size_t(1) << 20) + 3), false},
        {"the last byte changed", changedAt(image.size() - 1), false},
        {"one byte shorter", shorter, false},
        {"one byte longer", longer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Write("out.v64", c.old);
        const bool converted = Convert(in, out, ByteOrder::V64, ByteOrder::V64, true);
        EXPECT_EQ(converted, !c.refused) << reason;
        if (c.refused) {
            EXPECT_EQ(std::string(reason), out + ": is the input file, or a copy of it");
            EXPECT_EQ(Read(out), c.old);
        } else {
            EXPECT_EQ(Read(out), image);
        }
        // Without force, any existing output is refused before it is read.
        Write("out.v64", c.old);
        EXPECT_FALSE(Convert(in, out, ByteOrder::V64, ByteOrder::V64, false));
        EXPECT_EQ(std::string(reason), out + ": already exists");
    }
    ExpectUnchanged(before, StateOf(in));
}

// The replacement is a new file put in the old one's place: it takes the old one's permissions
// whatever the umask, and the old file's other hard links keep the old bytes.
TEST_F(ConvertTest, AReplacedOutputKeepsItsPermissions) {
    const std::string in = Write("rom.v64", RandomBytes(64, 8));
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0666), mode_t(0444)}) {
        SCOPED_TRACE(mode);
        const std::string out = Write("out.z64", std::vector<uint8_t>(10, 1));
        ASSERT_EQ(chmod(out.c_str(), mode), 0);
        ASSERT_EQ(link(out.c_str(), PathOf("other-name").c_str()), 0);
        const mode_t mask = umask(077);
        const bool converted = Convert(in, out, ByteOrder::V64, ByteOrder::Z64, true);
        umask(mask);
        ASSERT_TRUE(converted) << reason;
        struct stat s {};
        ASSERT_EQ(stat(out.c_str(), &s), 0);
        EXPECT_EQ(s.st_mode & 07777, mode);
        EXPECT_EQ(Read(out).size(), 64u);
        EXPECT_EQ(Read(PathOf("other-name")), std::vector<uint8_t>(10, 1));
        EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"other-name", "out.z64", "rom.v64"}));
        std::filesystem::remove(PathOf("other-name"));
        std::filesystem::remove(out);
    }
}

// The temporary name adds to the output's; a name already as long as a file name can be still gets
// one.
TEST_F(ConvertTest, AnOutputNameOfTheLongestLengthIsWritten) {
    const std::string in = Write("rom.v64", RandomBytes(64, 9));
    const std::string name = std::string(NAME_MAX - 4, 'n') + ".z64";
    for (const bool force : {false, true}) {
        ASSERT_TRUE(Convert(in, PathOf(name), ByteOrder::V64, ByteOrder::Z64, force)) << reason;
        EXPECT_EQ(Read(PathOf(name)).size(), 64u);
        EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{name, "rom.v64"}));
    }
}

// ---- A conversion stopped between two blocks ----------------------------------------------------

// ".NAME.incomplete-" and six letters or digits.
bool NamedIncomplete(const std::string& file, const std::string& name) {
    const std::string start = "." + name + ".incomplete-";
    if (file.size() != start.size() + 6 || file.rfind(start, 0) != 0) return false;
    for (size_t i = start.size(); i < file.size(); ++i)
        if (!isalnum(uint8_t(file[i]))) return false;
    return true;
}

void StopAfterFirstBlock(void*, uint64_t bytesCopied) {
    if (bytesCopied == uint64_t(1) << 20) raise(SIGSTOP);
}

// How a conversion stopped after its first block ended, and the temporary file it had then.
struct StoppedRun {
    std::string temporary; // the one temporary file at the stop, "" when there was not exactly one
    int signal = 0;        // the signal that ended the child, 0 when it exited
    int exitCode = -1;     // when it exited: 0 converted, 1 failed, 2 its reason not handed back
    std::string reason;
};

// A conversion in a child process that stops itself (SIGSTOP) once the first block of the copy is
// written: what the test does while it is stopped, to the child or to the input, falls between two
// blocks of the copy, before the rename, as surely as if a signal or another program had come just
// then; the child then goes on (SIGCONT).
class ConvertStoppedMidCopy : public ConvertTest {
  protected:
    // Three blocks and a half-word, so that the copy has more to do after the stop.
    static constexpr size_t kInputSize = (size_t(3) << 20) + 2;
    const std::vector<uint8_t> image = RandomBytes(kInputSize, 17);
    const std::vector<uint8_t> old = RandomBytes(100, 16);
    std::string in;
    std::string out;

    // A fresh input, its time in the past so that a write to it shows there, the output absent or
    // holding old, and nothing else: a file left behind by one case would be counted again by every
    // case after it.
    void Prepare(bool outputExists) {
        for (const std::string& name : NamesIn(dir))
            std::filesystem::remove(PathOf(name));
        in = WriteInput("rom.v64", image);
        out = PathOf("out.z64");
        if (outputExists) Write("out.z64", old);
    }

    // The input's name, and the output's where there is an output: the folder when no temporary file
    // is left.
    std::vector<std::string> InputAndOutput(bool outputExists) const {
        return outputExists ? std::vector<std::string>{"out.z64", "rom.v64"}
                            : std::vector<std::string>{"rom.v64"};
    }

    // Converts in to out (V64 to Z64, replacing it when outputExists) in a child process, and runs
    // act(pid) while the child is stopped after the first block. The child starts with the default
    // action for every signal that ends a process, unblocked, as a program started from a shell has
    // them; it writes no core file, hands its reason back through a pipe and leaves by _exit.
    template <typename Act> StoppedRun ConvertStoppedAfterFirstBlock(bool outputExists, Act act) {
        StoppedRun run;
        const std::vector<int> signals = SignalsThatEndTheProcess();
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2: " << strerror(errno);
            return run;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(report[0]);
            const struct rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);
            struct sigaction defaults {};
            defaults.sa_handler = SIG_DFL;
            sigset_t ending;
            sigemptyset(&ending);
            for (const int signal : signals) {
                sigaction(signal, &defaults, nullptr);
                sigaddset(&ending, signal);
            }
            sigprocmask(SIG_UNBLOCK, &ending, nullptr);
            const ConvertProgress progress = {StopAfterFirstBlock, nullptr};
            char why[512];
            const bool converted = ConvertImage(in.c_str(), ByteOrder::V64, out.c_str(), ByteOrder::Z64,
                                                outputExists, why, sizeof why, &progress);
            const ssize_t sent = write(report[1], why, strlen(why));
            _exit(sent < 0 ? 2 : converted ? 0 : 1);
        }
        close(report[1]);
        EXPECT_GT(pid, 0) << strerror(errno);
        siginfo_t info{};
        while (pid > 0 && waitid(P_PID, id_t(pid), &info, WEXITED | WSTOPPED) != 0 && errno == EINTR) {
        }
        if (pid > 0 && info.si_code == CLD_STOPPED) {
            run.temporary = TemporaryAtTheStop(outputExists);
            act(pid);
            kill(pid, SIGCONT);
            while (waitid(P_PID, id_t(pid), &info, WEXITED) != 0 && errno == EINTR) {
            }
        } else if (pid > 0) {
            ADD_FAILURE() << "the conversion ended before its first block was copied";
        }
        char chunk[512];
        ssize_t n;
        while ((n = read(report[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) run.reason.append(chunk, size_t(n));
        close(report[0]);
        if (info.si_code == CLD_EXITED)
            run.exitCode = info.si_status;
        else if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED)
            run.signal = info.si_status;
        return run;
    }

    // The temporary file at the stop: the only file besides the input and the output, named for the
    // output, holding the first block and no more.
    std::string TemporaryAtTheStop(bool outputExists) const {
        std::vector<std::string> extra;
        const std::vector<std::string> expected = InputAndOutput(outputExists);
        for (const std::string& name : NamesIn(dir))
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) extra.push_back(name);
        EXPECT_EQ(extra.size(), 1u) << "at the stop";
        if (extra.size() != 1) return "";
        EXPECT_TRUE(NamedIncomplete(extra[0], "out.z64")) << extra[0];
        EXPECT_EQ(std::filesystem::file_size(PathOf(extra[0])), uintmax_t(1) << 20);
        return extra[0];
    }

    void ExpectOutputAsItWas(bool outputExists) {
        if (outputExists)
            EXPECT_EQ(Read(out), old);
        else
            EXPECT_FALSE(Exists(out));
    }
};

// A signal from another process while the conversion is stopped, delivered as it goes on: the
// temporary file is removed first, and the process still ends by that signal, as a caller waiting
// for it expects.
TEST_F(ConvertStoppedMidCopy, ASignalLeavesTheOutputAsItWasAndNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                             SIGVTALRM, SIGPROF}) {
        for (const bool outputExists : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (outputExists ? ", replacing with force" : ""));
            Prepare(outputExists);
            const StoppedRun run =
                ConvertStoppedAfterFirstBlock(outputExists, [signal](pid_t pid) { kill(pid, signal); });
            EXPECT_EQ(run.signal, signal) << "exit code " << run.exitCode << ": " << run.reason;
            ExpectOutputAsItWas(outputExists);
            EXPECT_EQ(NamesIn(dir), InputAndOutput(outputExists));
        }
    }
}

// SIGKILL cannot be caught: what it leaves is the temporary file, under a name that says what it
// is, never a file at the output's path that looks whole.
TEST_F(ConvertStoppedMidCopy, SigkillLeavesOnlyAFileNamedIncomplete) {
    for (const bool outputExists : {false, true}) {
        SCOPED_TRACE(outputExists ? "replacing with force" : "a new output");
        Prepare(outputExists);
        const StoppedRun run =
            ConvertStoppedAfterFirstBlock(outputExists, [](pid_t pid) { kill(pid, SIGKILL); });
        EXPECT_EQ(run.signal, SIGKILL) << "exit code " << run.exitCode << ": " << run.reason;
        ExpectOutputAsItWas(outputExists);
        ASSERT_NE(run.temporary, "");
        std::vector<std::string> left = InputAndOutput(outputExists);
        left.push_back(run.temporary);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(NamesIn(dir), left);
    }
}

// The input cut short past the point the copy has reached, grown, or written in place with its
// size kept: each makes a copy of neither the old file nor the new one, so the conversion fails.
TEST_F(ConvertStoppedMidCopy, AnInputChangedMidRunFailsTheConversion) {
    struct Change {
        const char* what;
        void (*apply)(const std::string& input);
    };
    const Change changes[] = {
        {"cut short",
         [](const std::string& input) { EXPECT_EQ(truncate(input.c_str(), off_t(2) << 20), 0); }},
        {"grown",
         [](const std::string& input) {
             EXPECT_EQ(truncate(input.c_str(), off_t(kInputSize + (1 << 20))), 0);
         }},
        {"written in place",
         [](const std::string& input) {
             const int fd = open(input.c_str(), O_WRONLY | O_CLOEXEC);
             EXPECT_EQ(pwrite(fd, "Q", 1, 0), 1);
             close(fd);
         }},
    };
    for (const Change& change : changes) {
        for (const bool outputExists : {false, true}) {
            SCOPED_TRACE(std::string(change.what) + (outputExists ? ", replacing with force" : ""));
            Prepare(outputExists);
            const StoppedRun run =
                ConvertStoppedAfterFirstBlock(outputExists, [&](pid_t) { change.apply(in); });
            EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal;
            EXPECT_EQ(run.reason, in + ": changed while it was being read");
            ExpectOutputAsItWas(outputExists);
            EXPECT_EQ(NamesIn(dir), InputAndOutput(outputExists));
        }
    }
}

} // namespace
