// quorlan64-dump's compressed blocks and fixed checksums as a process: --scan's lines and JSON over
// files of every order, the file built to be slow, --extract and --fix-checksum written as --convert
// writes, and the names read as Shift_JIS.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"
#include "tests/block_packer.h"
#include "tests/crc_forcing.h"

namespace {

const std::string kPrefix = "quorlan64-dump: ";
// These strings do double duty: they are passed as --byte-order values, and Write uses them both
// as the file's extension and as the order it stores the bytes in.
const char* const kOrders[] = {"v64", "z64", "n64"};

// Cartridges are built as std::string while the packer works in uint8_t vectors. The copy is byte
// for byte, so zero bytes survive.
std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Gives one literal code for each character before the terminating NUL, so the text cannot hold a
// zero byte. "MIO0 block" becomes 10 codes that unpack to 10 bytes.
std::vector<BlockCode> Literals(const char* text) {
    std::vector<BlockCode> codes;
    for (const char* p = text; *p != '\0'; ++p)
        codes.push_back(Literal(uint8_t(*p)));
    return codes;
}

// Looks for the mark ".incomplete-" anywhere in a name, because the rest of a temporary file's
// name varies. Only the folder itself is read, not its subfolders.
std::vector<std::string> IncompleteFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".incomplete-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// A block as the tests describe it: where it starts in the image and the codes it is packed from.
// The packed bytes and the unpacked length are both derived from codes, so expectations cannot
// drift from the input.
struct Placed {
    uint32_t offset;
    BlockKind kind;
    std::vector<BlockCode> codes;
};

// Cartridge bytes of filler that holds no magic, with the blocks packed at their offsets.
std::string CartridgeWith(const std::vector<Placed>& blocks, size_t size) {
    // The fill byte 0xEE appears in no magic, so the only blocks a scan can find are those placed
    // below.
    std::string cartridge(size, '\xEE');
    cartridge.replace(0, 4, "\x80\x37\x12\x40", 4);
    // As many bytes are replaced as the packed block holds, so the image keeps its size only while
    // each block fits before the end. One that ran past it would make the string grow. Blocks must
    // not overlap, since a later one overwrites an earlier one.
    for (const Placed& b : blocks)
        cartridge.replace(b.offset, PackBlock(b.kind, b.codes).bytes.size(),
                          AsText(PackBlock(b.kind, b.codes).bytes));
    return cartridge;
}

class DumpBlocks : public ::testing::Test {
  protected:
    ScratchDir dir;

