// The image file's byte order, and opening, mapping and releasing real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "image/byte_order.h"
#include "image/file_info.h"
#include "platform/grid/char_grid.h"
#include "platform/platform.h"
#include "tests/grid_program.h"
#include "tests/guarded_image.h"
#include "views/views.h"

namespace {

// ---- Byte order ----------------------------------------------------------------------------

struct ByteOrderCase {
    // The bytes as they lie on disk. The two bytes of a pair stand the other way round in the
    // logical image, and a last byte without a partner has no place there.
    std::vector<uint8_t> file;
    std::vector<uint8_t> logical; // every logical byte the image holds, from offset 0
    std::vector<uint32_t> words;  // InstructionWord at 0, 2, 4, ... while one exists
};

// On disk 11 22 33 44 reads logically as 22 11 44 33, and the word at 0 is those four taken
// big-endian, 22114433. A word needs four logical bytes from an even offset on, so the six-byte
// file has two, at 0 and at 2, which share the half-word D4C3.
TEST(ByteOrder, LogicalBytesAndWordsUndoTheHalfWordSwap) {
    // clang-format off
    const ByteOrderCase cases[] = {
        {{0x11, 0x22, 0x33, 0x44},             {0x22, 0x11, 0x44, 0x33},             {0x22114433}},
        {{'B', 'A'},                           {'A', 'B'},                           {}},
        {{'B', 'A', 'Z'},                      {'A', 'B'},                           {}},
        {{0x01, 0x02, 0x03, 0x04, 0x05},       {0x02, 0x01, 0x04, 0x03},             {0x02010403}},
        {{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}, {0xB2, 0xA1, 0xD4, 0xC3, 0xF6, 0xE5}, {0xB2A1D4C3, 0xD4C3F6E5}},
        {{0x7F},                               {},                                   {}},
    };
    // clang-format on
    for (const ByteOrderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "file of " << c.file.size() << " bytes");
        // State left by the case before would otherwise count in this one.
        ResetAppState();
        GuardedImage image(c.file);
        ASSERT_TRUE(image.ok());
        image.Install();
        EXPECT_EQ(LogicalSize(), c.logical.size());
        // For the one-byte file this loop runs zero times, and the checks below it then expect
        // offsets 0 and 1 to be outside the image.
        for (uint32_t L = 0; L < c.logical.size(); ++L) {
            ASSERT_TRUE(HasLogicalByte(L));
            EXPECT_EQ(LogicalByte(L), c.logical[L]) << "logical offset " << L;
        }
        // The last byte of an odd file has no partner and no logical offset.
        EXPECT_FALSE(HasLogicalByte(static_cast<uint32_t>(c.logical.size())));
        // For an even file this repeats the offset just checked. For an odd one it is the next:
        // the five-byte file is checked at 4, where its lone byte lies, and at 5, just past its
        // end.
        EXPECT_FALSE(HasLogicalByte(static_cast<uint32_t>(c.file.size())));
        uint32_t a = 0;
        for (uint32_t word : c.words) {
            ASSERT_TRUE(HasInstructionWord(a));
            EXPECT_EQ(InstructionWord(a), word) << "word at " << a;
            a += 2;
        }
        // Here `a` is the first even offset without a whole word: 2 in a four-byte image, where
        // two bytes are left, and 0 in a two-byte one.
        EXPECT_FALSE(HasInstructionWord(a));
        // Adding 4 to this offset wraps round to 2 in 32 bits, so a bounds check that adds before
        // it compares would take the word for one inside the image.
        EXPECT_FALSE(HasInstructionWord(0xFFFFFFFEu));
    }
}

// ---- Files ---------------------------------------------------------------------------------

class TempDir {
  public:
    // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable array,
    // and path_ takes a copy before that array goes away. If it fails, path_ stays empty and the
    // destructor removes nothing.
    TempDir() {
        char pattern[] = "/tmp/q64-image-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr) path_ = made;
    }
    ~TempDir() {
        if (!path_.empty()) {
            const std::string command = "rm -rf '" + path_ + "'";
            if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << path_;
        }
    }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes, mode_t mode = 0644) const {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // The mode is set once the bytes are in, so that 0444 or 0000 does not stop the writing.
        // chmod also applies the mode as given, where a creation mode would be narrowed by the
        // umask.
        chmod(path.c_str(), mode);
        return path;
    }
    // A file of the given size that holds no data blocks, so even 2 GiB costs nothing on disk.
    std::string Sparse(const std::string& name, off_t size) const {
        const std::string path = Path(name);
        // O_TRUNC drops what an earlier file of this name held, so ftruncate grows the file from
        // nothing and the whole of it is a hole that reads as zeros. The size test reuses one name
        // for two sizes.
        const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        if (fd < 0 || ftruncate(fd, size) != 0) ADD_FAILURE() << "could not make " << path;
        if (fd >= 0) close(fd);
        return path;
    }

  private:
    std::string path_;
};

