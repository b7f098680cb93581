// Reads of a mapped image file that another descriptor cuts short or extends while it is mapped:
// the pages, File Info and the search through the guard, a SIGBUS that is no such read, and the
// window and the whole-image dump once they run their reads through the guard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "app/navigation.h"
#include "image/blocks.h"
#include "image/byte_order.h"
#include "image/file_info.h"
#include "image/image_guard.h"
#include "platform/grid/char_grid.h"
#include "search/search.h"
#include "tests/block_packer.h"
#include "tests/dump_process.h"
#include "tests/grid_app_fixture.h"
#include "tests/grid_program.h"
#include "tests/guarded_image.h"
#include "views/views.h"

extern char** environ;

namespace {

const uint32_t kFilePage = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));

struct View {
    const char* name;
    uint32_t mode;
    uint32_t stride;
};
constexpr View kMemory = {"memory", kViewMemory, kStrideMemory};
constexpr View kProgram = {"program", kViewProgram, kStrideProgram};
constexpr View kText = {"text", kViewText, kStrideText};

void SelectView(const View& view) {
    AppState.viewMode = view.mode;
    AppState.rowStride = view.stride;
}

std::vector<std::string> PageLines(const CharGrid& grid) {
    std::vector<std::string> lines;
    for (int line = 1; line < 2 + kPageRows; ++line)
        lines.push_back(GridLineText(grid, line));
    return lines;
}

void TruncateFile(const std::string& path, off_t size) {
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

void AppendToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// The image is loaded from a real file in a folder of its own; the grid stands in for the window.
class ImageGuardTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetGridProgram();
        char pattern[] = "/tmp/q64-guard-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (AppState.imageBase != nullptr) ReleaseImage();
        ResetGridProgram();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Writes the file and loads it as the Load command does, with the grid's cell.
    std::string LoadFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = Write(name, bytes);
        char reason[128] = {};
        EXPECT_TRUE(LoadImageFile(path.c_str(), nullptr, reason, sizeof reason)) << reason;
        AppState.charWidth = kGridCharWidth;
        AppState.lineHeight = kGridLineHeight;
        return path;
    }

    // A paint as the window makes it: the clamp and the page, one guarded operation.
    std::vector<std::string> GuardedPage(int* runs = nullptr, const std::function<void()>& firstRun = {}) {
        CharGrid grid;
        grid.Erase();
        DeviceContext dc = MakeGridDC(&grid);
        int count = 0;
        EXPECT_TRUE(RunImageOperation([&] {
            if (count++ == 0 && firstRun) firstRun();
            ClampTopOffset();
            PaintCurrentView(&dc);
        }));
        if (runs != nullptr) *runs = count;
        return PageLines(grid);
    }

    // Runs f over an image in memory holding these file bytes and nothing else, with everything
    // else of AppState (view, page, title) as it is now; AppState is put back afterwards.
    template <typename F> void OverShortImage(const std::vector<uint8_t>& fileBytes, F f) {
        const AppStateRecord saved = AppState;
        GuardedImage image(fileBytes);
        ASSERT_TRUE(image.ok());
        image.Install();
        AppState.imageFile = kNoFile;
        AppState.imageMapping = nullptr;
        f();
        AppState = saved;
    }

    // The page the paint draws for an image that was only ever this long, from the same topOffset.
    std::vector<std::string> ShortImagePage(const std::vector<uint8_t>& fileBytes, int32_t top) {
        std::vector<std::string> lines;
        OverShortImage(fileBytes, [&] {
            AppState.topOffset = top;
            CharGrid grid;
            grid.Erase();
            DeviceContext dc = MakeGridDC(&grid);
            ClampTopOffset();
            PaintCurrentView(&dc);
            lines = PageLines(grid);
        });
        return lines;
    }

    std::string dir_;
};

// Puts bytes into an image being made; the bound check keeps the compiler from seeing a write past it.
void PutBytes(std::vector<uint8_t>* image, size_t at, const char* bytes, size_t count) {
    for (size_t i = 0; i < count && at + i < image->size(); ++i)
        (*image)[at + i] = static_cast<uint8_t>(bytes[i]);
}

std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t n) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size()))};
}

// ---- Pages over a file cut short -----------------------------------------------------------

struct ShrinkCase {
    View view;
    int32_t top;
    uint32_t newSize;
    bool duringPaint; // cut between the paint's size check and its reads, so that a read faults
};