    // Takes the cartridge in z64 order and stores it in the order given. The path depends only on
    // name and order, so a second call with the same two replaces the first file; tests that need
    // two inputs at once pass different names.
    std::string Write(const std::string& cartridge, const std::string& order,
                      const std::string& name = "cart") {
        const std::string path = dir.File(name + "." + order);
        WriteFileBytes(path, StoredAs(cartridge, order));
        return path;
    }
};

// ---- --scan ----------------------------------------------------------------------------------

const std::vector<Placed> kThree = {
    {0x1001, BlockKind::Mio0, Literals("MIO0 block") + std::vector<BlockCode>{Back(5, 18)}},
    {0x2222, BlockKind::Yay0, Literals("Yay0 block") + std::vector<BlockCode>{Back(10, 100)}},
    {0x3003, BlockKind::Yaz0, Literals("Yaz0 block") + std::vector<BlockCode>{Back(1, 273), Back(7, 3)}},
};

// Builds the text --scan should print, in the order the blocks are given, so callers must list
// them by ascending offset as kThree does. The unpacked figure is the sum of what the codes
// produce: for the Yaz0 block 10 literals, 273 and 3 make 286.
std::string ScanLines(const std::vector<Placed>& blocks, const std::string& prefix = "") {
    std::string lines;
    for (const Placed& b : blocks) {
        char line[96];
        snprintf(line, sizeof line, "%.8X  %s  packed %u  unpacked %u\n", b.offset, BlockKindName(b.kind),
                 unsigned(PackBlock(b.kind, b.codes).bytes.size()), ProducedLength(b.codes));
        // The prefix is joined outside the fixed buffer, so a long path cannot be cut off by
        // snprintf.
        lines += prefix + line;
    }
    return lines;
}

// One cartridge stored in three orders must give the same text: the offsets count bytes of the
// image in z64 order, not bytes as they lie in the file. The odd offsets 1001 and 3003 would show
// a mix-up of the two.
TEST_F(DumpBlocks, ScanListsEachBlockOnALineInEveryOrder) {
    const std::string cartridge = CartridgeWith(kThree, 0x4000);
    for (const char* order : kOrders) {
        SCOPED_TRACE(order);
        const DumpRun run =
            RunDump({"--scan", std::string("--byte-order=") + order, Write(cartridge, order)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, ScanLines(kThree));
    }
    // auto reads each file's own order.
    const DumpRun automatic = RunDump({"--scan", "--byte-order=auto", Write(cartridge, "n64")});
    EXPECT_EQ(automatic.out, ScanLines(kThree));
    // The expected lines, written out once: 00001001 is odd, a block starts at any byte.
    EXPECT_EQ(ScanLines(kThree), "00001001  MIO0  packed 32  unpacked 28\n"
                                 "00002222  Yay0  packed 33  unpacked 110\n"
                                 "00003003  Yaz0  packed 33  unpacked 286\n");
}

// With several files each line starts with the path and a colon, and each JSON object has a "file"
// key. With one file neither appears.
TEST_F(DumpBlocks, ScanOfSeveralFilesPrefixesLinesAndNamesTheFileInJson) {
    const std::string a = Write(CartridgeWith(kThree, 0x4000), "z64", "a");
    const std::string none = Write(CartridgeWith({}, 0x4000), "z64", "none");
    const DumpRun run = RunDump({"--scan", "--byte-order=z64", a, none});
    // One file with a block is enough for exit code 0, though the other has none.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, ScanLines(kThree, a + ":"));
    const DumpRun json = RunDump({"--scan", "--json", "--byte-order=z64", a, none});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out,
              "{\"file\": \"" + a +
                  "\", \"offset\": \"00001001\", \"kind\": \"MIO0\", \"packed\": 32, \"unpacked\": 28}\n" +
                  "{\"file\": \"" + a +
                  "\", \"offset\": \"00002222\", \"kind\": \"Yay0\", \"packed\": 33, \"unpacked\": 110}\n" +
                  "{\"file\": \"" + a +
                  "\", \"offset\": \"00003003\", \"kind\": \"Yaz0\", \"packed\": 33, \"unpacked\": 286}\n");
    // The same file scanned alone: the object has no "file" key.
    const DumpRun one = RunDump({"--scan", "--json", "--byte-order=z64", a});
    EXPECT_EQ(Lines(one.out).at(0),
              "{\"offset\": \"00001001\", \"kind\": \"MIO0\", \"packed\": 32, \"unpacked\": 28}");
    // No block: exit 1 and nothing printed; a missing file: 2, the others still scanned.
    const DumpRun empty = RunDump({"--scan", "--byte-order=z64", none});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.out, "");
    const DumpRun missing = RunDump({"--scan", "--byte-order=z64", dir.File("missing.z64"), a});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err, kPrefix + dir.File("missing.z64") + ": No such file or directory\n");
    // The lines keep their prefix although only one of the two files could be read: it depends on
    // how many were named. The missing file comes first, so these lines also show that the scan
    // went on after the failure.
    EXPECT_EQ(missing.out, ScanLines(kThree, a + ":"));
}

