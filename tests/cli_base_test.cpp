// quorlan64-dump --base: the Program view read at the address the code runs from.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"

namespace {

const std::string kPrefix = "quorlan64-dump: ";

// A header whose entry point is the usual 0x80000400, and a few words of code at 0x1000 whose
// targets show where the load address goes: a branch back, a jump and link, a jump to the region's
// start, a branch to itself; then zero words, and a half-word the image ends with at 0x1100.
std::string CodeCartridge() {
    std::string cartridge = std::string(0x1000, '\0');
    const std::string header = Words({0x80371240, 0x0000000F, 0x80000400});
    cartridge.replace(0, header.size(), header);
    cartridge += Words({0x27BDFFE8, 0x1520FFFE, 0x0C000440, 0x08000000, 0x1000FFFF});
    cartridge.resize(0x1100, '\0');
    cartridge += std::string("\x12\x34", 2);
    return cartridge;
}

class DumpBase : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string image;
    void SetUp() override {
        image = dir.File("code.v64");
        WriteImage(image, CodeCartridge());
    }
};

TEST_F(DumpBase, AddsTheLoadAddressToOffsetsAndTargets) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rows; // the page's first rows
    };
    const std::vector<std::string> atEntry = {
        "80000400  27BDFFE8  ADDIU   R29,R29,0xFFE8",   "80000404  1520FFFE  BNE     R9,R0,0x80000400",
        "80000408  0C000440  JAL     0x80001100",       "8000040C  08000000  J       0x80000000",
        "80000410  1000FFFF  BEQ     R0,R0,0x80000410",
    };
    const Case cases[] = {
        {{"--base=7FFFF400", "--offset=1000"}, atEntry},
        {{"--base=0x7fffF400", "--offset=1000"}, atEntry},
        {{"--base=entry", "--offset=1000"}, atEntry},
        {{"--base=ENTRY", "--offset=1000"}, atEntry},
        {{"--base=Entry", "--offset=1000"}, atEntry},
        // Without a load address, as the window shows them.
        {{"--base=0", "--offset=1000"},
         {"00001000  27BDFFE8  ADDIU   R29,R29,0xFFE8", "00001004  1520FFFE  BNE     R9,R0,0x00001000",
          "00001008  0C000440  JAL     0x00001100", "0000100C  08000000  J       0x00000000"}},
        // The sums wrap at 2^32, and a jump keeps to the region of the address after it.
        {{"--base=FFFFFFFC"},
         {"FFFFFFFC  80371240  LB      R23,0x1240(R1)", "00000000  0000000F  SYNC",
          "00000004  80000400  LB      R0,0x0400(R0)"}},
        {{"--base=EFFFF000", "--offset=1008"},
         {"F0000008  0C000440  JAL     0xF0001100", "F000000C  08000000  J       0xF0000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = c.args;
        args.push_back(image);
        const DumpRun run = RunDump(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_GT(lines.size(), c.rows.size());
        EXPECT_EQ(lines[0], " OFFSET    OPCODE   INSTRUCTION");
        for (size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(lines[1 + row], c.rows[row]) << "row " << row;
    }
}

TEST_F(DumpBase, ALoadAddressOfZeroChangesNothing) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--offset=FF0"}, {"--all"}, {"--all", "--offset=FF8"}}) {
        std::vector<std::string> plain = args;
        plain.push_back(image);
        std::vector<std::string> zero = args;
        zero.push_back("--base=0");
        zero.push_back(image);
        const DumpRun a = RunDump(plain);
        const DumpRun b = RunDump(zero);
        EXPECT_EQ(a.exitCode, 0);
        EXPECT_EQ(b.exitCode, 0);
        EXPECT_EQ(a.out, b.out);
    }
}

TEST_F(DumpBase, AWholeImageDumpShowsEveryRowAtItsAddress) {
    const DumpRun run = RunDump({"--all", "--base=entry", "--offset=1008", image});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1 + (0x1100 - 0x1008) / 4 + 1u);
    EXPECT_EQ(lines[0], " OFFSET    OPCODE   INSTRUCTION");
    EXPECT_EQ(lines[1], "80000408  0C000440  JAL     0x80001100");
    EXPECT_EQ(lines[2], "8000040C  08000000  J       0x80000000");
    EXPECT_EQ(lines[3], "80000410  1000FFFF  BEQ     R0,R0,0x80000410");
    EXPECT_EQ(lines[lines.size() - 2], "800004FC  00000000  SLL     R0,R0,0");
    // The half-word the image ends with, at its address too.
    EXPECT_EQ(lines.back(), "80000500  1234");
}

TEST_F(DumpBase, EntryIsReadInTheByteOrderGiven) {
    const std::string z64 = dir.File("code.z64");
    WriteFileBytes(z64, CodeCartridge());
    const DumpRun expected = RunDump({"--base=entry", "--offset=1000", image});
    const DumpRun run = RunDump({"--base=entry", "--offset=1000", "--byte-order=z64", z64});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(Lines(run.out)[1].substr(0, 8), "80000400");
}

TEST_F(DumpBase, EntryNeedsAnImageThatHoldsOne) {
    for (size_t size : {size_t(2), size_t(11)}) {
        SCOPED_TRACE(size);
        const std::string path = dir.File("short.v64");
        WriteImage(path, CodeCartridge().substr(0, size));
        const DumpRun run = RunDump({"--base=entry", path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  kPrefix + path + ": --base=entry: the image is too short to hold an entry point\n");
    }
    const std::string twelve = dir.File("twelve.v64");
    WriteImage(twelve, CodeCartridge().substr(0, 12));
    const DumpRun run = RunDump({"--base=entry", twelve});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out)[1], "7FFFF400  80371240  LB      R23,0x1240(R1)");
}

// Every instruction lies at a multiple of 4, so an entry point elsewhere gives no load address.
TEST_F(DumpBase, EntryNeedsAnEntryPointThatIsAMultipleOf4) {
    for (const uint32_t entry : {0x80000402u, 0x80000401u, 0x80000403u}) {
        SCOPED_TRACE(entry);
        std::string cartridge = CodeCartridge();
        cartridge.replace(8, 4, Words({entry}));
        const std::string path = dir.File("odd.v64");
        WriteImage(path, cartridge);
        const DumpRun run = RunDump({"--base=entry", path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", entry);
        EXPECT_EQ(run.err,
                  kPrefix + path + ": --base=entry: the entry point " + hex + " is not a multiple of 4\n");
    }
}

} // namespace
