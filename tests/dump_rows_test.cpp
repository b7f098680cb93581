// The rows of a whole-image dump painted on several threads against the same rows put out on one,
// over real image files in every stored order, and over a file cut short before the painters read it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "cli/dump_rows.h"
#include "cli/output.h"
#include "image/byte_order.h"
#include "tests/dump_process.h"
#include "tests/grid_program.h"
#include "tests/thread_sanitizer.h"
#include "views/views.h"

namespace {

// What f prints through the dump's output, which goes to a file meanwhile.
std::string PrintedBy(const std::function<void()>& f) {
    char path[] = "/tmp/q64-rows-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd < 0) return "";
    fflush(stdout);
    const int saved = dup(1);
    dup2(fd, 1);
    f();
    EXPECT_EQ(FlushOutput(), 0);
    dup2(saved, 1);
    close(saved);
    close(fd);
    std::string printed = ReadFileBytes(path);
    unlink(path);
    return printed;
}

// The rows of the image and page the dump would read from AppState now.
void AppRows(const ViewEntry& view, bool raw, uint64_t from) {
    Image image = AppImage();
    PutRows(view, &image, AppPage(), raw, from);
}

uint64_t PaintedAppRows(const ViewEntry& view, bool raw, uint64_t from, const RowPainting& painting) {
    return PutRowsInParallel(view, AppImage(), AppPage(), raw, from, painting);
}

class DumpRowsTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetGridProgram();
        ASSERT_FALSE(OutputFailed());
    }
    void TearDown() override {
        if (AppState.imageBase != nullptr) ReleaseImage();
        ResetGridProgram();
    }

    // The file loaded as the dump loads it, in the given order.
    void Load(const std::string& path, ByteOrder order) {
        if (AppState.imageBase != nullptr) ReleaseImage();
        ResetGridProgram();
        char reason[128] = {};
        ASSERT_TRUE(LoadImageFile(path.c_str(), nullptr, reason, sizeof reason)) << reason;
        AppState.charWidth = kGridCharWidth;
        AppState.lineHeight = kGridLineHeight;
        AppState.byteOrder = order;
    }

    ScratchDir dir_;
};

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// Blocks of 1 KiB of the image in every view, so that a file of 64 KiB is 64 of them.
RowPainting SmallBlocks(const ViewEntry& view, int painters) {
    RowPainting painting;
    painting.painters = painters;
    painting.blockRows = 1024 / view.stride;
    return painting;
}

// Every view, order and a few painter counts (9 is taken as the most, 4), from the image's start and
// from an offset that is no multiple of 4 (rows then begin inside a stored word), filtered and raw: the same
// bytes as one thread prints, all put out by the painters. The image is a few blocks of every view long and
// ends inside a row.
TEST_F(DumpRowsTest, ThePaintersPutOutTheRowsOneThreadPrints) {
    const std::string path = dir_.File("random.bin");
    WriteFileBytes(path, RandomBytes((64u << 10) + 6, 5));
    for (const ByteOrder order : {ByteOrder::V64, ByteOrder::Z64, ByteOrder::N64}) {
        Load(path, order);
        for (const ViewEntry& view : kViews) {
            for (const uint64_t from : {uint64_t(0), uint64_t(0x2346)}) {
                for (const bool raw : {false, view.byteColumns > 0}) {
                    SCOPED_TRACE(testing::Message() << ByteOrderName(order) << ", " << view.header
                                                    << ", from " << from << (raw ? ", raw" : ""));
                    const std::string expected = PrintedBy([&] { AppRows(view, raw, from); });
                    ASSERT_GT(expected.size(), 10000u);
                    for (const int painters : {1, 3, 9}) {
                        uint64_t next = 0;
                        const std::string printed = PrintedBy(
                            [&] { next = PaintedAppRows(view, raw, from, SmallBlocks(view, painters)); });
                        EXPECT_EQ(next, LogicalSize()) << painters << " painters";
                        ASSERT_TRUE(printed == expected)
                            << painters << " painters: the outputs part at byte "
                            << std::mismatch(expected.begin(), expected.end(), printed.begin(), printed.end())
                                       .first -
                                   expected.begin();
                    }
                }
            }
        }
    }
}

