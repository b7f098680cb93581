// quorlan64-dump --refs as a process: the rows it lists and how, --count, --json, several files,
// and its refusals and exit codes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"

namespace {

// A LUI and the ADDIU that completes it, a call and a branch, all to 0x1234 at load address 0 and to
// 0x80001234 at 0x80000000 (the pair to 0x80001234 whatever the load address).
const std::vector<unsigned> kWords = {
    0x3C088000, // LUI     R8,0x8000
    0x25091234, // ADDIU   R9,R8,0x1234
    0x0C00048D, // JAL     0x00001234
    0x00000000,
    0x10000488, // BEQ     R0,R0,0x00001234
    0x00000000,
};

// GoogleTest builds a new fixture for each test, and SetUp writes the image before the test body
// runs, so no test depends on a file that another one changed.
class DumpRefs : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string image;

    void SetUp() override {
        image = dir.File("refs.v64");
        // The tests read this file without --byte-order, which means v64, so the image has to hold
        // the words in that order.
        WriteImage(image, Words(kWords));
    }
};

// One run and its exact standard output. The args leave out the file, because the loops append the
// image path themselves.
struct RefsCase {
    std::vector<std::string> args;
    std::string out;
};

// The targets follow from the MIPS encodings. The JAL field 0x48D times 4 is 0x1234, with the top
// four bits taken from the address it runs at. The BEQ at 0x10 adds 0x488 * 4 = 0x1220 to 0x14 and
// also gets 0x1234. Both therefore move with --base, while the LUI pair builds 0x80001234 by
// itself.
TEST_F(DumpRefs, ListsEachReferringRowWithItsKind) {
    // The text rows start with the address, load address included, while the JSON keeps offset and
    // address apart. The "hi" field belongs to pairs and gives the offset of the LUI, here 0; the
    // row itself is the ADDIU at 4.
    const std::vector<RefsCase> cases = {
        {{"--refs=1234"},
         "00000008  0C00048D  JAL     0x00001234  call\n"
         "00000010  10000488  BEQ     R0,R0,0x00001234  branch\n"},
        {{"--refs=0x80001234"}, "00000004  25091234  ADDIU   R9,R8,0x1234  pair\n"},
        {{"--refs=80001234", "--base=80000000"},
         "80000004  25091234  ADDIU   R9,R8,0x1234  pair\n"
         "80000008  0C00048D  JAL     0x80001234  call\n"
         "80000010  10000488  BEQ     R0,R0,0x80001234  branch\n"},
        {{"--refs=80001234", "--base=80000000", "--registers=abi", "--pseudo"},
         "80000004  25091234  ADDIU   t1,t0,0x1234  pair\n"
         "80000008  0C00048D  JAL     0x80001234  call\n"
         "80000010  10000488  B       0x80001234  branch\n"},
        {{"--refs=1234", "--count"}, "2\n"},
        {{"--refs=1234", "--json"},
         "{\"offset\": \"00000008\", \"address\": \"00000008\", \"kind\": \"call\", \"target\": "
         "\"00001234\"}\n"
         "{\"offset\": \"00000010\", \"address\": \"00000010\", \"kind\": \"branch\", \"target\": "
         "\"00001234\"}\n"},
        {{"--refs=80001234", "--base=80000000", "--json"},
         "{\"offset\": \"00000004\", \"address\": \"80000004\", \"kind\": \"pair\", \"target\": "
         "\"80001234\", "
         "\"hi\": \"00000000\"}\n"
         "{\"offset\": \"00000008\", \"address\": \"80000008\", \"kind\": \"call\", \"target\": "
         "\"80001234\"}\n"
         "{\"offset\": \"00000010\", \"address\": \"80000010\", \"kind\": \"branch\", \"target\": "
         "\"80001234\"}\n"},
    };
    for (const RefsCase& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(image);
        // The image is already appended, so args[1] is a second option only when there are more
        // than two entries; otherwise it is the file path and is left out of the trace.
        SCOPED_TRACE(args[0] + (args.size() > 2 ? " " + args[1] : ""));
        const DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

// Each line's row is the very line --view=program --all prints for that offset.
TEST_F(DumpRefs, EachRowIsTheProgramViewsRow) {
    // Options that change how a row is printed must change both listings alike. The first, empty
    // entry covers the defaults.
    for (const std::vector<std::string>& reading : {std::vector<std::string>{},
                                                    {"--decoder=whole"},
                                                    {"--registers=abi", "--pseudo"},
                                                    {"--byte-order=auto"}}) {
        std::vector<std::string> refs = {"--refs=80001234", "--base=80000000"};
        std::vector<std::string> all = {"--all", "--base=80000000"};
        refs.insert(refs.end(), reading.begin(), reading.end());
        all.insert(all.end(), reading.begin(), reading.end());
        refs.push_back(image);
        all.push_back(image);
        const std::vector<std::string> rows = Lines(RunDump(all).out);
        const std::vector<std::string> listed = Lines(RunDump(refs).out);
        // At this load address the pair, the call and the branch all refer to the target. The
        // fixed count also keeps an empty listing from passing the loop below without a check.
        ASSERT_EQ(listed.size(), 3u);
        for (const std::string& line : listed) {
            SCOPED_TRACE(line);
            // The kind is the last column and holds no double space itself, so the last pair of
            // spaces marks where the program row ends.
            const size_t kind = line.rfind("  ");
            // The line starts with an address, so the base is taken off to get the offset. The
            // view prints one heading line and then a row for each word: 80000008 gives offset 8
            // and row 1 + 8 / 4 = 3.
            const unsigned offset = unsigned(std::stoul(line.substr(0, 8), nullptr, 16)) - 0x80000000u;
            ASSERT_LT(1 + offset / 4, rows.size());
            EXPECT_EQ(line.substr(0, kind), rows[1 + offset / 4]);
        }
    }
}

// The same words are stored big-endian here, and both the offsets and the words printed must come
// out as from the v64 file.
TEST_F(DumpRefs, OtherByteOrdersListTheSameRows) {
    const std::string z64 = dir.File("refs.z64");
    WriteFileBytes(z64, StoredAs(Words(kWords), "z64"));
    const DumpRun v64 = RunDump({"--refs=1234", image});
    const DumpRun run = RunDump({"--refs=1234", "--byte-order=z64", z64});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, v64.out);
}

TEST_F(DumpRefs, SeveralFilesNameEachLine) {
    const std::string none = dir.File("none.v64");
    // Four zero words are NOPs and refer to nothing, so this file adds no line to a listing but
    // still gets its 0 from --count.
    WriteImage(none, Words({0, 0, 0, 0}));
    DumpRun run = RunDump({"--refs=1234", image, none});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, image + ":00000008  0C00048D  JAL     0x00001234  call\n" + image +
                           ":00000010  10000488  BEQ     R0,R0,0x00001234  branch\n");
    run = RunDump({"--refs=1234", "--count", image, none});
    EXPECT_EQ(run.out, image + ":2\n" + none + ":0\n");
    // With more than one file the JSON object starts with a "file" field. At load address 0 the
    // pair alone reaches 0x80001234, so one line is expected although two files are read.
    run = RunDump({"--refs=0x80001234", "--json", none, image});
    EXPECT_EQ(run.out, "{\"file\": \"" + image +
                           "\", \"offset\": \"00000004\", \"address\": \"00000004\", \"kind\": \"pair\", "
                           "\"target\": \"80001234\", \"hi\": \"00000000\"}\n");
    // A file that cannot be read is reported, the others still listed, and the status is 2.
    run = RunDump({"--refs=1234", "--count", dir.File("missing.v64"), image});
    // The unreadable file decides the status even though the other one has matches. The count
    // keeps its file prefix because two files were named, not because two were read.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, image + ":2\n");
}

