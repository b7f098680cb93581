// quorlan64-dump --symbols: a symbol file's names on the Program view's rows, page and whole image.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dump_process.h"

namespace {

const std::string kPrefix = "quorlan64-dump: ";

// A header whose entry point is 0x80000400 and code at 0x1000: a stack frame, a branch back to
// itself, a call, a jump, a word no row decodes; then zero words to 0x1100.
std::string CodeCartridge() {
    std::string cartridge = std::string(0x1000, '\0');
    const std::string header = Words({0x80371240, 0x0000000F, 0x80000400});
    cartridge.replace(0, header.size(), header);
    cartridge += Words({0x27BDFFE8, 0x1520FFFF, 0x0C000440, 0x08000100, 0x4C414E20});
    cartridge.resize(0x1100, '\0');
    return cartridge;
}

class DumpSymbols : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string image;
    void SetUp() override {
        image = dir.File("code.v64");
        WriteImage(image, CodeCartridge());
    }
    std::string Symbols(const std::string& text) {
        const std::string path = dir.File("names.sym");
        WriteFileBytes(path, text);
        return path;
    }
};

TEST_F(DumpSymbols, RowsShowTheNamesOfTheirTargetsAndOfTheirOwnAddress) {
    const std::string symbols = Symbols("entry = 0x80000400; // type:func rom:0x1000\n"
                                        "80000404 T spin\n"
                                        "helper = 0x80001100;\n"
                                        "80000400 T second_name_of_entry\n"
                                        "region_start = 0x80000400;\n");
    const DumpRun plain = RunDump({"--base=entry", "--offset=1000", image});
    const DumpRun named = RunDump({"--base=entry", "--offset=1000", "--symbols=" + symbols, image});
    ASSERT_EQ(named.exitCode, 0) << named.err;
    const std::vector<std::string> without = Lines(plain.out);
    const std::vector<std::string> with = Lines(named.out);
    ASSERT_EQ(with.size(), without.size());
    EXPECT_EQ(with[0], without[0]);
    EXPECT_EQ(with[1], "80000400  27BDFFE8  ADDIU   R29,R29,0xFFE8  entry:");
    // Its own name and its target's, which is itself.
    EXPECT_EQ(with[2], "80000404  1520FFFF  BNE     R9,R0,0x80000404  <spin>  spin:");
    EXPECT_EQ(with[3], "80000408  0C000440  JAL     0x80001100  <helper>");
    EXPECT_EQ(with[4], "8000040C  08000100  J       0x80000400  <entry>");
    // Every row without a name is as without the file: the unknown word, the zero words.
    for (size_t i = 5; i < with.size(); ++i) {
        SCOPED_TRACE(with[i]);
        EXPECT_EQ(with[i], without[i]);
    }
}

TEST_F(DumpSymbols, NamesAreCutToTheRowsSeventyFourColumns) {
    const std::string longName(200, 'n');
    const std::string symbols = Symbols(longName + " = 0x80001100;\nhere = 0x80000408;\n");
    const DumpRun run = RunDump({"--base=entry", "--offset=1000", "--symbols=" + symbols, image});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GT(lines.size(), 3u);
    const std::string start = "80000408  0C000440  JAL     0x80001100  <";
    EXPECT_EQ(lines[3], start + std::string(74 - start.size(), 'n'));
}

TEST_F(DumpSymbols, NamesHoldWithTheOtherReadingsAndAtImageOffsets) {
    const std::string symbols = Symbols("00001000 T at_offset\n80000404 T spin\n");
    const DumpRun abi = RunDump(
        {"--base=entry", "--offset=1000", "--registers=abi", "--pseudo", "--symbols=" + symbols, image});
    ASSERT_EQ(abi.exitCode, 0) << abi.err;
    EXPECT_EQ(Lines(abi.out)[2], "80000404  1520FFFF  BNEZ    t1,0x80000404  <spin>  spin:");
    // Without --base the rows show image offsets, and the names are of those.
    const DumpRun offsets = RunDump({"--offset=1000", "--decoder=whole", "--symbols=" + symbols, image});
    ASSERT_EQ(offsets.exitCode, 0) << offsets.err;
    EXPECT_EQ(Lines(offsets.out)[1], "00001000  27BDFFE8  ADDIU   R29,R29,0xFFE8  at_offset:");
}