// Byte i is (i * 7 + 3) modulo 256: 3, 10, 17 and so on. Neighbours differ, so a pair read without
// the swap shows: logical byte 0 is 10, the file's byte 1. The values repeat after 256 bytes.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// F_GETFD fails with EBADF when the number names no open file. The kernel may hand a closed number
// out again, so the answer is about the number, not about the file it once stood for.
bool DescriptorIsOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// mincore wants the start of a page, so the address is rounded down to one: with 4 KiB pages
// 0x5234 becomes 0x5000. The call fails for an unmapped page. Whether a mapped page is resident
// does not matter here, so `residency` goes unread.
bool PageIsMapped(const uint8_t* address) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char residency = 0;
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) & ~(page - 1));
    return mincore(start, page, &residency) == 0;
}

// Holds the folder and the reason text for tests that load real files into the global AppState.
// dir_ is destroyed after TearDown has run, so the image is released before its file is deleted.
class ImageFileTest : public testing::Test {
  protected:
    void SetUp() override { ResetGridProgram(); }
    // ReleaseImage leaves imageBase set, so this check cannot tell an image already released from
    // a loaded one. A test that calls ReleaseImage itself has to call ResetAppState before it
    // ends.
    void TearDown() override {
        if (AppState.imageBase != nullptr) ReleaseImage();
        ResetGridProgram();
    }
    bool Load(const std::string& path, const char* title = nullptr) {
        return LoadImageFile(path.c_str(), title, reason_, sizeof reason_);
    }
    TempDir dir_;
    char reason_[128] = {};
};

TEST_F(ImageFileTest, LoadMapsTheWholeFileAndStartsAtTheFirstPage) {
    const std::vector<uint8_t> bytes = Pattern(1000);
    const std::string path = dir_.Write("game.v64", bytes);
    // Set away from zero beforehand, so that the check for 0 below shows the load's own reset.
    AppState.topOffset = 0x140;
    ASSERT_TRUE(Load(path)) << reason_;
    ASSERT_NE(AppState.imageBase, nullptr);
    EXPECT_EQ(AppState.imageSize, 1000u);
    EXPECT_EQ(std::vector<uint8_t>(AppState.imageBase, AppState.imageBase + 1000), bytes);
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_STREQ(AppState.fileTitle, "game.v64");
    EXPECT_NE(AppState.imageFile, kNoFile);
    EXPECT_NE(AppState.imageMapping, nullptr);
    EXPECT_STREQ(reason_, "");
    // Read-only all the way down: the mapping refuses writes rather than changing the file.
    EXPECT_EQ(fcntl(AppState.imageFile, F_GETFL) & O_ACCMODE, O_RDONLY);
}

