// quorlan64-dump --view=graphics --png as a process: the PNG read back with libpng against the
// view's own texel rows, the page and --all, the refusals that write nothing, and the staged write.
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <dirent.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"
#include "platform/common/file_map.h"
#include "png_reading.h"
#include "views/graphics.h"
#include "views/texture_png.h"

namespace {

// The names in a folder, but "." and "..".
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

std::string RandomCartridge(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// The rows the view's decoder gives for the cartridge's bytes from top, as the PNG should hold them.
std::vector<uint8_t> ExpectedRows(const std::string& cartridge, const Page& page, uint32_t top,
                                  uint32_t rows) {
    Image image;
    image.bytes = reinterpret_cast<const uint8_t*>(cartridge.data());
    image.size = uint32_t(cartridge.size());
    image.order = ByteOrder::Z64;
    TexelPalette palette;
    ReadTexelPalette(image, page, &palette);
    std::vector<uint8_t> out;
    std::vector<Texel> row(page.textureWidth);
    const uint32_t rowBytes = TextureRowBytes(page.texelFormat, page.textureWidth);
    for (uint32_t y = 0; y < rows; ++y) {
        DecodeTextureRow(image, page, palette, top + y * rowBytes, row.data());
        for (const Texel& t : row)
            out.insert(out.end(), {t.r, t.g, t.b, t.a});
    }
    return out;
}

class DumpPicture : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string cartridge = RandomCartridge(100003, 21);
    std::string image = dir.File("game.v64");
    void SetUp() override { WriteImage(image, cartridge); }
};

TEST_F(DumpPicture, APageIsTheWindowsRowsAtItsZoomAndAWholeImageEveryRowToTheEnd) {
    struct Case {
        std::vector<std::string> args;
        TexelFormat format;
        uint32_t width;
        bool palette;
        uint32_t paletteOffset;
        uint32_t top;    // where the rows start: the offset, or the page the clamp puts there
        uint32_t height; // the rows written
    };
    const uint32_t size = 100002; // the whole half-words of the V64 file
    // clang-format off
    const Case cases[] = {
        {{},                                                   TexelFormat::Rgba16, 32,  false, 0,     0,                    48},
        {{"--offset=1001"},                                    TexelFormat::Rgba16, 32,  false, 0,     0x1001,               48},
        {{"--format=rgba32", "--width=100", "--offset=20"},    TexelFormat::Rgba32, 100, false, 0,     0x20,                 384 / 5},
        {{"--format=ia4", "--width=592"},                      TexelFormat::Ia4,    592, false, 0,     0,                    384},
        {{"--format=ci8", "--width=64", "--palette=3000"},     TexelFormat::Ci8,    64,  true,  0x3000, 0,                   48},
        {{"--format=ci4", "--width=16", "--palette=none"},     TexelFormat::Ci4,    16,  false, 0,     0,                    48},
        // past the last page: the page the window shows there, which ends with the image
        {{"--format=i8", "--width=100", "--offset=FFFFF"},     TexelFormat::I8,     100, false, 0,     size - 100 * 76,      76},
        {{"--format=i8", "--width=300", "--offset=FFFFF"},     TexelFormat::I8,     300, false, 0,     0,                    384},
        {{"--all", "--format=ia16", "--width=320"},            TexelFormat::Ia16,   320, false, 0,     0,                    (size + 639) / 640},
        {{"--all", "--format=i4", "--width=2", "--offset=186A0"}, TexelFormat::I4,  2,   false, 0,     0x186A0,              2},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args)
            trace += a + " ";
        SCOPED_TRACE(trace);
        const std::string out = dir.File("out.png");
        std::vector<std::string> args = {"--view=graphics", "--png=" + out, image};
        args.insert(args.begin() + 1, c.args.begin(), c.args.end());
        const DumpRun run = RunDump(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        const Picture picture = ReadPng(out);
        ASSERT_TRUE(picture.read);
        EXPECT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        Page page;
        page.viewMode = kViewGraphics;
        page.texelFormat = c.format;
        page.textureWidth = c.width;
        page.hasPalette = c.palette;
        page.paletteOffset = c.paletteOffset;
        const std::vector<uint8_t> expected = ExpectedRows(cartridge.substr(0, size), page, c.top, c.height);
        EXPECT_TRUE(picture.rgba == expected);
        unlink(out.c_str());
    }
}

TEST_F(DumpPicture, TheLastRowOfAWholeImageIsFilledOutWithTransparentBlack) {
    const std::string out = dir.File("all.png");
    // 100002 bytes of rgba16 at width 8: 16 bytes a row, the last row holding 1 of its 8 texels.
    const DumpRun run = RunDump({"--view=graphics", "--all", "--width=8", "--png=" + out, image});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture picture = ReadPng(out);
    ASSERT_TRUE(picture.read);
    ASSERT_EQ(picture.height, 100002u / 16 + 1);
    const uint8_t* last = picture.rgba.data() + size_t(picture.height - 1) * 8 * 4;
    // The first texel is the image's last two bytes.
    const uint32_t value = uint32_t(uint8_t(cartridge[100000])) << 8 | uint8_t(cartridge[100001]);
    const Texel t = Rgba16Texel(value);
    EXPECT_EQ(std::vector<uint8_t>(last, last + 4), (std::vector<uint8_t>{t.r, t.g, t.b, t.a}));
    EXPECT_EQ(std::vector<uint8_t>(last + 4, last + 32), std::vector<uint8_t>(28, 0));
}

TEST_F(DumpPicture, RefusalsExitWith2AndWriteNothing) {
    const std::string out = dir.File("out.png");
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // clang-format off
    const Case cases[] = {
        {{"--view=graphics", image},                                 "--view=graphics: needs --png=OUT (a picture is written, not printed)"},
        {{"--view=graphics", "--format=rgba64", "--png=" + out, image}, "--format=rgba64: expected rgba16, rgba32, ia16, ia8, ia4, i8, i4, ci8 or ci4"},
        {{"--view=graphics", "--format=", "--png=" + out, image},    "--format=: expected rgba16, rgba32, ia16, ia8, ia4, i8, i4, ci8 or ci4"},
        {{"--view=graphics", "--width=0", "--png=" + out, image},    "--width=0: the width is 0 texels (--format=rgba16)"},
        {{"--view=graphics", "--width=593", "--png=" + out, image},  "--width=593: the width is more than 592 texels (--format=rgba16)"},
        {{"--view=graphics", "--width=0x20", "--png=" + out, image}, "--width=0x20: expected --width=TEXELS, 1 to 592"},
        {{"--view=graphics", "--width=", "--png=" + out, image},     "--width=: expected --width=TEXELS, 1 to 592"},
        {{"--view=graphics", "--format=ci4", "--width=31", "--png=" + out, image}, "--width=31: a 4-bit format takes an even width (--format=ci4)"},
        {{"--view=graphics", "--format=ia4", "--png=" + out, "--width=9", image}, "--width=9: a 4-bit format takes an even width (--format=ia4)"},
        {{"--view=graphics", "--palette=", "--png=" + out, image},   "--palette=: expected --palette=HEX or none"},
        {{"--view=graphics", "--png=", image},                       "--png=: expected --png=FILE"},
        {{"--view=graphics", "--raw", "--png=" + out, image},        "--raw: cannot be used with --view=graphics"},
        {{"--view=graphics", "--find=00", "--png=" + out, image},    "--png: cannot be used with --find"},
        {{"--view=graphics", "--find=00", image},                    "--view=graphics: only for a picture, with --png"},
        {{"--png=" + out, image},                                    "--png: only with --view=graphics"},
        {{"--view=memory", "--width=16", image},                     "--width: only with --view=graphics"},
        {{"--format=i4", image},                                     "--format: only with --view=graphics"},
        {{"--palette=100", image},                                   "--palette: only with --view=graphics"},
        {{"--view=graphics", "--base=80000000", "--png=" + out, image}, "--base: only with the Program view"},
        {{"--view=graphics", "--all", "--offset=186A2", "--png=" + out, image},
         out + ": no texel row from offset 000186A2: the image ends at 000186A2"},
        {{"--view=graphics", "--png=/proc/self/picture.png", image},
         "/proc/self/picture.png: is in /proc, where no copy can be written"},
        {{"--view=graphics", "--png=" + dir.File("no/such/folder.png"), image},
         dir.File("no/such/folder.png") + ": No such file or directory"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const DumpRun run = RunDump(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quorlan64-dump: " + c.error + "\n");
        EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"game.v64"});
    }
}

TEST_F(DumpPicture, AnExistingFileIsKeptWithoutForceAndReplacedWholeWithIt) {
    const std::string out = dir.File("out.png");
    WriteFileBytes(out, "an older picture");
    chmod(out.c_str(), 0600);
    DumpRun run = RunDump({"--view=graphics", "--png=" + out, image});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "quorlan64-dump: " + out + ": already exists\n");
    EXPECT_EQ(ReadFileBytes(out), "an older picture");