// A file cut short after it was loaded and before the painters read it: blocks past the cut fault,
// the block the cut falls in reads zeros past it, and faults as well unless it ends in the page the
// cut falls in. The painters' rows end before the cut, and the rows from there on one thread end
// where the file now does: the dump of the file as it now is.
TEST_F(DumpRowsTest, AFileCutShortBeforeThePaintersReadItEndsWhereItNowEnds) {
    Q64_SKIP_WHERE_FAULTS_ARE_RECOVERED();
    const std::string path = dir_.File("cut.v64");
    const std::string reference = dir_.File("reference.v64");
    const std::string bytes = RandomBytes(64u << 10, 9);
    for (const ViewEntry& view : kViews) {
        const uint32_t block = 1024;
        for (const uint32_t cut : {(32u << 10) + 0x123, 16u << 10, 3 * block - 0x7E}) {
            SCOPED_TRACE(testing::Message() << view.header << ", cut at " << cut);
            WriteFileBytes(reference, bytes.substr(0, cut));
            Load(reference, ByteOrder::V64);
            const std::string expected = PrintedBy([&] { AppRows(view, false, 0); });

            WriteFileBytes(path, bytes);
            Load(path, ByteOrder::V64);
            ASSERT_EQ(truncate(path.c_str(), off_t(cut)), 0);
            uint64_t next = 0;
            const std::string printed = PrintedBy([&] {
                next = PaintedAppRows(view, false, 0, SmallBlocks(view, 3));
                AppRows(view, false, next);
            });
            EXPECT_LE(next, cut);
            EXPECT_TRUE(printed == expected)
                << "the outputs part at byte "
                << std::mismatch(expected.begin(), expected.end(), printed.begin(), printed.end()).first -
                       expected.begin();
        }
    }
}

// What a writer does to the file while a painter holds one block: between the block's first read
// and its last the file is cut inside the block's page and its tail written back, so that the block
// reads zeros the file never held and its size is whole again when the block is checked.
struct CutAndWriteBack {
    int fd = -1;
    std::string tail; // the file's bytes from cut on
    off_t cut = 0;
    uint64_t block = 0;
    int times = 0; // how many of the block's paintings it spoils
    int done = 0;
};

void CutWhileRead(void* context, uint64_t block, BlockStage stage) {
    CutAndWriteBack& writer = *static_cast<CutAndWriteBack*>(context);
    if (block != writer.block || writer.done >= writer.times) return;
    if (stage == BlockStage::BeforeReads) {
        EXPECT_EQ(ftruncate(writer.fd, writer.cut), 0);
        return;
    }
    EXPECT_EQ(pwrite(writer.fd, writer.tail.data(), writer.tail.size(), writer.cut),
              ssize_t(writer.tail.size()));
    ++writer.done;
}

// The block is painted again once the file holds still and put out with the bytes the file holds;
// a block the writer spoils at every try is left to PutRows, which prints the same. Never a zero row
// the file did not hold.
TEST_F(DumpRowsTest, ABlockReadWhileTheFileWasCutAndWrittenBackIsPaintedAgain) {
    const std::string path = dir_.File("rewritten.v64");
    const std::string bytes = RandomBytes(64u << 10, 13);
    WriteFileBytes(path, bytes);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const struct {
        uint64_t block;
        uint32_t cutInBlock; // the cut, from the block's start: inside the block and its page
        int times;
    } cases[] = {{20, 300, 1}, {20, 300, 1000}, {37, 2, 1}, {63, 1000, 2}, {1, 17, 1000}};
    for (const ViewEntry& view : kViews) {
        Load(path, ByteOrder::V64);
        const std::string expected = PrintedBy([&] { AppRows(view, false, 0); });
        for (const auto& c : cases) {
            for (const int painters : {1, 3}) {
                SCOPED_TRACE(testing::Message() << view.header << ", block " << c.block << ", spoilt "
                                                << c.times << " times, " << painters << " painters");
                CutAndWriteBack writer;
                writer.fd = fd;
                writer.cut = off_t(c.block * 1024 + c.cutInBlock);
                writer.tail = bytes.substr(size_t(writer.cut));
                writer.block = c.block;
                writer.times = c.times;
                RowPainting painting = SmallBlocks(view, painters);
                painting.at = CutWhileRead;
                painting.context = &writer;
                Load(path, ByteOrder::V64);
                uint64_t next = 0;
                const std::string printed = PrintedBy([&] {
                    next = PaintedAppRows(view, false, 0, painting);
                    AppRows(view, false, next);
                });
                EXPECT_GE(writer.done, 1);
                ASSERT_EQ(ReadFileBytes(path), bytes);
                if (painters == 1) {
                    EXPECT_EQ(next, c.times < 3 ? LogicalSize() : c.block * 1024);
                }
                EXPECT_TRUE(printed == expected)
                    << "the outputs part at byte "
                    << std::mismatch(expected.begin(), expected.end(), printed.begin(), printed.end()).first -
                           expected.begin();
            }
        }
    }
    close(fd);
}