TEST_F(ImageFileTest, FileTitleIsTheGivenNameOrThePathsLastComponent) {
    const std::string path = dir_.Write("cart.z", Pattern(16));
    const std::string longName(300, 'n');
    struct Case {
        const char* title;
        std::string expected;
    };
    // A null title and an empty one both fall back to the path's last component. The 300-character
    // title is cut to 255, which with the closing zero fills the 256 characters the dialog is
    // offered for a title.
    const Case cases[] = {
        {nullptr, "cart.z"},
        {"", "cart.z"},
        {"Shown Name.v64", "Shown Name.v64"},
        {longName.c_str(), std::string(255, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title == nullptr ? "null title" : c.title);
        ASSERT_TRUE(Load(path, c.title)) << reason_;
        EXPECT_EQ(std::string(AppState.fileTitle), c.expected);
    }
}

TEST_F(ImageFileTest, ReadOnlyFileLoads) {
    const std::vector<uint8_t> bytes = Pattern(64);
    const std::string path = dir_.Write("locked.v64", bytes, 0444);
    ASSERT_TRUE(Load(path)) << reason_;
    EXPECT_EQ(AppState.imageSize, 64u);
    EXPECT_EQ(LogicalByte(0), bytes[1]);
}

// The largest even size is 0x7FFFFFFE, so the last logical byte is at 0x7FFFFFFD and the last
// whole word four bytes before the end, at 0x7FFFFFFA. Reading both shows that the mapping reaches
// the end of the file.
TEST_F(ImageFileTest, LargestImageLoadsAndTheNextSizeIsRefused) {
    const std::string largest = dir_.Sparse("largest.v64", 0x7FFFFFFE);
    ASSERT_TRUE(Load(largest)) << reason_;
    EXPECT_EQ(AppState.imageSize, 0x7FFFFFFEu);
    EXPECT_EQ(LogicalByte(0x7FFFFFFD), 0);
    EXPECT_EQ(InstructionWord(0x7FFFFFFA), 0u);

    // 0x80000000 is one more than the limit named in the message, and negative as a signed 32-bit
    // number. 0x100000010 keeps just 0x10 in its low 32 bits, so a size cut to 32 bits before the
    // check would pass as a file of 16 bytes.
    for (off_t size : {off_t{0x80000000}, off_t{0x100000010}}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const std::string tooLarge = dir_.Sparse("too-large.v64", size);
        EXPECT_FALSE(Load(tooLarge));
        EXPECT_STREQ(reason_, "is 2 GiB or larger (the limit is 2147483647 bytes)");
        // The large image from the start of the test has to survive both refusals.
        EXPECT_EQ(AppState.imageSize, 0x7FFFFFFEu);
        EXPECT_STREQ(AppState.fileTitle, "largest.v64");
    }
}

// The largest size that loads is odd: its last byte has no partner and stays out of every page.
TEST_F(ImageFileTest, LargestOddImageShowsEveryByteButItsLast) {
    const std::string path = dir_.Sparse("odd.v64", 0x7FFFFFFF);
    {
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // The three bytes fill offsets 0x7FFFFFFC to 0x7FFFFFFE, the end of the file. 'B' and 'A'
        // are a pair and read as "AB"; '#' would need a partner at 0x7FFFFFFF, which is past the
        // end.
        const char tail[3] = {'B', 'A', '#'};
        ASSERT_EQ(pwrite(fd, tail, sizeof tail, 0x7FFFFFFC), 3);
        close(fd);
    }
    ASSERT_TRUE(Load(path)) << reason_;
    EXPECT_EQ(AppState.imageSize, 0x7FFFFFFFu);
    EXPECT_TRUE(HasLogicalByte(0x7FFFFFFD));
    EXPECT_FALSE(HasLogicalByte(0x7FFFFFFE));
    EXPECT_EQ(LogicalByte(0x7FFFFFFC), 'A');
    EXPECT_EQ(LogicalByte(0x7FFFFFFD), 'B');

    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    struct Case {
        uint32_t stride;
        // The logical image ends at 0x7FFFFFFE. A page of 24 memory rows of 16 bytes is 0x180
        // bytes, which puts its top at 0x7FFFFE7E; 24 text rows of 64 bytes are 0x600, which gives
        // 0x7FFFF9FE.
        int32_t top;       // the last full page, made even
        std::string start; // the last row's offset and its hexadecimal part, if any
        // A memory row spends 9 columns on the offset and its blank and 48 on the bytes, so its
        // characters start at 57 and the last is 15 further on. The 1 is the cell to the left of
        // where GridLineText's text begins. In the text view the same sum is 1 + 9 + 63 = 73.
        int lastCell;      // the column of the character of the last logical byte
    };
    const Case cases[] = {
        {kStrideMemory, 0x7FFFFE7E, "7FFFFFEE 00 00 00 00-00 00 00 00-00 00 00 00-00 00 41 42 ", 1 + 57 + 15},
        {kStrideText, 0x7FFFF9FE, "7FFFFFBE ", 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stride " << c.stride);
        AppState.rowStride = c.stride;
        AppState.topOffset = c.top;
        CharGrid grid;
        DeviceContext dc = MakeGridDC(&grid);
        if (c.stride == kStrideMemory)
            PaintMemoryView(&dc);
        else
            PaintTextView(&dc);
        EXPECT_EQ(GridLineText(grid, 25).substr(0, c.start.size()), c.start);
        EXPECT_EQ(grid.cells[25][c.lastCell - 1].ch, 'A');
        EXPECT_EQ(grid.cells[25][c.lastCell].ch, 'B');
        EXPECT_FALSE(grid.cells[25][c.lastCell + 1].drawn);
    }
}

TEST_F(ImageFileTest, RefusedFilesLeaveThePreviousImageAsItWas) {
    const std::string previous = dir_.Write("previous.v64", Pattern(512));
    ASSERT_TRUE(Load(previous)) << reason_;
    AppState.topOffset = 0x40;
    // A copy of the whole record, against which each refusal below is compared. The same image
    // stays loaded through all the rounds, so harm done by one refusal would show in the later
    // ones too.
    const AppStateRecord before = AppState;

    dir_.Write("empty.v64", {});
    mkdir(dir_.Path("folder").c_str(), 0755);
    // A plain read-only open of a pipe waits until some program opens it for writing. The load has
    // to refuse the pipe without that wait, or the test would hang.
    ASSERT_EQ(mkfifo(dir_.Path("pipe").c_str(), 0644), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    // The capitalised reasons are the system's own error texts. The others are worded to follow a
    // name, as in "Cannot load roms: is a directory". The last path treats a regular file as a
    // folder, which the system reports differently from a missing one.
    const Case cases[] = {
        {dir_.Path("missing.v64"), "No such file or directory"},
        {dir_.Path("missing/inner.v64"), "No such file or directory"},
        {dir_.Path("folder"), "is a directory"},
        {dir_.Path("empty.v64"), "is empty"},
        {dir_.Path("pipe"), "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {dir_.Path("previous.v64/x"), "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(Load(c.path));
        EXPECT_STREQ(reason_, c.reason);
        EXPECT_EQ(AppState.imageBase, before.imageBase);
        EXPECT_EQ(AppState.imageSize, before.imageSize);
        EXPECT_EQ(AppState.imageFile, before.imageFile);
        EXPECT_EQ(AppState.imageMapping, before.imageMapping);
        EXPECT_EQ(AppState.topOffset, 0x40);
        EXPECT_STREQ(AppState.fileTitle, "previous.v64");
        // Equal fields prove little, since ReleaseImage closes and unmaps without changing them.
        // The descriptor and a byte of the mapping are therefore tried as well.
        EXPECT_TRUE(DescriptorIsOpen(AppState.imageFile));
        EXPECT_EQ(LogicalByte(0), Pattern(512)[1]);
    }
    // A refused file is an ordinary outcome and must not be recorded as a failed call.
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

// Root reads every file, so a root run tries the load in a child that has given up root.
TEST_F(ImageFileTest, UnreadableFileIsRefusedWithTheSystemsReason) {
    const std::string path = dir_.Write("secret.v64", Pattern(32), 0000);
    // mkdtemp makes the folder with mode 0700. Once the child has given up root it could not get
    // through that folder, and "Permission denied" would then come from the folder and say nothing
    // about the file's own mode.
    ASSERT_EQ(chmod(dir_.Path("").c_str(), 0755), 0);
    // Giving up root cannot be undone, so it happens in a child process and the tests that follow
    // keep their rights.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group goes first: after setuid the process is no longer root and may not change its
        // group. A run that is not root skips both calls.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        char reason[64] = {};
        const bool loaded = LoadImageFile(path.c_str(), nullptr, reason, sizeof reason);
        // _exit ends the child on the spot. Returning from the test instead would run the rest of
        // the test program a second time and delete the folder the parent still uses.
        _exit(loaded ? 1 : strcmp(reason, "Permission denied") == 0 && AppState.imageBase == nullptr ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: loaded, 2: another reason, 3: could not give up root";
}

TEST_F(ImageFileTest, ReasonIsCutToItsBuffer) {
    // Room for seven characters and the closing zero, which is just "No such".
    char small[8];
    EXPECT_FALSE(LoadImageFile(dir_.Path("missing").c_str(), nullptr, small, sizeof small));
    EXPECT_STREQ(small, "No such");
}

TEST_F(ImageFileTest, AnotherLoadReleasesTheOldFileAndMapping) {
    const std::string first = dir_.Write("first.v64", Pattern(5000));
    const std::string second = dir_.Write("second.v64", {'B', 'A', 'D', 'C'});
    ASSERT_TRUE(Load(first)) << reason_;
    const int oldFile = AppState.imageFile;
    const uint8_t* oldBase = AppState.imageBase;
    AppState.topOffset = 0x100;

    ASSERT_TRUE(Load(second)) << reason_;
    // This also depends on the new file being opened before the old one is closed. In the other
    // order the new file could get the old number, and the check would find it open. The same goes
    // for the old address and the new mapping.
    EXPECT_FALSE(DescriptorIsOpen(oldFile));
    EXPECT_FALSE(PageIsMapped(oldBase));
    EXPECT_EQ(AppState.imageSize, 4u);
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(LogicalByte(0), 'A');
    EXPECT_STREQ(AppState.fileTitle, "second.v64");

    // The same file again: opened anew, back at the first page.
    const int secondFile = AppState.imageFile;
    AppState.topOffset = 2;
    ASSERT_TRUE(Load(second)) << reason_;
    // The numbers differ because the first descriptor is still open while the file is opened
    // again.
    EXPECT_NE(AppState.imageFile, secondFile);
    EXPECT_FALSE(DescriptorIsOpen(secondFile));
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(LogicalByte(3), 'D');
}

TEST_F(ImageFileTest, ReleaseClosesTheFileAndUnmapsWithoutClearingTheFields) {
    ASSERT_TRUE(Load(dir_.Write("game.v64", Pattern(100)))) << reason_;
    const int file = AppState.imageFile;
    const uint8_t* base = AppState.imageBase;
    ReleaseImage();
    EXPECT_FALSE(DescriptorIsOpen(file));
    EXPECT_FALSE(PageIsMapped(base));
    EXPECT_EQ(AppState.imageBase, base);
    EXPECT_EQ(AppState.imageFile, file);
    EXPECT_EQ(AppState.imageSize, 100u);
    EXPECT_EQ(FirstFailedCall(), nullptr);
    // The fields still hold the released address and descriptor; without this reset TearDown would
    // release the same image twice.
    ResetAppState();
}

// What the mapping holds for the file: its address range and the access shown for it.
std::string MappingAccess(const uint8_t* base) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const uintptr_t address = reinterpret_cast<uintptr_t>(base);
    while (std::getline(maps, line)) {
        uintptr_t from = 0, to = 0;
        char access[8] = {};
        // A line starts like "7f10a000-7f10c000 r--s". The end address is exclusive, so an address
        // equal to `to` belongs to another range. The 7 in the format leaves room in `access` for
        // the closing zero. If no range holds the address, the result is an empty string.
        if (sscanf(line.c_str(), "%lx-%lx %7s", &from, &to, access) == 3 && from <= address && address < to)
            return access;
    }
    return "";
}

// The image is the file's own pages, shared with it and never writable: a change another program
// makes to the file shows at the next read, and nothing is copied out of it.
TEST_F(ImageFileTest, ImageIsTheFilesOwnPagesReadOnlyAndShared) {
    const std::vector<uint8_t> bytes = Pattern(8192);
    const std::string path = dir_.Write("shared.v64", bytes);
    ASSERT_TRUE(Load(path)) << reason_;
    EXPECT_EQ(MappingAccess(AppState.imageBase), "r--s");
    EXPECT_EQ(MappingAccess(AppState.imageBase + 8191), "r--s");

    const int writer = open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    // Written as 'Y', 'X' so that the swapped pair reads "XY". A load that had copied the file
    // into memory would still give the old pattern at 0x1010.
    const char pair[2] = {'Y', 'X'};
    ASSERT_EQ(pwrite(writer, pair, sizeof pair, 0x1010), 2);
    close(writer);
    EXPECT_EQ(LogicalByte(0x1010), 'X');
    EXPECT_EQ(LogicalByte(0x1011), 'Y');

    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    AppState.rowStride = kStrideMemory;
    CharGrid grid;
    DeviceContext dc = MakeGridDC(&grid);
    PaintMemoryRow(&dc, AppImage(), AppPage(), 2, 0x1010);
    // 58 and 59 are the hexadecimal codes of 'X' and 'Y'. The characters of the row begin at
    // column 57, after the offset and the sixteen bytes.
    EXPECT_EQ(GridLineText(grid, 2).substr(0, 15), "00001010 58 59 ");
    EXPECT_EQ(GridLineText(grid, 2).substr(57, 2), "XY");
}

TEST_F(ImageFileTest, NothingWritesTheFile) {
    // Three bytes more than 4096 make an odd size, so there are 4098 logical bytes and one without
    // a partner.
    const std::vector<uint8_t> bytes = Pattern(4096 + 3);
    const std::string path = dir_.Write("keep.v64", bytes);
    // Both times are moved far into the past, so that a write, which sets the modification time to
    // the present, could not leave it unchanged.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    ASSERT_TRUE(Load(path)) << reason_;
    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    CharGrid grid;
    DeviceContext dc = MakeGridDC(&grid);
    // The last top leaves a page that is not full: from 0xF80 to the logical end at 0x1002 there
    // are 130 bytes, so the painting also runs up against the end of the image.
    for (int32_t top : {0, 0x800, 0xF80}) {
        AppState.topOffset = top;
        PaintMemoryView(&dc);
        PaintTextView(&dc);
    }
    char info[512];
    FormatFileInfo(info, sizeof info);
    ReleaseImage();
    ResetAppState();

    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_size, before.st_size);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, bytes);
}

// ---- The Load command ----------------------------------------------------------------------

intptr_t PlainWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Messages get the default handling and nothing else, so changes to the window and to AppState
    // come from the calls a test makes.
    return DefWindowProcA(window, message, wParam, lParam);
}

class OpenImageTest : public ImageFileTest {
  protected:
    // The base SetUp comes first, so that its reset of the grid program does not hit the window
    // made here. The pump at the end handles the first paint; the window is then valid, and a
    // later `invalid` is the work of the load under test.
    void SetUp() override {
        ImageFileTest::SetUp();
        WindowClass windowClass;
        windowClass.windowProc = PlainWindowProc;
        windowClass.className = "OpenImageTestClass";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        window_ = CreateWindowExA("OpenImageTestClass", kStartTitle, 32, 32, 616, 464, nullptr);
        ASSERT_NE(window_, nullptr);
        AppState.mainWindow = window_;
        ShowWindow(window_, SW_SHOWDEFAULT);
        ASSERT_TRUE(PumpUntilIdle(window_, nullptr));
        ASSERT_FALSE(WindowState(window_).invalid);
    }
    static constexpr const char* kStartTitle = "Quorlan 64 - The Nintendo 64 Hackers Tool";
    Window* window_ = nullptr;
};

TEST_F(OpenImageTest, DialogIsAskedForAnyFileThatExists) {
    // A null answer stands for Cancel, which is enough to record what the dialog was asked.
    SetOpenFileAnswer(nullptr);
    OpenImage(window_);
    ASSERT_EQ(OpenFileCalls().size(), 1u);
    const GridOpenFileCall& call = OpenFileCalls()[0];
    EXPECT_EQ(call.owner, window_);
    const char kFilter[] = "N64 images\0*.v64;*.z64;*.n64;*.rom;*.bin\0All Files\0*.*";
    // The filter holds zeros between its names and patterns, so the string is built with an
    // explicit length; built from the pointer alone it would stop after "N64 images". The 1 taken
    // off is the literal's own closing zero.
    EXPECT_EQ(call.filter, std::string(kFilter, sizeof kFilter - 1));
    EXPECT_EQ(call.filterIndex, 1u);
    EXPECT_EQ(call.maxFile, static_cast<uint32_t>(PATH_MAX)) << "any path the system can open";
    EXPECT_TRUE(call.hadFileTitle);
    EXPECT_EQ(call.maxFileTitle, 256u);
    EXPECT_EQ(call.title, "Load Doctor V64 File");
    EXPECT_EQ(call.flags, 0x1800u);
    EXPECT_FALSE(call.hadInitialDir) << "nothing loaded yet: the platform's own folder";
}

TEST_F(OpenImageTest, ChosenFileIsShownFromItsFirstPageUnderItsName) {
    const std::string path = dir_.Write("game.bin", Pattern(2048));
    // The page, mode and stride all start away from a fresh state, to show that a load goes back
    // to the first page but keeps the view chosen.
    AppState.topOffset = 0x300;
    AppState.viewMode = kViewText;
    AppState.rowStride = kStrideText;
    SetOpenFileAnswer(path.c_str());
    OpenImage(window_);
    EXPECT_EQ(WindowTitle(window_), "Quorlan 64 - game.bin");
    EXPECT_STREQ(AppState.fileTitle, "game.bin");
    EXPECT_EQ(AppState.imageSize, 2048u);
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(AppState.viewMode, kViewText);
    EXPECT_EQ(AppState.rowStride, kStrideText);
    EXPECT_TRUE(WindowState(window_).invalid);
    EXPECT_TRUE(WindowState(window_).eraseOnPaint);
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

// The dialog's buffers take a name of 255 characters, and the title shows all of it.
TEST_F(OpenImageTest, LongestNameIsShownWholeInTheTitle) {
    const std::string name(255, 'n');
    dir_.Write(name, Pattern(64));
    // The answer is a bare name, so the test has to work from inside the temporary folder. An open
    // descriptor on the old folder leads back there.
    const int here = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(here, 0);
    ASSERT_EQ(chdir(dir_.Path("").c_str()), 0);
    SetOpenFileAnswer(name.c_str());
    OpenImage(window_);
    // The way back comes before the checks, so that a failing one cannot leave later tests in a
    // folder that is about to be deleted.
    const bool returned = fchdir(here) == 0;
    close(here);
    ASSERT_TRUE(returned);
    EXPECT_STREQ(AppState.fileTitle, name.c_str());
    EXPECT_EQ(WindowTitle(window_), "Quorlan 64 - " + name);
    EXPECT_EQ(AppState.imageSize, 64u);
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(OpenImageTest, CancelAndRefusedFilesChangeNothing) {
    const std::string kept = dir_.Write("kept.v64", Pattern(4096));
    SetOpenFileAnswer(kept.c_str());
    OpenImage(window_);
    ASSERT_TRUE(PumpUntilIdle(window_, nullptr));
    AppState.topOffset = 0x180;
    const uint8_t* base = AppState.imageBase;

    dir_.Write("empty.v64", {});
    mkdir(dir_.Path("roms").c_str(), 0755);
    struct Case {
        std::string answer;  // empty: Cancel
        std::string message; // empty: no box
    };
    const Case cases[] = {
        {"", ""},
        {dir_.Path("gone.v64"), "Cannot load gone.v64: No such file or directory"},
        {dir_.Path("empty.v64"), "Cannot load empty.v64: is empty"},
        {dir_.Path("roms"), "Cannot load roms: is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.empty() ? "Cancel" : c.answer);
        // The boxes pile up over the rounds, so each round compares with the count at its own
        // start.
        const size_t boxes = MessageBoxes().size();
        SetOpenFileAnswer(c.answer.empty() ? nullptr : c.answer.c_str());
        OpenImage(window_);
        EXPECT_EQ(WindowTitle(window_), "Quorlan 64 - kept.v64");
        EXPECT_STREQ(AppState.fileTitle, "kept.v64");
        EXPECT_EQ(AppState.imageBase, base);
        EXPECT_EQ(AppState.topOffset, 0x180);
        // The pump before the loop left the window valid, and a refusal changes nothing that would
        // need painting.
        EXPECT_FALSE(WindowState(window_).invalid);
        if (c.message.empty()) {
            EXPECT_EQ(MessageBoxes().size(), boxes);
        } else {
            ASSERT_EQ(MessageBoxes().size(), boxes + 1);
            const GridMessageBox& box = MessageBoxes().back();
            EXPECT_EQ(box.owner, window_);
            EXPECT_EQ(box.text, c.message);
            EXPECT_EQ(box.caption, "Load Doctor V64 File");
            EXPECT_EQ(box.style, MB_OK | MB_ICONINFORMATION);
        }
    }
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

// The path of `length` bytes to a file named `name` in folders under `root`, the folders made.
std::string DeepPath(const std::string& root, size_t length, const std::string& name) {
    std::string path = root;
    while (path.size() + 1 + name.size() < length) {
        // `left` is what the folders still have to fill, slashes included. With 268 left the first
        // folder takes 200 and its slash, and 67 remain for a slash and 66. With 202 left a folder
        // of 200 would leave one byte, a slash without a name, so it takes 199 and leaves two.
        const size_t left = length - path.size() - 1 - name.size();
        // Each folder is "/" and a name of up to 200 bytes; the last one takes what is left.
        const size_t folder = left <= 201 ? left - 1 : std::min<size_t>(200, left - 3);
        path += "/" + std::string(folder, 'd');
        // The cases build under one root and can share their first folders, so a folder that is
        // already there is accepted.
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) ADD_FAILURE() << "mkdir: " << strerror(errno);
    }
    return path + "/" + name;
}

// The dialog's buffer holds any path the system can open, up to PATH_MAX bytes with the zero. A
// path longer still, or a name longer than the title holds, is refused with the Load message and
// the image shown stays; the title names the file as far as it goes.
TEST_F(OpenImageTest, APathUpToTheSystemsLimitLoadsAndALongerChoiceIsRefusedAloud) {
    const std::string kept = dir_.Write("kept.v64", Pattern(4096));
    SetOpenFileAnswer(kept.c_str());
    OpenImage(window_);
    ASSERT_TRUE(PumpUntilIdle(window_, nullptr));
    const std::string root = dir_.Path("deep");
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    struct Case {
        std::string path;
        bool exists;
        std::string message; // empty: it loads
    };
    // PATH_MAX counts the closing zero, so PATH_MAX - 1 bytes is the longest path that loads and
    // one more is refused. The last path is far shorter, but its name of 300 characters is too
    // long for one component, and the message shows 255 of them.
    const Case cases[] = {
        {DeepPath(root, 300, "a.v64"), true, ""},
        {DeepPath(root, PATH_MAX - 1, "b.v64"), true, ""},
        {DeepPath(root, PATH_MAX, "c.v64"), false, "Cannot load c.v64: File name too long"},
        {dir_.Path(std::string(300, 'x')), false,
         "Cannot load " + std::string(255, 'x') + ": File name too long"},
    };
    ASSERT_EQ(cases[0].path.size(), 300u);
    ASSERT_EQ(cases[1].path.size(), static_cast<size_t>(PATH_MAX - 1));
    ASSERT_EQ(cases[2].path.size(), static_cast<size_t>(PATH_MAX));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a path of " << c.path.size() << " bytes");
        if (c.exists) {
            // The stream is a temporary and closes at the end of the statement, so both bytes are
            // in the file before the load maps it.
            std::ofstream(c.path, std::ios::binary) << "BA";
            ASSERT_EQ(access(c.path.c_str(), R_OK), 0) << strerror(errno);
        }
        // Copied, because the load may overwrite the buffer. After a refusal the title must still
        // be this one.
        const std::string previousTitle = AppState.fileTitle;
        const size_t boxes = MessageBoxes().size();
        SetOpenFileAnswer(c.path.c_str());
        OpenImage(window_);
        const std::string name = c.path.substr(c.path.rfind('/') + 1);
        if (c.message.empty()) {
            EXPECT_EQ(MessageBoxes().size(), boxes);
            EXPECT_EQ(AppState.fileTitle, name);
            EXPECT_EQ(WindowTitle(window_), "Quorlan 64 - " + name);
            EXPECT_EQ(AppState.imageSize, 2u);
        } else {
            ASSERT_EQ(MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(MessageBoxes().back().text, c.message);
            EXPECT_EQ(MessageBoxes().back().caption, "Load Doctor V64 File");
            EXPECT_EQ(AppState.fileTitle, previousTitle);
            EXPECT_EQ(WindowTitle(window_), "Quorlan 64 - " + previousTitle);
        }
        ASSERT_TRUE(PumpUntilIdle(window_, nullptr));
    }
}

// The title shows a name's control bytes and DEL as '.', as the dump prints them, so none reaches
// the window system; every other byte, and a UTF-8 name, as it is. The name itself is kept.
TEST_F(OpenImageTest, TheTitleShowsANamesControlBytesAsDots) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // Tab, carriage return, newline, escape and DEL each become one dot, so the shown name keeps
    // its length. The bytes of UTF-8 characters are 0x80 or more, which is negative in a signed
    // char; a plain comparison with 0x20 would turn them into dots too.
    const Case cases[] = {
        {"e\x1B[2Jx\nnl.v64", "e.[2Jx.nl.v64"},
        {"\x01tab\there\r\x1F\x7F.v64", ".tab.here....v64"},
        {"jeu \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE.z64",
         "jeu \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE.z64"},
        {"~plain (1) [EU].v64", "~plain (1) [EU].v64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string path = dir_.Write(c.name, Pattern(64));
        OpenImageFile(window_, path.c_str(), nullptr);
        EXPECT_TRUE(MessageBoxes().empty());
        EXPECT_EQ(AppState.fileTitle, c.name);
        EXPECT_EQ(WindowTitle(window_), "Quorlan 64 - " + c.shown);
    }
}

// A name longer than a file can have, as a command line or a drop can give it, is shortened in the
// Load message so that the message still says why it was refused.
TEST_F(OpenImageTest, TheLoadMessageForANameTooLongForItKeepsTheReason) {
    // 4 + 592 + 4 makes 600 characters. The marked ends show that the shortening takes the middle
    // out: the checks look for "HEAD" at the start, "TAIL" before the reason and "..." between
    // n's.
    const std::string name = "HEAD" + std::string(600 - 8, 'n') + "TAIL";
    OpenImageFile(window_, dir_.Path(name).c_str(), nullptr);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    const std::string text = MessageBoxes().back().text;
    EXPECT_EQ(text.rfind("Cannot load HEADn", 0), 0u) << text;
    const std::string end = "nTAIL: File name too long";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_NE(text.find("n...n"), std::string::npos);
    EXPECT_LT(text.size(), 512u);
    EXPECT_EQ(MessageBoxes().back().caption, "Load Doctor V64 File");
    EXPECT_EQ(WindowTitle(window_), kStartTitle);
}

TEST_F(OpenImageTest, FailedWindowCallsPostTheQuitAndTheLoadGoesOn) {
    const std::string path = dir_.Write("game.v64", Pattern(64));
    for (const char* operation : {"InvalidateRect", "SetWindowTextA"}) {
        SCOPED_TRACE(operation);
        // Without this the second round would still see the first round's failure, since
        // FirstFailedCall keeps the earliest one.
        ForgetFailures();
        FailCalls(operation);
        SetOpenFileAnswer(path.c_str());
        OpenImage(window_);
        ASSERT_NE(FirstFailedCall(), nullptr);
        EXPECT_STREQ(FirstFailedCall(), operation);
        EXPECT_NE(AppState.imageBase, nullptr);
        EXPECT_STREQ(AppState.fileTitle, "game.v64");
        // The step after the failed one still ran.
        EXPECT_EQ(WindowState(window_).invalid, strcmp(operation, "SetWindowTextA") == 0);
        if (strcmp(operation, "InvalidateRect") == 0) {
            EXPECT_EQ(WindowTitle(window_), "Quorlan 64 - game.v64");
        }
    }
    EXPECT_EQ(WindowTitle(window_), "Quorlan 64 - game.v64"); // set in the first round
    // A false result means the pump met the quit message that the failed calls posted.
    EXPECT_FALSE(PumpUntilIdle(window_, nullptr));
    EXPECT_EQ(LastQuitCode(), 0);
}

} // namespace