// The address a LUI and a later row form is named on that row, also when the LUI is above the
// page; a row past the window's end, or after its register was written, names nothing.
TEST_F(DumpSymbols, RowsThatCompleteALuiNameTheAddressTheyForm) {
    std::string cartridge(0x1000, '\0');
    cartridge += Words({0x3C088000,   // LUI    R8,0x8000
                        0x25091234,   // ADDIU  R9,R8,0x1234   0x80001234
                        0x8D0AFFF0,   // LW     R10,0xFFF0(R8) 0x7FFFFFF0
                        0x35080010,   // ORI    R8,R8,0x10     0x80000010, and R8 is written
                        0x25091234}); // ADDIU  R9,R8,0x1234   no window left
    cartridge.resize(0x1100, '\0');
    const std::string path = dir.File("pairs.v64");
    WriteImage(path, cartridge);
    const std::string symbols = Symbols("table = 0x80001234;\nbelow = 0x7FFFFFF0;\nored = 0x80000010;\n");
    const DumpRun page = RunDump({"--offset=1000", "--symbols=" + symbols, path});
    ASSERT_EQ(page.exitCode, 0) << page.err;
    const std::vector<std::string> lines = Lines(page.out);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[1], "00001000  3C088000  LUI     R8,0x8000");
    EXPECT_EQ(lines[2], "00001004  25091234  ADDIU   R9,R8,0x1234  <table>");
    EXPECT_EQ(lines[3], "00001008  8D0AFFF0  LW      R10,0xFFF0(R8)  <below>");
    EXPECT_EQ(lines[4], "0000100C  35080010  ORI     R8,R8,0x0010  <ored>");
    EXPECT_EQ(lines[5], "00001010  25091234  ADDIU   R9,R8,0x1234");
    const DumpRun below = RunDump({"--offset=1004", "--symbols=" + symbols, path});
    ASSERT_EQ(below.exitCode, 0) << below.err;
    ASSERT_GT(Lines(below.out).size(), 1u);
    EXPECT_EQ(Lines(below.out)[1], lines[2]);
}

// A whole image of a few painted blocks: every painter thread reads the one table, and every row
// is the plain dump's row with exactly the names its target and address have.
TEST_F(DumpSymbols, AWholeImageDumpNamesEveryRowItShould) {
    std::string cartridge(0x1000, '\0');
    const std::string header = Words({0x80371240, 0x0000000F, 0x80000400});
    cartridge.replace(0, header.size(), header);
    std::vector<unsigned> code;
    for (unsigned k = 0; k < 0x20000; ++k)
        code.push_back(k % 2 == 0 ? 0x0C000000u | ((0x400 + k * 4) >> 2 & 0x3FFFFFF) : 0);
    cartridge += Words(code);
    const std::string path = dir.File("big.v64");
    WriteImage(path, cartridge);
    std::string text;
    for (unsigned a = 0x80000400; a < 0x80000400 + 0x80000; a += 0x40) {
        char line[64];
        snprintf(line, sizeof line, "f_%08X = 0x%08X;\n", a, a);
        text += line;
    }
    const std::string symbols = Symbols(text);
    const DumpRun plain = RunDump({"--all", "--base=entry", "--offset=1000", path});
    const DumpRun named = RunDump({"--all", "--base=entry", "--offset=1000", "--symbols=" + symbols, path});
    ASSERT_EQ(named.exitCode, 0) << named.err;
    const std::vector<std::string> without = Lines(plain.out);
    const std::vector<std::string> with = Lines(named.out);
    ASSERT_EQ(with.size(), without.size());
    ASSERT_EQ(with.size(), 1 + 0x20000u);
    for (size_t i = 1; i < with.size(); ++i) {
        const unsigned address = 0x80000400u + unsigned(i - 1) * 4;
        std::string expected = without[i];
        char name[32];
        // Each JAL calls its own address; a name every 0x40 bytes.
        if (address % 0x40 == 0) {
            if ((i - 1) % 2 == 0) {
                snprintf(name, sizeof name, "  <f_%08X>", address);
                expected += name;
            }
            snprintf(name, sizeof name, "  f_%08X:", address);
            expected += name;
        }
        if (with[i] != expected) {
            ADD_FAILURE() << "row " << i << ": " << with[i] << " instead of " << expected;
            break;
        }
    }
}

TEST_F(DumpSymbols, ABadFileEndsTheDumpNamingItsLine) {
    struct BadCase {
        std::string text;
        std::string error; // after the file's path
    };
    const BadCase cases[] = {
        {"entry = 0x80000400;\n\nentry\n", ":3: expected '=' after the name"},
        {"main = 0x80000400\n", ":1: expected ';' after the address"},
        {std::string("\x7F"
                     "ELF\x01\0",
                     6),
         ":1: a zero byte: not a text file"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string symbols = Symbols(c.text);
        for (const char* all : {"--offset=0", "--all"}) {
            const DumpRun run = RunDump({all, "--symbols=" + symbols, image});
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, kPrefix + symbols + c.error + "\n");
        }
    }
    const std::string missing = dir.File("missing.sym");
    const DumpRun run = RunDump({"--symbols=" + missing, image});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, kPrefix + missing + ": No such file or directory\n");
}

TEST_F(DumpSymbols, OnlyTheProgramViewsPagesTakeNames) {
    const std::string symbols = Symbols("entry = 0x80000400;\n");
    struct RefusedCase {
        std::vector<std::string> args;
        std::string error;
    };
    const RefusedCase cases[] = {
        {{"--view=memory", "--symbols=" + symbols}, "--symbols: only with the Program view"},
        {{"--view=text", "--all", "--symbols=" + symbols}, "--symbols: only with the Program view"},
        {{"--info", "--symbols=" + symbols}, "--symbols: cannot be used with --info"},
        {{"--find=27BD", "--symbols=" + symbols}, "--symbols: cannot be used with --find"},
        {{"--symbols="}, "--symbols=: expected --symbols=FILE"},
        {{"--symbols"}, "--symbols: expected --symbols=FILE"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = c.args;
        args.push_back(image);
        const DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, kPrefix.size() + c.error.size()), kPrefix + c.error);
    }
}

} // namespace