// 256 valid blocks of 64 KiB, each unpacking to the most 64 KiB of its format can give: a scan that
// wrote the unpacked bytes would write some 1.3 GiB; this one counts them.
TEST_F(DumpBlocks, AFileOfTheLargestBlocksIsListedWhole) {
    // Both the most a packed block may take and the distance between block starts in the image.
    const uint32_t kBlock = 64u << 10;
    const BlockKind kinds[] = {BlockKind::Mio0, BlockKind::Yay0, BlockKind::Yaz0};
    // Indexed like kinds, so entry 2 is Yaz0's.
    std::vector<uint8_t> packed[3];
    uint32_t unpacked[3];
    for (int k = 0; k < 3; ++k) {
        const std::vector<BlockCode> codes = LongestRuns(kinds[k], kBlock);
        packed[k] = PackBlock(kinds[k], codes).bytes;
        unpacked[k] = ProducedLength(codes);
        // The upper limit keeps a block from running into the next slot. The lower one keeps the
        // slots full: at most 7 bytes of a slot are left as zero padding.
        ASSERT_LE(packed[k].size(), kBlock);
        ASSERT_GT(packed[k].size(), kBlock - 8);
    }
    // 256 slots of 65536 bytes make 16 MiB. A block's magic stands at offset 0 where a cartridge
    // header would be, so the byte order is passed explicitly below.
    std::string cartridge(256 * kBlock, '\0');
    std::string expected;
    // The three kinds take turns: slot 0 is MIO0, slot 1 Yay0, slot 2 Yaz0, slot 3 at 00030000
    // MIO0 again. The expected line is added in the same pass, so the list is in offset order.
    for (uint32_t i = 0; i < 256; ++i) {
        const int k = int(i % 3);
        cartridge.replace(i * kBlock, packed[k].size(), AsText(packed[k]));
        char line[96];
        snprintf(line, sizeof line, "%.8X  %s  packed %u  unpacked %u\n", i * kBlock, BlockKindName(kinds[k]),
                 unsigned(packed[k].size()), unpacked[k]);
        expected += line;
    }
    // Confirms that the input is as dense as the test needs: a Yaz0 block of at most 64 KiB
    // unpacks to more than 5 MiB.
    EXPECT_GT(unpacked[2], 5u << 20);
    const DumpRun run = RunDump({"--scan", "--byte-order=z64", Write(cartridge, "z64")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

// A file built so that every magic's check reads to the image's end: the scan spends its bound
// and says where it stopped.
TEST_F(DumpBlocks, AFileOfMagicsEverywhereEndsAtTheBoundWithTheReason) {
    // 1 MiB fixes the number in the message below: 16 steps for each of 1048576 bytes is 16777216,
    // and 16777216 more makes 33554432.
    const std::vector<uint8_t> logical = MagicsEverywhere(1u << 20);
    const std::string path = Write(AsText(logical), "z64");
    const DumpRun run = RunDump({"--scan", "--byte-order=z64", path});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    const std::string start = kPrefix + path + ": the scan stopped at ";
    // A search from the end limited to position 0 tests whether the message starts with this text.
    // It has to be an ASSERT: the substr calls below throw if the message is shorter than start.
    ASSERT_EQ(run.err.rfind(start, 0), 0u) << run.err;
    // Skips the eight hex digits of the offset, which is checked separately below.
    EXPECT_EQ(run.err.substr(start.size() + 8),
              ", its bound of work reached (33554432 steps: 16 for each byte of the image and 16777216 "
              "more); the blocks from there on are not listed\n");
    // The exact place where the scan stops is not pinned, only that it is a multiple of 9. A
    // change in how steps are counted may therefore move it without failing this test.
    const uint32_t stopped = uint32_t(std::stoul(run.err.substr(start.size(), 8), nullptr, 16));
    EXPECT_EQ(stopped % 9, 0u);
}

// ---- --extract -------------------------------------------------------------------------------

TEST_F(DumpBlocks, ExtractWritesTheUnpackedBytesFromAFileOfAnyOrder) {
    const std::string cartridge = CartridgeWith(kThree, 0x4000);
    for (const char* order : kOrders) {
        const std::string input = Write(cartridge, order);
        for (const Placed& b : kThree) {
            SCOPED_TRACE(std::string(order) + " " + BlockKindName(b.kind));
            // The name holds both order and kind, so the nine outputs are nine new files and none
            // of the runs needs --force.
            const std::string out = dir.File(std::string("out-") + order + BlockKindName(b.kind));
            char offset[16];
            // Printed without leading zeros, so with the 0x in front the option reads
            // --extract=0x1001.
            snprintf(offset, sizeof offset, "%X", b.offset);
            const DumpRun run = RunDump({"--extract=0x" + std::string(offset), "--output=" + out,
                                         std::string("--byte-order=") + order, input});
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(ReadFileBytes(out), AsText(ProducedBytes(b.codes)));
        }
    }
    EXPECT_TRUE(IncompleteFilesIn(dir.path).empty());
}

// Each refusal must name the offset and the reason on standard error, print nothing on standard
// output, and leave neither the output nor a temporary file.
TEST_F(DumpBlocks, ExtractRefusesAPlaceWithNoValidBlockAndWritesNothing) {
    std::string cartridge = CartridgeWith(kThree, 0x4000);
    // A copy of the Yaz0 block with a first code that reaches back.
    cartridge.replace(0x3800, 19, AsText(PackBlock(BlockKind::Yaz0, {Back(1, 3)}).bytes));
    const std::string input = Write(cartridge, "v64", "rom");
    struct Case {
        std::string offset;
        std::string reason;
    };
    // 1000 is one byte before the MIO0 block. In the block at 3800 a 16-byte header and one byte
    // of flags come before the first code, so its back-reference lies at 3811; with the 2 bytes of
    // that code the block is the 19 bytes replaced above. 3FFE leaves 2 bytes of the 0x4000 in the
    // image, too few for a magic. FFFFFFFF lies far past the end, where adding 4 in 32 bits would
    // wrap to 3.
    const Case cases[] = {
        {"1000", "no block at 00001000: no MIO0, Yay0 or Yaz0 magic there"},
        {"3800", "Yaz0 at 00003800: the back-reference at 00003811 reaches 1 bytes back, past the 0 bytes "
                 "unpacked so far"},
        {"3FFE", "no block at 00003FFE: no MIO0, Yay0 or Yaz0 magic there"},
        {"FFFFFFFF", "no block at FFFFFFFF: no MIO0, Yay0 or Yaz0 magic there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // The dump runs inside the scratch folder, so the message repeats the bare name "rom.v64"
        // as it was given.
        const DumpRun run = RunDump({"--extract=" + c.offset, "--output=out.bin", "rom.v64"}, dir.path);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, kPrefix + "rom.v64: no valid block to extract: " + c.reason + "\n");
        EXPECT_FALSE(Exists(dir.File("out.bin")));
    }
    // G is not a hex digit, so the option itself is refused, and the message quotes it whole.
    const DumpRun bad = RunDump({"--extract=12G", "--output=out.bin", "rom.v64"}, dir.path);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err,
              kPrefix + "--extract=12G: expected --extract=OFFSET (up to 8 hex digits, 0x allowed)\n");
    const DumpRun noOutput = RunDump({"--extract=1001", "rom.v64"}, dir.path);
    EXPECT_EQ(noOutput.err, kPrefix + "--extract: needs --output=FILE\n");
    EXPECT_TRUE(IncompleteFilesIn(dir.path).empty());
}

// The refusals --convert makes, for the two other writers: never FILE, whatever names it; an
// existing OUT kept unless --force, and then replaced whole.
TEST_F(DumpBlocks, ExtractAndFixChecksumWriteAsConvertWrites) {
    // 0x101000 is 1052672 bytes, exactly the least the checksums are computed over, so
    // --fix-checksum can succeed on this image.
    std::string cartridge = CartridgeWith(kThree, 0x101000);
    // The boot code runs from 0x40 to 0xFFF, below the first block at 0x1001, so forcing its CRC32
    // leaves the blocks intact. Without a known CRC32 the forced --fix-checksum run at the end
    // would be refused.
    std::vector<uint8_t> boot(cartridge.begin() + 0x40, cartridge.begin() + 0x1000);
    ForceCrc32(boot.data(), boot.size(), 0x90BB6CB5); // 6102
    cartridge.replace(0x40, boot.size(), AsText(boot));
    const std::string input = Write(cartridge, "v64", "rom");
    const std::string stored = ReadFileBytes(input);
    // Two more names for the input. The symbolic link resolves to its path, but the hard link is a
    // separate path to the same file, so comparing paths would not recognise it.
    ASSERT_EQ(symlink(input.c_str(), dir.File("link.v64").c_str()), 0);
    ASSERT_EQ(link(input.c_str(), dir.File("hard.v64").c_str()), 0);
    WriteFileBytes(dir.File("existing.bin"), "keep me");
    const std::vector<std::string> writers[] = {
        {"--extract=3003"}, {"--fix-checksum"}, {"--fix-checksum", "--convert=z64"}};
    struct Case {
        std::vector<std::string> args; // run in dir
        std::string message;
    };
    // The first case has no --force and rom.v64 exists, yet the message must say that it is the
    // input file: that check comes before the one for an existing output. The next three show that
    // --force does not lift it.
    const Case cases[] = {
        {{"--output=rom.v64", "rom.v64"}, "rom.v64: is the input file"},
        {{"--output=./rom.v64", "--force", "rom.v64"}, "./rom.v64: is the input file"},
        {{"--output=link.v64", "--force", "rom.v64"}, "link.v64: is the input file"},
        {{"--output=hard.v64", "--force", "rom.v64"}, "hard.v64: is the input file"},
        {{"--output=existing.bin", "rom.v64"}, "existing.bin: already exists"},
        {{"--output=/dev/stdout", "rom.v64"},
         "/dev/stdout: names an open file descriptor, not a file; give the file's own path"},
        {{"--output=none/new.bin", "rom.v64"}, "none/new.bin: No such file or directory"},
    };
    for (const std::vector<std::string>& writer : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(writer[0] + " " + c.message);
            std::vector<std::string> args = writer;
            args.insert(args.end(), c.args.begin(), c.args.end());
            const DumpRun run = RunDump(args, dir.path);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, kPrefix + c.message + "\n");
        }
        // Checked after each writer's seven refusals: the input and the existing file must still
        // hold their bytes.
        EXPECT_EQ(ReadFileBytes(input), stored);
        EXPECT_EQ(ReadFileBytes(dir.File("existing.bin")), "keep me");
        EXPECT_TRUE(IncompleteFilesIn(dir.path).empty());
    }
    // --force replaces an existing file that is not the input, with the whole result.
    ASSERT_EQ(chmod(dir.File("existing.bin").c_str(), 0640), 0);
    const DumpRun forced =
        RunDump({"--extract=3003", "--force", "--output=existing.bin", "rom.v64"}, dir.path);
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadFileBytes(dir.File("existing.bin")), AsText(ProducedBytes(kThree[2].codes)));
    struct stat status;
    ASSERT_EQ(stat(dir.File("existing.bin").c_str(), &status), 0);
    // The file that replaces existing.bin has to carry over the permissions set above.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    const DumpRun fixed =
        RunDump({"--fix-checksum", "--force", "--output=existing.bin", "rom.v64"}, dir.path);
    EXPECT_EQ(fixed.exitCode, 0) << fixed.err;
    // Only the size is compared here, enough to show that the 286 bytes of the previous run were
    // replaced whole. The contents are checked in FixChecksumWritesTheComputedWordsAndNothingElse.
    EXPECT_EQ(ReadFileBytes(dir.File("existing.bin")).size(), stored.size());
    EXPECT_EQ(ReadFileBytes(input), stored);
}