TEST_F(ImageGuardTest, APageOverAFileCutShortShowsWhatAShortImageShows) {
    const std::vector<uint8_t> bytes = ToFileOrder(PatternedLogicalBytes(5 * kFilePage));
    const uint32_t p = kFilePage;
    // clang-format off
    const ShrinkCase cases[] = {
        // A cut inside the page of the rows: its rest reads as zeros and would fault nowhere.
        {kMemory,  int32_t(3 * p),  3 * p + 0x100,   false},
        {kProgram, int32_t(3 * p),  3 * p + 0x31,    false},
        {kText,    int32_t(3 * p),  3 * p + 0x255,   false},
        // Shorter than one page of the view: the rows past the end are blank.
        {kMemory,  int32_t(3 * p),  100,             false},
        {kProgram, int32_t(3 * p),  51,              false},
        {kText,    int32_t(3 * p),  1000,            false},
        // The rows' pages vanish under the paint: the reads fault and the paint runs again.
        {kMemory,  int32_t(3 * p),  2 * p,           true},
        {kMemory,  int32_t(4 * p),  3 * p,           true},
        {kProgram, int32_t(3 * p),  p,               true},
        {kProgram, int32_t(2 * p),  60,              true},
        {kText,    int32_t(3 * p),  2 * p + 1,       true},
        {kText,    int32_t(3 * p),  0,               true},
    };
    // clang-format on
    for (const ShrinkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.name << " top " << c.top << " cut to " << c.newSize
                                        << (c.duringPaint ? " during the paint" : " before it"));
        const std::string path = LoadFile("cut.v64", bytes);
        SelectView(c.view);
        AppState.topOffset = c.top;
        int runs = 0;
        std::vector<std::string> page;
        if (c.duringPaint) {
            page = GuardedPage(&runs, [&] { TruncateFile(path, c.newSize); });
        } else {
            TruncateFile(path, c.newSize);
            page = GuardedPage(&runs);
        }
        EXPECT_EQ(runs, c.duringPaint ? 2 : 1);
        EXPECT_EQ(AppState.imageSize, c.newSize);
        EXPECT_EQ(page, ShortImagePage(Prefix(bytes, c.newSize), c.top));
        for (int row = 0; row < kPageRows; ++row) {
            const uint32_t a = uint32_t(AppState.topOffset) + uint32_t(row) * c.view.stride;
            if (!HasLogicalByte(a)) {
                EXPECT_EQ(page[size_t(row) + 1], "") << "row " << row;
            }
        }
        EXPECT_EQ(AppState.topOffset % 2, 0);
        ReleaseImage();
        ResetAppState();
    }
}

// ---- A file that grows ---------------------------------------------------------------------

TEST_F(ImageGuardTest, AFileThatGrowsShowsNoNewByteUntilItIsLoadedAgain) {
    const std::vector<uint8_t> bytes = ToFileOrder(PatternedLogicalBytes(5000));
    const std::vector<uint8_t> grown(3 * kFilePage, 0xEE);
    const uint8_t needle[] = {0xEE, 0xEE, 0xEE, 0xEE};
    for (const View& view : {kMemory, kProgram, kText}) {
        SCOPED_TRACE(view.name);
        const std::string path = LoadFile("grows.v64", bytes);
        SelectView(view);
        AppState.topOffset = 0x1000;
        const std::vector<std::string> before = GuardedPage();
        AppendToFile(path, grown);
        AppState.topOffset = 0x1000;
        EXPECT_EQ(GuardedPage(), before);
        EXPECT_EQ(AppState.imageSize, 5000u);
        uint32_t match = 0;
        bool found = true;
        EXPECT_TRUE(
            RunImageOperation([&] { found = FindPattern(AppImage(), 0, needle, sizeof needle, &match); }));
        EXPECT_FALSE(found) << "found at " << match;

        // Cut short and grown back: the image keeps the shortest size it was seen with.
        TruncateFile(path, 3000);
        GuardedPage();
        AppendToFile(path, grown);
        GuardedPage();
        EXPECT_EQ(AppState.imageSize, 3000u);

        // A new load takes the file as it is now.
        char reason[128] = {};
        ASSERT_TRUE(LoadImageFile(path.c_str(), nullptr, reason, sizeof reason)) << reason;
        EXPECT_EQ(AppState.imageSize, 3000u + grown.size());
        ReleaseImage();
        ResetAppState();
    }
}