    run = RunDump({"--view=graphics", "--force", "--png=" + out, image});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadPng(out).read);
    struct stat status;
    ASSERT_EQ(stat(out.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Nothing left beside it: the staged file was renamed onto OUT.
    std::vector<std::string> names = Entries(dir.path);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"game.v64", "out.png"}));

    // The image itself, by any name, is never written, force or not.
    const std::string link = dir.File("link.v64");
    ASSERT_EQ(symlink(image.c_str(), link.c_str()), 0);
    for (const std::string& target : {image, link}) {
        SCOPED_TRACE(target);
        run = RunDump({"--view=graphics", "--force", "--png=" + target, image});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "quorlan64-dump: " + target + ": is the input file\n");
        EXPECT_EQ(ReadFileBytes(image), StoredAs(cartridge, "v64"));
    }
}

TEST_F(DumpPicture, AFolderThatTakesNoFileLeavesNothingBehind) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    const std::string folder = dir.File("locked");
    ASSERT_EQ(mkdir(folder.c_str(), 0500), 0);
    const DumpRun run = RunDump({"--view=graphics", "--png=" + folder + "/out.png", image});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "quorlan64-dump: " + folder + "/out.png: Permission denied\n");
    EXPECT_TRUE(Entries(folder).empty());
    chmod(folder.c_str(), 0700);
}