// ---- --fix-checksum --------------------------------------------------------------------------

// The value of a "name: value" line of --header's text.
std::string FieldOf(const std::string& text, const std::string& name) {
    // The colon and space are part of the match, so asking for "crc1" does not pick up the line
    // "crc1_computed". The first match wins.
    for (const std::string& line : Lines(text))
        if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
    // An absent field gives an empty string, which then fails the caller's comparison.
    return "";
}

// Makes a cartridge of repeatable random bytes with a header and a boot code of the CRC32 asked
// for. The default size is 0x321 bytes more than the checksums cover, and odd, so a copy must also
// carry over a tail that no 2-byte or 4-byte word divides evenly.
std::string ChecksummedCartridge(uint32_t bootCrc32, size_t size = 0x101000 + 0x321) {
    std::string cartridge(size, '\0');
    // Seeded with the CRC32, so the same arguments give the same bytes on each run.
    std::mt19937 random(bootCrc32);
    for (char& c : cartridge)
        c = char(random());
    // Sets bytes 0x00 to 0x0F only. The checksum words at 0x10 to 0x17 stay random, which is what
    // makes --header report a mismatch before the fix.
    cartridge.replace(0, 16,
                      std::string("\x80\x37\x12\x40\x00\x00\x00\x0F\x80\x00\x04\x00\x00\x00\x14\x4C", 16));
    cartridge.replace(0x20, 20, "FIX ME              ");
    // These 5 bytes end at 0x3F, so the header fits even the smallest image the tests ask for,
    // 0x40 bytes.
    cartridge.replace(0x3B, 5, "NFXE\x01");
    // A shorter image has no whole boot code to force, and the iterators below would run past its
    // end.
    if (size >= 0x1000) {
        std::vector<uint8_t> boot(cartridge.begin() + 0x40, cartridge.begin() + 0x1000);
        ForceCrc32(boot.data(), boot.size(), bootCrc32);
        cartridge.replace(0x40, boot.size(), AsText(boot));
    }
    return cartridge;
}