// ---- File Info -----------------------------------------------------------------------------

TEST_F(ImageGuardTest, FileInfoOfAFileCutShortLeavesOutTheVanishedHeaderBytes) {
    std::vector<uint8_t> logical = PatternedLogicalBytes(2 * kFilePage);
    const char header[] = "A NAME OF 20 LETTERS";
    PutBytes(&logical, 0x20, header, 20);
    logical[0x3B] = 'N';
    logical[0x3C] = 'Z';
    logical[0x3D] = 'L';
    logical[0x3E] = 'E';
    const std::vector<uint8_t> bytes = ToFileOrder(logical);
    for (uint32_t newSize : {63u, 41u, 40u, 0x3Cu, 1u, 0u, 64u}) {
        SCOPED_TRACE(testing::Message() << "cut to " << newSize);
        const std::string path = LoadFile("info.v64", bytes);
        char full[512];
        const int fullLength = FormatFileInfo(full, sizeof full);
        TruncateFile(path, newSize);
        char text[512];
        const int length = FormatFileInfo(text, sizeof text);
        EXPECT_EQ(AppState.imageSize, newSize);
        std::string expected;
        OverShortImage(Prefix(bytes, newSize), [&] {
            char reference[512];
            const int n = FormatFileInfo(reference, sizeof reference);
            expected.assign(reference, size_t(n));
        });
        EXPECT_EQ(std::string(text, size_t(length)), expected);
        if (newSize < 64) {
            EXPECT_LT(length, fullLength);
        }
        ReleaseImage();
        ResetAppState();
    }
}

// ---- The search ----------------------------------------------------------------------------

struct SearchCase {
    std::vector<uint8_t> pattern;
    uint32_t start;
    uint32_t newSize;
    bool duringSearch;
    int runs; // 2: a read faulted and the search ran again
    bool found;
    uint32_t match;
};

TEST_F(ImageGuardTest, ASearchOverAFileCutShortFindsOnlyWhatTheFileStillHolds) {
    const uint32_t p = kFilePage;
    std::vector<uint8_t> logical(5 * p, 0x11);
    const char needle[] = "NEEDLE";
    PutBytes(&logical, 0x0800, needle, 6);
    PutBytes(&logical, 3 * p + 0x101, needle, 6);
    logical[3 * p + 0x203] = 0xEE;
    logical[4 * p + 0x10] = 0xEE;
    const std::vector<uint8_t> bytes = ToFileOrder(logical);
    const std::vector<uint8_t> word(needle, needle + 6);
    // clang-format off
    const SearchCase cases[] = {
        {word,   0x1000, 5 * p,         false, 1, true,  3 * p + 0x101},
        {word,   0x1000, 3 * p,         false, 1, false, 0},
        {word,   0x1000, 3 * p + 0x106, false, 1, false, 0},
        {word,   0x1000, 3 * p + 0x107, false, 1, false, 0},  // the odd last byte is no logical byte
        {word,   0x1000, 3 * p + 0x108, false, 1, true,  3 * p + 0x101},
        {word,   0x1000, 2 * p,         true,  2, false, 0},
        {word,   0,      2 * p,         true,  1, true,  0x0800},
        {{0xEE}, 0x1000, 4 * p,         true,  1, true,  3 * p + 0x203},
        {{0xEE}, 0x1000, 3 * p,         true,  2, false, 0},
        {{0xEE}, 3 * p + 0x204, 4 * p,  true,  2, false, 0},
    };
    // clang-format on
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern.size() << "-byte pattern from " << c.start << ", cut to "
                                        << c.newSize << (c.duringSearch ? " during the search" : ""));
        const std::string path = LoadFile("search.v64", bytes);
        if (!c.duringSearch) TruncateFile(path, c.newSize);
        int runs = 0;
        bool found = false;
        uint32_t match = 0;
        EXPECT_TRUE(RunImageOperation([&] {
            if (runs++ == 0 && c.duringSearch) TruncateFile(path, c.newSize);
            found = FindPattern(AppImage(), c.start, c.pattern.data(), c.pattern.size(), &match);
        }));
        EXPECT_EQ(runs, c.runs);
        // A search that ends before the pages that vanished never learns of it.
        EXPECT_EQ(AppState.imageSize, c.duringSearch && c.runs == 1 ? 5 * p : c.newSize);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_EQ(match, c.match);
        }
        ReleaseImage();
        ResetAppState();
    }
}