void CutBeforeBlockTwenty(void* context, uint64_t block, BlockStage stage) {
    if (block == 20 && stage == BlockStage::BeforeReads) {
        EXPECT_EQ(truncate(static_cast<const char*>(context), 20 << 10), 0);
    }
}

// Painters started from a thread with SIGBUS blocked, as a parent may leave it for the process: the
// file cut at the start of a block just before its reads, the reads fault, which would end the
// process instead of reaching the guard unless every thread that reads the image opens the signal
// first. The blocks before the cut are whole whenever they are put out: the rows of the cut file.
TEST_F(DumpRowsTest, PaintersStartedWithFaultSignalsBlockedSurviveAFileCutShort) {
    Q64_SKIP_WHERE_FAULTS_ARE_RECOVERED();
    const std::string path = dir_.File("cut.v64");
    const std::string reference = dir_.File("reference.v64");
    const std::string bytes = RandomBytes(64u << 10, 17);
    WriteFileBytes(reference, bytes.substr(0, 20 << 10));
    for (const ViewEntry& view : kViews) {
        SCOPED_TRACE(view.header);
        Load(reference, ByteOrder::V64);
        const std::string expected = PrintedBy([&] { AppRows(view, false, 0); });
        WriteFileBytes(path, bytes);
        Load(path, ByteOrder::V64);
        EXPECT_EXIT(
            {
                sigset_t faults;
                sigemptyset(&faults);
                sigaddset(&faults, SIGBUS);
                sigaddset(&faults, SIGSEGV);
                pthread_sigmask(SIG_BLOCK, &faults, nullptr);
                RowPainting painting = SmallBlocks(view, 3);
                painting.at = CutBeforeBlockTwenty;
                painting.context = const_cast<char*>(path.c_str());
                const std::string printed = PrintedBy([&] {
                    const uint64_t next = PaintedAppRows(view, false, 0, painting);
                    AppRows(view, false, next);
                });
                _exit(printed == expected ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

// The program as a whole: on one processor it paints every row itself, on more with painters
// beside it; both print the same bytes.
TEST(DumpRowsProcess, TheDumpPrintsTheSameOnOneProcessorAsOnAll) {
    if (AllowedProcessors() < 2) GTEST_SKIP() << "one processor: the dump has no painters here";
    ScratchDir dir;
    const std::string path = dir.File("random.v64");
    WriteFileBytes(path, RandomBytes((3u << 20) + 2, 21));
    const struct {
        const char* view;
        long stride;
    } cases[] = {{"--view=memory", 16}, {"--view=program", 4}, {"--view=text", 64}};
    for (const auto& [view, stride] : cases) {
        SCOPED_TRACE(view);
        DumpSetup alone;
        alone.processors = 1;
        const DumpRun one = FinishDump(StartDump({"--all", view, path}, alone));
        const DumpRun all = FinishDump(StartDump({"--all", view, path}));
        ASSERT_EQ(one.exitCode, 0) << one.err;
        ASSERT_EQ(all.exitCode, 0) << all.err;
        // The header, and a row for every stride of the image, the last one holding its last 2 bytes.
        EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 1 + (3l << 20) / stride + 1);
        EXPECT_TRUE(one.out == all.out);
    }
}

// Too few blocks for the painters: nothing is put out, and PutRows takes all.
TEST_F(DumpRowsTest, AShortImageIsLeftToOneThread) {
    const std::string path = dir_.File("short.v64");
    WriteFileBytes(path, RandomBytes(4096, 3));
    Load(path, ByteOrder::V64);
    for (const ViewEntry& view : kViews) {
        uint64_t next = 1;
        EXPECT_EQ(PrintedBy([&] { next = PaintedAppRows(view, false, 0, RowPainting{4}); }), "");
        EXPECT_EQ(next, 0u);
    }
}

} // namespace