TEST_F(DumpBlocks, FixChecksumWritesTheComputedWordsAndNothingElse) {
    const std::string cartridge = ChecksummedCartridge(0x90BB6CB5);
    for (const char* from : kOrders) {
        const std::string input = Write(cartridge, from, "patched");
        const DumpRun before = RunDump({"--header", std::string("--byte-order=") + from, input});
        // If the stored words already matched, the rest of the test would prove nothing.
        ASSERT_EQ(FieldOf(before.out, "crc_status"), "MISMATCH");
        const std::string crc1 = FieldOf(before.out, "crc1_computed");
        const std::string crc2 = FieldOf(before.out, "crc2_computed");
        // The expected image is the original with just the 8 checksum bytes changed, so a stray
        // change anywhere else in the copy fails the comparison.
        std::string fixed = cartridge;
        for (int k = 0; k < 4; ++k) {
            // Two hex digits make one byte, highest first: for k = 1, digits 2 and 3 of crc1 go to
            // 0x11 and those of crc2 to 0x15.
            fixed[size_t(0x10 + k)] = char(std::stoul(crc1.substr(size_t(2 * k), 2), nullptr, 16));
            fixed[size_t(0x14 + k)] = char(std::stoul(crc2.substr(size_t(2 * k), 2), nullptr, 16));
        }
        // The empty string stands for a run without --convert, whose output must stay in the
        // input's order.
        for (const char* to : {"", "v64", "z64", "n64"}) {
            SCOPED_TRACE(std::string(from) + " to " + (to[0] != '\0' ? to : "its own order"));
            const std::string out = dir.File(std::string("fixed-") + from + "-" + to);
            std::vector<std::string> args = {"--fix-checksum", "--output=" + out,
                                             std::string("--byte-order=") + from};
            if (to[0] != '\0') args.push_back(std::string("--convert=") + to);
            args.push_back(input);
            const DumpRun run = RunDump(args);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out + run.err, "");
            const std::string order = to[0] != '\0' ? to : from;
            // Compared inside EXPECT_TRUE because a failed EXPECT_EQ would print both images, each
            // over 1 MB.
            EXPECT_TRUE(ReadFileBytes(out) == StoredAs(fixed, order));
            // Reads the copy back in its new order: the stored words must now be the ones computed
            // before the fix.
            const DumpRun after = RunDump({"--header", "--byte-order=" + order, out});
            EXPECT_EQ(FieldOf(after.out, "crc_status"), "ok");
            EXPECT_EQ(FieldOf(after.out, "crc1"), crc1);
            EXPECT_EQ(FieldOf(after.out, "crc2"), crc2);
        }
    }
}

