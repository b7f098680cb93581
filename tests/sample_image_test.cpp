// The sample image the build writes: its stored form, and what quorlan64-dump shows of it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"

namespace {

// Checks the sample image first as raw bytes, then through quorlan64-dump, run as a separate
// process whose exit code and output are compared. The expected texts depend on the layout of the
// sample: a header at the start, code from 0x1000 and texts from 0x1800. A change to the sample
// must be carried into these tests and the golden files.
const std::string kSample = Q64_SAMPLE_PATH;

TEST(SampleImage, IsStoredInDoctorV64Order) {
    const std::string stored = ReadFileBytes(kSample);
    ASSERT_EQ(stored.size(), 0x2000u);
    // The cartridge's first word 80 37 12 40, each half-word swapped.
    EXPECT_EQ(stored.substr(0, 4), std::string("\x37\x80\x40\x12", 4));
    // Swapping works on pairs, blanks included: "QU" is stored as "UQ" and "N " as " N".
    EXPECT_EQ(stored.substr(0x20, 20), "UQROAL NASPMEL      ");
    EXPECT_EQ(stored.substr(0x1800, 22), "uQroal n46s malp eettx");
}

TEST(SampleImage, ProgramPagesShowEveryDecoderGroup) {
    // A program page is 24 rows of 4 bytes, 0x60 in all, so the second page follows the first
    // directly and ends at 0x10C0.
    for (const char* offset : {"1000", "1060"}) {
        SCOPED_TRACE(offset);
        DumpRun run = RunDump({std::string("--offset=") + offset, kSample});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, ReadGolden(std::string("sample_program_") + offset + ".txt"));
    }
}

TEST(SampleImage, RowsOutsideTheGoldenPages) {
    struct Case {
        unsigned offset;
        std::string row;
    };
    // The two jumps check computed targets. J holds 0x400 words, which is 0x1000 bytes. BEQ holds
    // FFFF, or -1 word, counted from the next instruction: 0x10D0 - 4 = 0x10CC, the branch itself.
    const Case cases[] = {
        {0x0000, "00000000  80371240  LB      R23,0x1240(R1)"},
        {0x0008, "00000008  80000400  LB      R0,0x0400(R0)"},
        {0x0040, "00000040  3C088000  LUI     R8,0x8000"},
        {0x0044, "00000044  35080400  ORI     R8,R8,0x0400"},
        {0x0048, "00000048  01000008  JR      R8"},
        {0x10C0, "000010C0  4E000018  ????"},
        {0x10C4, "000010C4  000000E0  ????"},
        {0x10C8, "000010C8  08000400  J       0x00001000"},
        {0x10CC, "000010CC  1000FFFF  BEQ     R0,R0,0x000010CC"},
        {0x10D0, "000010D0  00000000  SLL     R0,R0,0"},
    };
    DumpRun run = RunDump({"--all", kSample});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    // One heading line, then a row for every 4 bytes. Offset 0x10C0 is therefore at index 1 +
    // 1072.
    ASSERT_EQ(lines.size(), 1u + 0x2000 / 4);
    for (const Case& c : cases)
        EXPECT_EQ(lines[1 + c.offset / 4], c.row);
}

TEST(SampleImage, InfoShowsTheHeader) {
    DumpRun run = RunDump({"--info", kSample});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The name keeps the blanks that pad it to 20 characters.
    EXPECT_EQ(run.out, "File Name: sample.v64\n\nCartridge Name: QUORLAN SAMPLE      \n\nCountry Code: E\n\n"
                       "Cartridge ID: QS\n\nManufacturer Code: N\n");
}

TEST(SampleImage, TextsAndTheirControlBytes) {
    DumpRun run = RunDump({"--view=text", "--offset=1800", kSample});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[1], "00001800 Quorlan 64 sample text..........Every half-word of a Doctor V64");
    EXPECT_EQ(lines[2], "00001840 file is stored byte-swapped......[0m..... <- bytes outside 0x20-");
    DumpRun raw = RunDump({"--view=memory", "--offset=1860", "--raw", kSample});
    ASSERT_EQ(raw.exitCode, 0) << raw.err;
    // The length is given because the expected bytes include a zero, at which a plain C string
    // would end. Offset 1860 is where the escape byte lies, one before the "[" of the text row
    // above.
    EXPECT_NE(raw.out.find(std::string("\x1B[0m\0\t\x7F\x80\xFF <- byt", 16)), std::string::npos);
}

TEST(SampleImage, SearchesFindTheSamplesTextsAndWords) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Without --ascii the pattern is read as hexadecimal bytes. "byte-swapped" starts 15
    // characters into the row at 0x1840, hence 0x184F.
    const Case cases[] = {
        {{"--find=Quorlan 64 sample text", "--ascii"}, "00001800\n"},
        {{"--find=byte-swapped", "--ascii"}, "0000184F\n"},
        {{"--find=3C08A460"}, "00001008\n"},
        {{"--find=42000018", "--offset=1000"}, "000010B8\n"},
        {{"--find=QUORLAN", "--ascii"}, "00000020\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = c.args;
        args.push_back(kSample);
        DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

} // namespace