// A write cut off by the file size limit ends the dump by SIGXFSZ, with the staged file removed and
// the picture there before kept as it was.
TEST_F(DumpPicture, AWriteCutOffLeavesTheOldPictureAndNoStagedFile) {
    const std::string out = dir.File("out.png");
    WriteFileBytes(out, "an older picture");
    const std::string command = "ulimit -f 8 && exec '" + std::string(Q64_DUMP_PATH) +
                                "' --view=graphics --all --format=rgba32 --width=64 --force --png='" + out +
                                "' '" + image + "' 2> /dev/null";
    const int status = system(("bash -c \"" + command + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // bash reports a child ended by a signal as 128 and the signal's number.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGXFSZ);
    EXPECT_EQ(ReadFileBytes(out), "an older picture");
    std::vector<std::string> names = Entries(dir.path);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"game.v64", "out.png"}));
}

} // namespace

namespace {

// The picture's rows are read from the file, not through its mapping: a file cut short after it was
// mapped writes its picture with the lost rows as past the end, where a read of the mapping would
// have faulted with no guard to recover it (the staged file holds the fault signals meanwhile).
TEST(TexturePng, AFileCutShortUnderItsMappingGivesItsPictureWithoutAFault) {
    ScratchDir dir;
    const std::string cartridge = RandomCartridge(3 * 65536, 5);
    const std::string path = dir.File("cut.z64");
    WriteFileBytes(path, cartridge);
    FileHandle file = kNoFile;
    FileMapping mapping;
    char reason[256];
    ASSERT_TRUE(MapFileReadOnly(path.c_str(), &file, &mapping, reason, sizeof reason)) << reason;
    Image image;
    image.bytes = mapping.bytes;
    image.size = uint32_t(mapping.length);
    image.order = ByteOrder::Z64;
    image.file = file;
    image.mapped = mapping.length;
    ASSERT_EQ(truncate(path.c_str(), 65536 + 100), 0);
    Page page;
    page.viewMode = kViewGraphics;
    page.texelFormat = TexelFormat::Rgba32;
    page.textureWidth = 256; // a row of 1024 bytes
    const std::string out = dir.File("cut.png");
    char why[4096];
    ASSERT_TRUE(WriteTexturePng(image, page, true, "cut.z64", out.c_str(), false, why, sizeof why)) << why;
    const Picture picture = ReadPng(out);
    ASSERT_TRUE(picture.read);
    ASSERT_EQ(picture.height, 3u * 64);
    // What the file still holds is the picture's, whole texels only; the rest is (0, 0, 0, 0).
    const std::vector<uint8_t> expected = ExpectedRows(cartridge.substr(0, 65536 + 100), page, 0, 3 * 64);
    EXPECT_TRUE(picture.rgba == expected);
    UnmapFileMapping(&mapping);
    CloseFileHandle(file);
}

} // namespace