TEST_F(DumpBlocks, FixChecksumRefusesWhatItCannotComputeAndWritesNothing) {
    struct Case {
        std::string cartridge;
        std::string reason;
    };
    // The first boot code is unknown, the second is known but has no checksums over the cartridge.
    // 0x100FFC is 1052668 bytes, one 4-byte word too few. The image of 0x40 bytes has no boot code
    // at all, yet the message is about its size, so the size is checked before the boot code.
    const Case cases[] = {
        {ChecksummedCartridge(0x12345678), "the boot code is unknown (CRC32 of 00000040-00000FFF 12345678), "
                                           "so its checksums cannot be computed"},
        {ChecksummedCartridge(0x0C965795),
         "boot code 8303 checks a 64DD disk, not the cartridge's words: it has no checksums to fix"},
        {ChecksummedCartridge(0x90BB6CB5, 0x100FFC),
         "the image holds 1052668 bytes, fewer than the 1052672 the checksums are computed over"},
        {ChecksummedCartridge(0x90BB6CB5, 0x40),
         "the image holds 64 bytes, fewer than the 1052672 the checksums are computed over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Each case overwrites the same rom.z64, so the two option checks after the loop run
        // against the last one, of 64 bytes. Their messages must be about the options, not about
        // that short image.
        const std::string input = Write(c.cartridge, "z64", "rom");
        const DumpRun run =
            RunDump({"--fix-checksum", "--byte-order=z64", "--output=out.z64", "rom.z64"}, dir.path);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, kPrefix + "rom.z64: no copy with fixed checksums: " + c.reason + "\n");
        EXPECT_FALSE(Exists(dir.File("out.z64")));
    }
    const DumpRun noOutput = RunDump({"--fix-checksum", "rom.z64"}, dir.path);
    EXPECT_EQ(noOutput.err, kPrefix + "--fix-checksum: needs --output=FILE\n");
    const DumpRun both = RunDump({"--extract=0", "--fix-checksum", "--output=x", "rom.z64"}, dir.path);
    EXPECT_EQ(both.err, kPrefix + "--fix-checksum: cannot be used with --extract\n");
    EXPECT_TRUE(IncompleteFilesIn(dir.path).empty());
}