TEST_F(ImageGuardTest, SearchNextOverAFileCutShortLeavesThePageWhereItWas) {
    std::vector<uint8_t> logical(4 * kFilePage, 0x22);
    PutBytes(&logical, 3 * kFilePage + 0x40, "TARGET", 6);
    PutBytes(&logical, 0x100, "TARGET", 6);
    const std::string path = LoadFile("next.v64", ToFileOrder(logical));
    AppState.searchMode = kSearchAscii;
    strcpy(AppState.searchText, "TARGET");

    // One run of the search sees the whole file: it moves to the match in the last page.
    AppState.topOffset = 0x200;
    bool moved = false;
    EXPECT_TRUE(RunImageOperation([&] { moved = SearchForward(); }));
    EXPECT_TRUE(moved);
    EXPECT_EQ(AppState.topOffset, int32_t(3 * kFilePage + 0x40));

    // The file loses its last pages while the next search runs: no match, the page stays.
    AppState.topOffset = 0x200;
    int runs = 0;
    EXPECT_TRUE(RunImageOperation([&] {
        if (runs++ == 0) TruncateFile(path, 2 * kFilePage);
        moved = SearchForward();
    }));
    EXPECT_FALSE(moved);
    EXPECT_EQ(AppState.topOffset, 0x200);
    EXPECT_EQ(AppState.imageSize, 2 * kFilePage);
}

// Three Yaz0 blocks: one in the first page, one in the middle, one whose stream the cut ends.
struct CutScan {
    std::vector<uint8_t> logical;
    uint32_t offsets[3];
    uint32_t cut; // the file's size after the cut: the last block loses its last bytes
};

CutScan BlocksToCut(uint32_t size) {
    CutScan c;
    c.logical.assign(size, 0x11);
    std::vector<BlockCode> codes;
    for (int i = 0; i < 300; ++i)
        codes.push_back(Literal(uint8_t(i)));
    const std::vector<uint8_t> block = PackBlock(BlockKind::Yaz0, codes).bytes;
    const uint32_t offsets[3] = {0x101, size / 2 + 1, size - kFilePage - 0x80};
    for (int k = 0; k < 3; ++k) {
        c.offsets[k] = offsets[k];
        std::copy(block.begin(), block.end(), c.logical.begin() + offsets[k]);
    }
    c.cut = offsets[2] + 0x40;
    return c;
}