// As with grep, finding nothing is status 1 with no message, apart from the errors that give 2.
// With --count the 0 is still printed.
TEST_F(DumpRefs, NothingReferringExitsWith1) {
    DumpRun run = RunDump({"--refs=4321", image});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    run = RunDump({"--refs=4321", "--count", image});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "0\n");
}

// With --symbols, ADDR may be a name the file gives (case-sensitive), and the listed rows carry the
// names as --view=program prints them; a name the file does not give, or a name without --symbols,
// is refused with exit 2.
TEST_F(DumpRefs, ANameFromTheSymbolFileStandsForItsAddress) {
    const std::string symbols = dir.File("names.txt");
    // The first name is the target of the references and the second is the address of the JAL
    // itself, so the call row shows both forms: <helper> for the operand and start: for its own
    // place.
    WriteFileBytes(symbols, "helper = 0x80001234; // rom:0x2234\nstart = 0x80000008;\n");
    const std::vector<RefsCase> cases = {
        {{"--refs=helper", "--symbols=" + symbols, "--base=80000000"},
         "80000004  25091234  ADDIU   R9,R8,0x1234  <helper>  pair\n"
         "80000008  0C00048D  JAL     0x80001234  <helper>  start:  call\n"
         "80000010  10000488  BEQ     R0,R0,0x80001234  <helper>  branch\n"},
        {{"--refs=helper", "--symbols=" + symbols, "--base=80000000", "--count"}, "3\n"},
        {{"--refs=80001234", "--symbols=" + symbols, "--base=80000000", "--count"}, "3\n"},
    };
    for (const RefsCase& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(image);
        SCOPED_TRACE(args[0] + " " + args.back());
        const DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    // The name differs from helper in its capital letter alone, and the message names the symbol
    // file that was searched.
    const DumpRun unknown = RunDump({"--refs=Helper", "--symbols=" + symbols, image});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, "quorlan64-dump: --refs=Helper: no such name in " + symbols + "\n");
    // Without a symbol file the text can be nothing but a hex address, so the usage message
    // appears instead of the one about an unknown name.
    const DumpRun bare = RunDump({"--refs=helper", image});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.err,
              "quorlan64-dump: --refs=helper: expected --refs=ADDR (up to 8 hex digits, 0x allowed)\n");
}

// The list covers no digits, a prefix alone, letters outside hex, a space inside, nine digits and
// a sign. Library parsers such as strtoul accept signs and stop quietly at a bad character, so
// these cases need a stricter check of the whole text.
TEST_F(DumpRefs, RefusesABadAddressWithExitCode2) {
    for (const char* address : {"", "0x", "zz", "12 34", "123456789", "0x123456789", "-1", "0x-1"}) {
        SCOPED_TRACE(address);
        const DumpRun run = RunDump({std::string("--refs=") + address, image});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("quorlan64-dump: --refs=") + address +
                               ": expected --refs=ADDR (up to 8 hex digits, 0x allowed)\n");
    }
    // Leading zeros and a capital 0X are accepted spellings of the same address, so the count is
    // that of the call and the branch.
    for (const char* address : {"00001234", "0X1234", "1234"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(RunDump({std::string("--refs=") + address, "--count", image}).out, "2\n");
    }
}

} // namespace