// ---- Japanese names --------------------------------------------------------------------------

TEST_F(DumpBlocks, HeaderShowsAShiftJisNameAsUtf8AndOtherNamesAsBefore) {
    // 0x1000 bytes are too few for checksums but hold the whole header, which is all that the name
    // needs.
    std::string cartridge = ChecksummedCartridge(0x90BB6CB5, 0x1000);
    // "ｾﾞﾙﾀﾞ" in half-width katakana, then "時" and "オ" (a kanji and a full-width katakana).
    cartridge.replace(0x20, 20, std::string("\xBE\xDE\xD9\xC0\xDE \x8E\x9E\x83\x49          ", 20));
    // The same name in UTF-8: each kana and the kanji take 3 bytes, and the spaces that pad the
    // field are kept. The 20 stored bytes become 32.
    const std::string name =
        "\xEF\xBD\xBE\xEF\xBE\x9E\xEF\xBE\x99\xEF\xBE\x80\xEF\xBE\x9E \xE6\x99\x82\xE3\x82\xAA          ";
    const DumpRun text = RunDump({"--header", "--byte-order=z64", Write(cartridge, "z64")});
    EXPECT_EQ(FieldOf(text.out, "name"), name);
    const DumpRun json = RunDump({"--header", "--json", "--byte-order=z64", Write(cartridge, "z64")});
    EXPECT_NE(json.out.find("\"name\": \"" + name + "\""), std::string::npos) << json.out;
    // A byte no Shift_JIS reading has keeps the name as it was shown before.
    cartridge[0x2A] = '\xA0';
    // Offset 0x2A is byte 10 of the name, the first padding space. One unreadable byte there turns
    // the whole name back to escapes, not just itself: the pair 83 49 shows as \x83 followed by I,
    // because 0x49 alone is a printable ASCII letter.
    const DumpRun kept = RunDump({"--header", "--byte-order=z64", Write(cartridge, "z64")});
    EXPECT_EQ(FieldOf(kept.out, "name"), "\\xBE\\xDE\\xD9\\xC0\\xDE \\x8E\\x9E\\x83I\\xA0         ");
    // File Info keeps its own rule: the bytes as they are.
    const DumpRun info = RunDump({"--info", "--raw", "--byte-order=z64", Write(cartridge, "z64")});
    // The search is for the 20 stored bytes themselves, including the 0xA0 set above, so neither
    // UTF-8 nor escapes would match.
    EXPECT_NE(info.out.find(cartridge.substr(0x20, 20)), std::string::npos);
}

} // namespace