TEST_F(ImageGuardTest, AScanOverAFileCutShortListsOnlyTheBlocksTheFileStillHolds) {
    // Cut while a step reads: the step faults on a vanished page and runs again on the shorter file.
    const CutScan c = BlocksToCut(6 * kFilePage);
    const std::string path = LoadFile("blocks.v64", ToFileOrder(c.logical));
    std::vector<uint32_t> found;
    int runs = 0;
    EXPECT_TRUE(RunImageOperation([&] {
        if (runs++ == 0) TruncateFile(path, c.cut);
        const Image image = AppImage();
        BlockScan scan = StartBlockScan(image);
        BlockCheck blocks[4];
        const size_t n = ScanBlocksStep(image, &scan, LogicalSize(image), blocks, 4);
        found.clear();
        for (size_t i = 0; i < n; ++i)
            found.push_back(blocks[i].offset);
    }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(AppState.imageSize, c.cut);
    EXPECT_EQ(found, (std::vector<uint32_t>{c.offsets[0], c.offsets[1]}));
    ReleaseImage();
    ResetAppState();

    // Cut between the ranges of a whole scan (after the first range's search, where the scan asks
    // whether to go on): the next range reads the size again first, and the candidates' streams are
    // checked against the size the file still holds.
    const CutScan big = BlocksToCut(3u << 20);
    const std::string bigPath = LoadFile("big.v64", ToFileOrder(big.logical));
    struct Seen {
        std::string path;
        uint32_t cut;
        bool isCut;
        std::vector<uint32_t> offsets;
    } seen{bigPath, big.cut, false, {}};
    BlockScanCallbacks callbacks;
    callbacks.context = &seen;
    callbacks.found = [](void* context, const BlockCheck* blocks, size_t count) {
        Seen& s = *static_cast<Seen*>(context);
        for (size_t i = 0; i < count; ++i)
            s.offsets.push_back(blocks[i].offset);
    };
    callbacks.keepGoing = [](void* context, uint32_t, uint32_t) {
        Seen& s = *static_cast<Seen*>(context);
        if (!s.isCut) TruncateFile(s.path, s.cut);
        s.isCut = true;
        return true;
    };
    Image image = AppImage();
    const BlockScan end = ScanAllBlocks(&image, callbacks);
    EXPECT_EQ(seen.offsets, (std::vector<uint32_t>{big.offsets[0], big.offsets[1]}));
    EXPECT_EQ(image.size, big.cut);
    EXPECT_EQ(end.next, big.cut);
    EXPECT_FALSE(end.boundReached);
}

// ---- How the guard recovers ----------------------------------------------------------------

TEST_F(ImageGuardTest, AFaultInANestedOperationIsRecoveredThereAndTheOuterOneGoesOn) {
    const std::string path = LoadFile("nested.v64", ToFileOrder(PatternedLogicalBytes(4 * kFilePage)));
    int outerRuns = 0;
    int innerRuns = 0;
    uint8_t firstByte = 0;
    EXPECT_TRUE(RunImageOperation([&] {
        ++outerRuns;
        EXPECT_TRUE(RunImageOperation([&] {
            if (innerRuns++ == 0) TruncateFile(path, kFilePage);
            volatile uint8_t sink = 0;
            for (uint32_t L = 0; L < LogicalSize(); L += 512)
                sink = LogicalByte(L);
            (void)sink;
        }));
        firstByte = LogicalByte(1);
    }));
    EXPECT_EQ(outerRuns, 1);
    EXPECT_EQ(innerRuns, 2);
    EXPECT_EQ(AppState.imageSize, kFilePage);
    EXPECT_EQ(firstByte, PatternedLogicalBytes(2)[1]);
}

// An operation that reads past imageSize is not one the system has; the guard still ends it.
TEST_F(ImageGuardTest, AnOperationThatKeepsFaultingIsAbandonedOverAnEmptyImage) {
    const std::string path = LoadFile("stray.v64", ToFileOrder(PatternedLogicalBytes(4 * kFilePage)));
    const uint8_t* base = AppState.imageBase;
    TruncateFile(path, kFilePage);
    int runs = 0;
    EXPECT_FALSE(RunImageOperation([&] {
        ++runs;
        volatile uint8_t sink = base[3 * kFilePage];
        (void)sink;
    }));
    EXPECT_GT(runs, 1);
    EXPECT_EQ(AppState.imageSize, 0u);
    // The guard is still in place for the next operation.
    EXPECT_TRUE(RunImageOperation([] {}));
}

// A thread may start with SIGBUS and SIGSEGV blocked, as a parent may leave them for the process;
// a fault while its signal is blocked ends the process whatever the handler. The guard opens the
// signals in each thread before its first read, so the cut is recovered there too.
TEST_F(ImageGuardTest, AThreadStartedWithFaultSignalsBlockedRecoversAFault) {
    const std::string path = LoadFile("blocked.v64", ToFileOrder(PatternedLogicalBytes(4 * kFilePage)));
    EXPECT_EXIT(
        {
            sigset_t faults;
            sigemptyset(&faults);
            sigaddset(&faults, SIGBUS);
            sigaddset(&faults, SIGSEGV);
            pthread_sigmask(SIG_BLOCK, &faults, nullptr);
            bool recovered = false;
            std::thread([&] {
                int runs = 0;
                recovered = RunImageOperation([&] {
                                if (runs++ == 0) TruncateFile(path, kFilePage);
                                volatile uint8_t sink = 0;
                                for (uint32_t L = 0; L < LogicalSize(); L += 512)
                                    sink = LogicalByte(L);
                                (void)sink;
                            }) &&
                            runs == 2 && AppState.imageSize == kFilePage;
            }).join();
            _exit(recovered ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(ImageGuardTest, StepsOfAPassReadTheSizeAgainWhenTheyReachAnotherPage) {
    const std::vector<uint8_t> logical = PatternedLogicalBytes(6 * kFilePage);
    const std::string path = LoadFile("pass.v64", ToFileOrder(logical));
    ImagePass pass;
    uint32_t rows = 0;
    uint32_t a = 0;
    for (; a < LogicalSize(); a += 16) {
        uint8_t last = 0;
        ASSERT_TRUE(RunImageStep(&pass, a, 16, [&] {
            if (HasLogicalByte(a)) last = LogicalByte(a);
        }));
        if (!HasLogicalByte(a)) break;
        EXPECT_EQ(last, logical[a]) << "row " << a;
        // Cut inside a later page, which would read as zeros without a fault.
        if (++rows == 10) TruncateFile(path, 3 * kFilePage + 0x123);
    }
    EXPECT_EQ(AppState.imageSize, 3 * kFilePage + 0x123);
    EXPECT_EQ(a, (3 * kFilePage + 0x122 + 15) / 16 * 16);
}

// ---- A SIGBUS that is no read of the image -------------------------------------------------

enum class StrayFault { ReadOutsideAnOperation, ReadOfAnotherMapping, SignalSent };

// Under AddressSanitizer the action that was there before the guard's is the sanitizer's, which
// reports the fault and exits instead.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Q64_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(Q64_TEST_UNDER_ASAN)
const auto DiedOfTheFault = testing::ExitedWithCode(1);
const char* const kFaultReport = "AddressSanitizer: BUS";
#else
const auto DiedOfTheFault = testing::KilledBySignal(SIGBUS);
const char* const kFaultReport = "";
#endif

TEST_F(ImageGuardTest, ASigbusThatIsNoGuardedReadOfTheImageStillEndsTheProcess) {
    const std::string path = LoadFile("image.v64", ToFileOrder(PatternedLogicalBytes(4 * kFilePage)));
    const std::string other = Write("other.bin", std::vector<uint8_t>(4 * kFilePage, 0x55));
    EXPECT_TRUE(RunImageOperation([] {})); // the handler is in place from here on
    const struct {
        const char* name;
        StrayFault fault;
    } cases[] = {
        {"a read of a vanished image page outside any operation", StrayFault::ReadOutsideAnOperation},
        {"a read of another file's vanished page inside an operation", StrayFault::ReadOfAnotherMapping},
        {"a SIGBUS sent to the process inside an operation", StrayFault::SignalSent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                // In the child only: the parent's mapping of the same files is not read again.
                if (c.fault == StrayFault::ReadOutsideAnOperation) {
                    TruncateFile(path, kFilePage);
                    volatile uint8_t sink = LogicalByte(3 * kFilePage);
                    (void)sink;
                } else if (c.fault == StrayFault::ReadOfAnotherMapping) {
                    const int fd = open(other.c_str(), O_RDONLY);
                    const void* mapped = mmap(nullptr, 4 * kFilePage, PROT_READ, MAP_SHARED, fd, 0);
                    TruncateFile(other, 0);
                    RunImageOperation([&] {
                        volatile uint8_t sink = static_cast<const uint8_t*>(mapped)[2 * kFilePage];
                        (void)sink;
                    });
                } else {
                    RunImageOperation([] { raise(SIGBUS); });
                }
                _exit(0);
            },
            DiedOfTheFault, kFaultReport);
    }
}

// ---- The window and the whole-image dump ---------------------------------------------------
// These need the window's paint and the dump's row loop to run through the guard.

class GuardedWindowTest : public GridAppTest {};

TEST_F(GuardedWindowTest, TheWindowPaintsAFileCutShortAsAShortImage) {
    const std::vector<uint8_t> bytes = ToFileOrder(PatternedLogicalBytes(5 * 4096));
    const std::string path = WriteFile("shown.v64", bytes);
    for (const View& view : {kMemory, kProgram, kText}) {
        SCOPED_TRACE(view.name);
        SetOpenFileAnswer(path.c_str());
        Command(101);
        ASSERT_EQ(AppState.imageSize, bytes.size());
        Command(int(view.mode));
        Press(VK_END);
        ASSERT_GT(AppState.topOffset, 3 * 4096);

        TruncateFile(path, 2 * 4096 + 0x155);
        Press(VK_UP);
        EXPECT_TRUE(State().alive);
        EXPECT_EQ(AppState.imageSize, 2 * 4096u + 0x155);
        std::vector<std::string> page;
        for (int line = 1; line < 2 + kPageRows; ++line)
            page.push_back(Line(line));
        // The same page from an image that was only ever this long.
        const AppStateRecord saved = AppState;
        GuardedImage shortImage(Prefix(bytes, 2 * 4096 + 0x155));
        ASSERT_TRUE(shortImage.ok());
        shortImage.Install();
        AppState.imageFile = kNoFile;
        AppState.imageMapping = nullptr;
        AppState.topOffset = 0x7FFFFFF0;
        CharGrid grid;
        grid.Erase();
        DeviceContext dc = MakeGridDC(&grid);
        ClampTopOffset();
        PaintCurrentView(&dc);
        AppState = saved;
        EXPECT_EQ(page, PageLines(grid));

        // Back to full size for the next view.
        WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    }
}

// quorlan64-dump started with its standard output on a pipe that the test reads when it likes, so
// that the dump is still running while the test changes its file.
class StreamingDump {
  public:
    explicit StreamingDump(const std::vector<std::string>& args) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string program = Q64_DUMP_PATH;
        std::vector<std::string> copies = args;
        std::vector<char*> argv{program.data()};
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        fd_ = out[0];
    }
    ~StreamingDump() {
        if (fd_ >= 0) close(fd_);
    }

    // Reads until at least n bytes came or the output ended; false when the dump seems stuck.
    bool ReadAtLeast(size_t n) {
        // Only a guard against a hang; nothing here measures time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        char chunk[65536];
        while (fd_ >= 0 && (n == SIZE_MAX || out_.size() < n)) {
            pollfd pfd = {fd_, POLLIN, 0};
            if (poll(&pfd, 1, 1000) > 0) {
                const ssize_t got = read(fd_, chunk, sizeof chunk);
                if (got > 0) {
                    out_.append(chunk, size_t(got));
                } else if (got == 0 || errno != EINTR) {
                    close(fd_);
                    fd_ = -1;
                }
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                return false;
            }
        }
        return true;
    }
    // Reads to the end and gives the exit code, 128 + the signal's number when a signal ended it.
    int Finish() {
        const bool ended = ReadAtLeast(SIZE_MAX);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        if (!ended) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool started() const { return pid_ > 0; }
    const std::string& out() const { return out_; }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string out_;
};

struct LongDumpCase {
    View view;
    size_t fileSize;
    size_t changedSize; // smaller: cut short; larger: grown
};

// The dump runs ahead of the reader by at most its output buffer and the pipe's (about 1 MiB of text);
// the file changes many times that far from its start, so every row the dump prints after the change
// reads the changed file.
TEST(GuardedDump, ALongDumpOverAFileThatChangesPrintsTheRowsTheFileStillHolds) {
    ScratchDir dir;
    // clang-format off
    const LongDumpCase cases[] = {
        {kMemory,  8u << 20,  (4u << 20) + 0x123},
        {kProgram, 8u << 20,  (4u << 20) + 0x2001},
        {kText,    24u << 20, (16u << 20) + 0x77},
        {kMemory,  4u << 20,  6u << 20},
        {kText,    4u << 20,  6u << 20},
    };
    // clang-format on
    for (const LongDumpCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.view.name << ", " << c.fileSize << " bytes changed to " << c.changedSize);
        std::string bytes(c.fileSize, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 4093);
        const std::string path = dir.File("long.v64");
        const std::string reference = dir.File("reference.v64");
        WriteFileBytes(path, bytes);
        WriteFileBytes(reference, bytes.substr(0, std::min(c.fileSize, c.changedSize)));
        const std::string view = std::string("--view=") + c.view.name;

        StreamingDump dump({view, "--all", path});
        ASSERT_TRUE(dump.started());
        ASSERT_TRUE(dump.ReadAtLeast(1)); // loaded and printing
        if (c.changedSize < c.fileSize)
            TruncateFile(path, off_t(c.changedSize));
        else
            AppendToFile(path, std::vector<uint8_t>(c.changedSize - c.fileSize, 0xEE));
        EXPECT_EQ(dump.Finish(), 0);

        const DumpRun expected = RunDump({view, "--all", reference});
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        const std::string& wanted = expected.out;
        EXPECT_EQ(dump.out().size(), wanted.size());
        EXPECT_TRUE(dump.out() == wanted)
            << "the outputs part at byte "
            << std::mismatch(wanted.begin(), wanted.end(), dump.out().begin(), dump.out().end()).first -
                   wanted.begin();
    }
}

} // namespace
