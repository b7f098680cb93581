// quorlan64-dump's options for work on many images: byte orders, every match of a search, several
// files at once, and their errors, end to end on files made here.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"

namespace {

// Error and note lines on standard error start with this; the tests compare those lines whole, so
// the prefix is part of what they check.
const std::string kPrefix = "quorlan64-dump: ";
// The same three words serve as --byte-order and --convert values, as the argument of StoredAs and
// as file extensions.
const char* const kOrders[] = {"v64", "z64", "n64"};

// Cartridge bytes from a small alphabet, so that short patterns match often and overlap: a stand-in
// for the runs and repeats of real images. The first word is every cartridge's own.
std::string PatternedCartridge(size_t size, uint32_t seed) {
    // The index below is masked with 3, so the table must keep exactly four entries.
    const char alphabet[] = {'\0', '\x01', 'A', 'B'};
    std::string bytes;
    uint32_t x = seed;
    for (size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same bytes on every run. The
        // byte is chosen from bits 24 and 25 because the two lowest bits of such a generator
        // repeat every four steps.
        x = x * 1664525u + 1013904223u;
        bytes.push_back(alphabet[(x >> 24) & 3]);
    }
    // This is the word --byte-order=auto looks for, and its bytes are outside the alphabet above,
    // so it occurs at offset 0 alone. A size below 4 would still return four bytes, since the
    // replacement goes in whole.
    bytes.replace(0, 4, std::string("\x80\x37\x12\x40", 4));
    return bytes;
}

// Every offset of pattern in the cartridge bytes, overlapping ones too, as the tool prints them.
std::string EveryMatch(const std::string& cartridge, const std::string& pattern,
                       const std::string& prefix = "") {
    std::string lines;
    // The search resumes one byte after the last match, not after its end. In "AAAAB" the pattern
    // "AA" is therefore found at 0, 1 and 2.
    for (size_t at = cartridge.find(pattern); at != std::string::npos; at = cartridge.find(pattern, at + 1)) {
        char line[16];
        snprintf(line, sizeof line, "%.8X\n", unsigned(at));
        lines += prefix + line;
    }
    return lines;
}

// Line feeds are counted, so a last line without one would not be included. The tool ends each
// match with a line feed, which makes this the number of matches.
size_t LineCount(const std::string& text) {
    size_t n = 0;
    for (char c : text)
        n += c == '\n' ? 1 : 0;
    return n;
}

// The fixture starts with an empty set of images; each test writes the ones it needs through
// Write, which takes the bytes in cartridge order and stores them in the order asked for.
class DumpRom : public ::testing::Test {
  protected:
    ScratchDir dir;

    // The cartridge stored in the given order, in a file named after it.
    std::string Write(const std::string& cartridge, const std::string& order,
                      const std::string& name = "cart") {
        // The path depends on name and order alone, so a second call with the same two writes to
        // the same path. A test that needs two images of one order at once must give them
        // different names.
        const std::string path = dir.File(name + "." + order);
        WriteFileBytes(path, StoredAs(cartridge, order));
        return path;
    }
};

// ---- Byte orders ---------------------------------------------------------------------------------

TEST_F(DumpRom, EveryByteOrderShowsTheSameCartridge) {
    // The text is placed where the views and searches below will show it: the name at 0x20, the
    // codes from 0x3B, and a needle at 0x1234 in the pages opened near 1200 and 1230.
    std::string cartridge = PatternedCartridge(8192, 7);
    cartridge.replace(0x20, 20, "ORDER TEST NAME     ");
    cartridge.replace(0x3B, 4, "NQTE");
    cartridge.replace(0x1234, 9, "NEEDLE 64");
    const std::string v64 = Write(cartridge, "v64");
    // The list mixes pages, whole listings, an odd starting offset and both kinds of search, since
    // each may turn logical offsets into file offsets in its own way.
    const std::vector<std::vector<std::string>> invocations = {
        {},
        {"--offset=1000"},
        {"--view=memory", "--offset=1230"},
        {"--view=text", "--offset=1200"},
        {"--all", "--view=memory", "--offset=1F00"},
        {"--all", "--offset=1F01"},
        {"--find=NEEDLE", "--ascii"},
        {"--find=4142 4241", "--offset=800"},
        {"--find-all=41420001"},
        {"--find-all=NEEDLE 64", "--ascii", "--count"},
    };
    for (const std::vector<std::string>& args : invocations) {
        std::vector<std::string> reference = args;
        reference.push_back(v64);
        const DumpRun expected = RunDump(reference);
        // Had the reference run failed, equal empty outputs could pass for agreement, so the test
        // stops here. This also means that the searches in the list must find something.
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        for (const char* order : kOrders) {
            SCOPED_TRACE(std::string(order) + " " + (args.empty() ? "" : args[0]));
            const std::string path = Write(cartridge, order);
            // Each file is read once with its order named and once with auto, which has to
            // recognise the first word and say nothing on standard error.
            for (const std::string& rule : {std::string(order), std::string("auto")}) {
                std::vector<std::string> withOrder = args;
                withOrder.push_back("--byte-order=" + rule);
                withOrder.push_back(path);
                const DumpRun run = RunDump(withOrder);
                EXPECT_EQ(run.exitCode, 0);
                EXPECT_EQ(run.err, "");
                EXPECT_EQ(run.out, expected.out);
            }
        }
    }
}

TEST_F(DumpRom, FileInfoReadsTheHeaderInTheOrderGiven) {
    std::string cartridge = PatternedCartridge(256, 3);
    cartridge.replace(0x20, 20, "ABCDEFGHIJKLMNOPQRST");
    // The four letters land in separate fields: N at 0x3B is the manufacturer, XY at 0x3C the
    // cartridge ID and J at 0x3E the country. Four different letters make a swap within the word
    // visible.
    cartridge.replace(0x3B, 4, "NXYJ");
    const std::string expected = "Cartridge Name: ABCDEFGHIJKLMNOPQRST\n\nCountry Code: J\n\nCartridge ID: "
                                 "XY\n\nManufacturer Code: N\n";
    for (const char* order : kOrders) {
        SCOPED_TRACE(order);
        const DumpRun run =
            RunDump({"--info", std::string("--byte-order=") + order, Write(cartridge, order)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The first line gives the file's name without its directory, so it differs between the
        // orders while the rest stays the same.
        EXPECT_EQ(run.out, std::string("File Name: cart.") + order + "\n\n" + expected);
    }
}

TEST_F(DumpRom, ADefaultPageIsTheExplicitV64One) {
    const std::string cartridge = PatternedCartridge(4096, 11);
    const std::string path = Write(cartridge, "v64");
    // Pages and a whole listing are both compared, so leaving out --byte-order must mean v64 on
    // each of these paths.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--view=memory"},
                                                 {"--view=text", "--offset=400"},
                                                 {"--all", "--view=text"}}) {
        std::vector<std::string> plain = args;
        plain.push_back(path);
        std::vector<std::string> v64 = args;
        v64.push_back("--byte-order=v64");
        v64.push_back(path);
        const DumpRun a = RunDump(plain);
        const DumpRun b = RunDump(v64);
        EXPECT_EQ(a.exitCode, 0);
        EXPECT_EQ(a.out, b.out);
        // Without this, two runs that print nothing would count as equal.
        EXPECT_FALSE(a.out.empty());
    }
}

TEST_F(DumpRom, AWrongOrderShowsTheBytesThatRuleReads) {
    // The same file read by each rule: the first row of the Memory view shows its first four
    // logical bytes, which are stored at file offsets 0 ^ k .. 3 ^ k.
    const std::string path = dir.File("bytes.bin");
    // The four leading bytes differ from each other, so each rule gives its own sequence. The
    // length is passed explicitly, as the string is binary data.
    WriteFileBytes(path, std::string("\x01\x02\x03\x04", 4) + std::string(60, '\0'));
    struct Case {
        const char* order;
        const char* firstBytes;
    };
    // Here k is 1 for v64, 0 for z64 and 3 for n64. With n64, logical byte 0 is at file offset 0 ^
    // 3 = 3, which holds 04, and logical byte 3 is at offset 0, which holds 01.
    for (const Case& c :
         {Case{"v64", "02 01 04 03"}, Case{"z64", "01 02 03 04"}, Case{"n64", "04 03 02 01"}}) {
        SCOPED_TRACE(c.order);
        const DumpRun run = RunDump({"--view=memory", std::string("--byte-order=") + c.order, path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Lines(run.out)[1].substr(0, 20), std::string("00000000 ") + c.firstBytes);
    }
}

TEST_F(DumpRom, AutoFallsBackToV64WithANote) {
    struct Case {
        std::string stored;
        std::string note; // empty: recognised, no note
    };
    // The last case is the v64 form of 80 37 12 40 with its byte pairs swapped, so it is
    // recognised and leaves no note. The two-byte file starts just like it but is too short to
    // decide on.
    const Case cases[] = {
        {std::string("\x12\x34\x56\x78", 4) + std::string(60, 'x'),
         "byte order not recognised (first bytes 12 34 56 78); read as v64"},
        // One byte away from each known first word.
        {std::string("\x80\x37\x12\x41", 4) + std::string(60, 'x'),
         "byte order not recognised (first bytes 80 37 12 41); read as v64"},
        {std::string("\x37\x80", 2), "byte order not recognised (shorter than 4 bytes); read as v64"},
        {std::string("\x37\x80\x40\x12", 4) + std::string(60, 'x'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const std::string path = dir.File("unknown.rom");
        WriteFileBytes(path, c.stored);
        const DumpRun automatic = RunDump({"--view=memory", "--byte-order=auto", path});
        const DumpRun v64 = RunDump({"--view=memory", path});
        EXPECT_EQ(automatic.exitCode, 0);
        // Recognised or not, these files must be read just as they are without the option. The
        // fallback changes what is on standard error, not the page.
        EXPECT_EQ(automatic.out, v64.out);
        // The note is not a failure: the status stays 0, and the text names the file so that it
        // can be told apart when several are given.
        EXPECT_EQ(automatic.err, c.note.empty() ? "" : kPrefix + path + ": " + c.note + "\n");
    }
}

TEST_F(DumpRom, AutoDecidesForEachFile) {
    const std::string cartridge = PatternedCartridge(1024, 5);
    // The pattern is the header word itself, which is found at offset 0 only when that file is
    // read in its own order. One order taken from the first file and used for the others would
    // miss it.
    std::vector<std::string> args = {"--find-all=80371240", "--byte-order=auto"};
    std::string expected;
    for (const char* order : kOrders) {
        args.push_back(Write(cartridge, order));
        // The path has just been pushed, so args.back() names the current file, and the expected
        // lines follow the order of the arguments.
        expected += EveryMatch(cartridge, std::string("\x80\x37\x12\x40", 4), args.back() + ":");
    }
    const DumpRun run = RunDump(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
}

// ---- Every match ---------------------------------------------------------------------------------

TEST_F(DumpRom, FindAllPrintsEveryMatchFromTheStartOverlappingOnesToo) {
    // The layout is AAAAB at 0, ABAB at 0x30, AA in the last two bytes at 0x3E, and dots
    // elsewhere. The cases below count on these exact places.
    std::string cartridge = std::string(64, '.');
    cartridge.replace(0, 5, "AAAAB");
    cartridge.replace(0x30, 4, "ABAB");
    cartridge.replace(0x3E, 2, "AA"); // the last two bytes
    const std::string path = Write(cartridge, "v64");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    };
    // The counts follow from that layout. There are 4 + 2 + 2 = 8 letters A. The longest run of
    // dots goes from 5 to 0x2F, which is 43 of them, so a pattern of 40 fits at 43 - 40 + 1 = 4
    // places and one of 63 nowhere.
    const Case cases[] = {
        // The single search starts two bytes past the page: it never sees the matches at 0 and 1.
        {{"--find=AA", "--ascii"}, 0, "00000002\n"},
        {{"--find-all=AA", "--ascii"}, 0, "00000000\n00000001\n00000002\n0000003E\n"},
        {{"--find-all=AA", "--ascii", "--count"}, 0, "4\n"},
        {{"--find-all=AAA", "--ascii"}, 0, "00000000\n00000001\n"},
        {{"--find-all=ABA", "--ascii"}, 0, "00000030\n"},
        {{"--find-all=BAB", "--ascii"}, 0, "00000031\n"},
        {{"--find-all=AAAAB", "--ascii"}, 0, "00000000\n"},
        {{"--find-all=A", "--ascii", "--count"}, 0, "8\n"},
        // The HEXA parse of the single search: digits in pairs, anything else skipped.
        {{"--find-all=4141"}, 0, "00000000\n00000001\n00000002\n0000003E\n"},
        {{"--find-all=41 41"}, 0, "00000000\n00000001\n00000002\n0000003E\n"},
        {{"--find-all=41g41"}, 0, "00000000\n00000001\n00000002\n0000003E\n"},
        {{"--find-all=4 1"}, 1, ""},  // the bytes 04 01
        {{"--find-all=0x41"}, 1, ""}, // the bytes 00 41
        {{"--find-all=aa", "--ascii"}, 1, ""},
        {{"--find-all=aa", "--ascii", "--count"}, 1, "0\n"},
        {{"--find-all=AA."}, 1, ""}, // HEXA: the byte AA
        {{"--find-all=" + std::string(63, '.'), "--ascii", "--count"}, 1, "0\n"},
        {{"--find-all=" + std::string(40, '.'), "--ascii", "--count"}, 0, "4\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(path);
        // The path was appended first, so args[1] exists even for a case with a single option.
        SCOPED_TRACE(args[0] + " " + args[1]);
        const DumpRun run = RunDump(args);
        // The status tells whether anything matched: 1 goes with no output, or with a count of 0,
        // and standard error stays empty in both cases.
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(DumpRom, FindAllAgreesWithAPlainScanInEveryOrder) {
    // 64 KiB of four byte values: tens of thousands of matches for the short patterns, more than
    // the tool finds in one go, so every hand-over from one batch to the next is crossed.
    const std::string cartridge = PatternedCartridge(0x10000, 42);
    // The last three patterns are cut from the image at odd offsets, so their bytes straddle the
    // swapped pairs and words of v64 and n64. The one from 0xFFE1 is 31 bytes long and ends on the
    // very last byte. The one from 3 starts with 0x40, which occurs nowhere else.
    const std::string patterns[] = {
        std::string(1, '\0'),
        std::string("\0\0", 2),
        "AB",
        "ABA",
        std::string("A\0B\x01", 4),
        "BBBB",
        "AAAAAAAA",
        std::string("\x80\x37\x12\x40", 4),
        cartridge.substr(0x7FF1, 13),
        cartridge.substr(0xFFE1, 31),
        cartridge.substr(0x3, 17),
    };
    for (const char* order : kOrders) {
        const std::string path = Write(cartridge, order);
        for (const std::string& pattern : patterns) {
            std::string hex;
            for (char c : pattern) {
                char pair[3];
                // The cast to uint8_t comes first because char may be signed: 0x80 would otherwise
                // widen to FFFFFF80 and be cut to "FF" in this three-byte buffer.
                snprintf(pair, sizeof pair, "%.2X", unsigned(uint8_t(c)));
                hex += pair;
            }
            SCOPED_TRACE(std::string(order) + " " + hex);
            // The expected list comes from std::string::find on the cartridge bytes, so it shares
            // no code with the tool and does not depend on the byte order of the file.
            const std::string expected = EveryMatch(cartridge, pattern);
            const DumpRun run = RunDump({"--find-all=" + hex, std::string("--byte-order=") + order, path});
            // A pattern such as the long runs may or may not occur in the generated bytes, so the
            // status is worked out from the expected list instead of being fixed.
            EXPECT_EQ(run.exitCode, expected.empty() ? 1 : 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, expected);
            const DumpRun count =
                RunDump({"--find-all=" + hex, "--count", std::string("--byte-order=") + order, path});
            // The count is made by a separate run and must agree with the number of lines listed,
            // however many batches that took.
            EXPECT_EQ(count.out, std::to_string(LineCount(expected)) + "\n");
        }
    }
}

TEST_F(DumpRom, FindAllNeverMatchesBytesPastTheLogicalEnd) {
    // An odd v64 file's last byte and an n64 file's last partial word have no logical offset.
    struct Case {
        std::string stored;
        std::string order;
        std::string pattern;
        std::string out;
    };
    // In v64 "BAQ" holds the logical bytes AB, so B is at 1 and the unpaired Q is out of reach. In
    // n64 the word DCBA reads as ABCD and QRS is left over. In z64 nothing is rearranged and the
    // last byte is found.
    const Case cases[] = {
        {"BAQ", "v64", "Q", ""},
        {"BAQ", "v64", "B", "00000001\n"},
        {"DCBAQRS", "n64", "Q", ""},
        {"DCBAQRS", "n64", "ABCD", "00000000\n"},
        {"ABCQ", "z64", "Q", "00000003\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order + " " + c.pattern);
        const std::string path = dir.File("short.bin");
        WriteFileBytes(path, c.stored);
        const DumpRun run = RunDump({"--find-all=" + c.pattern, "--ascii", "--byte-order=" + c.order, path});
        EXPECT_EQ(run.out, c.out);
        // A pattern that lies only in the leftover bytes counts as not found, status 1, and not as
        // an error.
        EXPECT_EQ(run.exitCode, c.out.empty() ? 1 : 0);
    }
}

TEST_F(DumpRom, FindAllRefusesAPatternThatWouldMatchEverywhere) {
    const std::string path = Write(PatternedCartridge(64, 1), "v64");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Text without a hex digit and text that is empty get different messages, because --ascii
    // helps with the first and not with the second. The last case has 64 characters, one more than
    // the limit.
    const Case cases[] = {
        {{"--find-all=zz"},
         "--find-all=zz: no hexadecimal digit (an empty pattern would match at every offset; use --ascii to "
         "search for the characters)"},
        {{"--find-all= ", "--count"},
         "--find-all= : no hexadecimal digit (an empty pattern would match at every offset; use --ascii to "
         "search for the characters)"},
        {{"--find-all="}, "--find-all=: the search string is empty"},
        {{"--find-all=", "--ascii"}, "--find-all=: the search string is empty"},
        {{"--find-all=" + std::string(64, 'A'), "--ascii"},
         "--find-all: the search string is longer than 63 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        args.push_back(path);
        const DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, 2);
        // The refusal has to come before any search, so not even a count is printed.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, kPrefix + c.message + "\n");
    }
    // The same text is a search of its own characters with --ascii.
    const DumpRun ascii = RunDump({"--find-all=zz", "--ascii", path});
    // Status 1 shows that the search ran and found nothing, as the letter z is not in the
    // generated alphabet; a refusal would have been 2.
    EXPECT_EQ(ascii.exitCode, 1);
    EXPECT_EQ(ascii.err, "");
}

// ---- The whole header ----------------------------------------------------------------------------

// The value of a "name: value" line of --header's text; "" when there is no such line.
std::string FieldOf(const std::string& text, const std::string& name) {
    // Searching backwards from position 0 tests whether the line starts with the text. The colon
    // and space are part of it, so asking for crc1 does not pick up the crc1_computed line.
    for (const std::string& line : Lines(text))
        if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
    return "";
}

// The word is stored most significant byte first, the cartridge's own order: 0x80000400 at 8
// becomes 80 00 04 00 in bytes 8 to 11. Indexing does not check bounds, so the string must already
// reach at + 4.
void PutWord(std::string* cartridge, size_t at, uint32_t word) {
    for (int i = 0; i < 4; ++i)
        (*cartridge)[at + size_t(i)] = char((word >> (24 - 8 * i)) & 0xFF);
}

// A cartridge large enough for the checksums: its header, an unknown boot code, a program.
std::string ChecksummedCartridge() {
    // The checksums read up to and including the word at 0x100FFC, which ends at 0x101000, so this
    // is the smallest size for which they can be computed.
    std::string cartridge = PatternedCartridge(0x101000, 21);
    PutWord(&cartridge, 0x04, 0x0000000F);
    PutWord(&cartridge, 0x08, 0x80000400);
    // The header test expects this word to read as 2.0L: 0x14 is 20, shown as 2.0, and 0x4C is the
    // letter L.
    PutWord(&cartridge, 0x0C, 0x0000144C);
    // The name fills its 20 bytes exactly: 8 + 1 + 4 + 1 + 5 + 1. The control byte and the
    // backslash are there to show how the text output escapes them.
    cartridge.replace(0x20, 20, "CHECKSUM\x01TEST\\     Z");
    // These five bytes run to 0x3F, the end of the header: N, then CK, then P for the region, then
    // version 2.
    cartridge.replace(0x3B, 5, "NCKP\x02");
    return cartridge;
}

TEST_F(DumpRom, HeaderIsReadTheSameInEveryByteOrder) {
    const std::string cartridge = ChecksummedCartridge();
    // The v64 file is the reference for the loop below, whose runs must repeat its text and its
    // JSON byte for byte.
    const DumpRun text = RunDump({"--header", Write(cartridge, "v64")});
    const DumpRun json = RunDump({"--header", "--json", Write(cartridge, "v64")});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(FieldOf(text.out, "pi_config"), "80371240");
    EXPECT_EQ(FieldOf(text.out, "entry_point"), "80000400");
    EXPECT_EQ(FieldOf(text.out, "libultra"), "2.0L");
    // The backslash is escaped as well as the control byte, so that \x01 in the output cannot be
    // mistaken for those four characters in the name.
    EXPECT_EQ(FieldOf(text.out, "name"), "CHECKSUM\\x01TEST\\x5C     Z");
    EXPECT_EQ(FieldOf(text.out, "cartridge_id"), "CK");
    EXPECT_EQ(FieldOf(text.out, "region"), "Europe");
    EXPECT_EQ(FieldOf(text.out, "tv_system"), "PAL");
    EXPECT_EQ(FieldOf(text.out, "version"), "02");
    // One object on one line.
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
    // No line feed may appear inside the object, since several of them are later read as one JSON
    // value to a line.
    EXPECT_EQ(LineCount(json.out), 1u);
    EXPECT_NE(json.out.find("\"entry_point\": \"80000400\""), std::string::npos);
    for (const char* order : kOrders) {
        SCOPED_TRACE(order);
        const std::string path = Write(cartridge, order);
        // Naming the order and leaving it to auto must both lead to the same header, in text and
        // in JSON.
        for (const std::string& rule : {std::string(order), std::string("auto")}) {
            EXPECT_EQ(RunDump({"--header", "--byte-order=" + rule, path}).out, text.out);
            EXPECT_EQ(RunDump({"--header", "--json", "--byte-order=" + rule, path}).out, json.out);
        }
    }
}

TEST_F(DumpRom, HeaderComparesTheStoredChecksumsWithTheComputedOnes) {
    std::string cartridge = ChecksummedCartridge();
    const DumpRun first = RunDump({"--header", Write(cartridge, "v64")});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The words at 0x10 and 0x14 still hold generated filler at this point, so they do not agree
    // with the computed values.
    EXPECT_EQ(FieldOf(first.out, "crc_status"), "MISMATCH");
    const std::string crc1 = FieldOf(first.out, "crc1_computed");
    const std::string crc2 = FieldOf(first.out, "crc2_computed");
    // The length is checked with ASSERT because std::stoul below throws on text such as "not
    // computable" or on an empty field.
    ASSERT_EQ(crc1.size(), 8u);
    ASSERT_EQ(crc2.size(), 8u);
    // Stored as computed, they check out in every order; one program byte changed, they do not.
    PutWord(&cartridge, 0x10, uint32_t(std::stoul(crc1, nullptr, 16)));
    // Writing the results into the header must not alter them, so the two words cannot be part of
    // what is summed; the "ok" below depends on that.
    PutWord(&cartridge, 0x14, uint32_t(std::stoul(crc2, nullptr, 16)));
    std::string changed = cartridge;
    // One bit is flipped at 0x80001, well inside the range checked. The stored checksums stay as
    // they were, so the computed ones have to move away from them.
    changed[0x80001] = char(changed[0x80001] ^ 0x10);
    for (const char* order : kOrders) {
        SCOPED_TRACE(order);
        const DumpRun run =
            RunDump({"--header", std::string("--byte-order=") + order, Write(cartridge, order)});
        EXPECT_EQ(FieldOf(run.out, "crc1"), crc1);
        EXPECT_EQ(FieldOf(run.out, "crc2"), crc2);
        EXPECT_EQ(FieldOf(run.out, "crc_status"), "ok");
        const DumpRun other =
            RunDump({"--header", std::string("--byte-order=") + order, Write(changed, order)});
        EXPECT_EQ(FieldOf(other.out, "crc_status"), "MISMATCH");
        // The two values are joined before comparing, so the check holds as soon as one of them
        // has changed.
        EXPECT_NE(FieldOf(other.out, "crc1_computed") + FieldOf(other.out, "crc2_computed"), crc1 + crc2);
    }
    // The last word checked is at 0x100FFC: one byte less and nothing can be computed.
    const DumpRun cut =
        RunDump({"--header", "--byte-order=z64", Write(cartridge.substr(0, 0x100FFF), "z64")});
    // A file too short for the checksums is still a readable header, so the status stays 0 and the
    // field says why there is no value.
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_EQ(FieldOf(cut.out, "crc_status"), "not computable");
    EXPECT_EQ(FieldOf(cut.out, "crc1_computed"), "not computable");
}

TEST_F(DumpRom, HeaderOfAShortImageSaysWhatIsMissing) {
    // The cut at 0x30 falls inside the name, which runs from 0x20 to 0x33. The name is reported
    // missing as a whole instead of being shown in part, while the fields before 0x20 are read as
    // usual.
    const std::string cartridge = ChecksummedCartridge().substr(0, 0x30);
    const DumpRun run = RunDump({"--header", "--byte-order=z64", Write(cartridge, "z64")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FieldOf(run.out, "crc2").size(), 8u);
    EXPECT_EQ(FieldOf(run.out, "name"), "missing");
    EXPECT_EQ(FieldOf(run.out, "pi_config"), "80371240");
    EXPECT_EQ(FieldOf(run.out, "category"), "missing");
    EXPECT_EQ(FieldOf(run.out, "version"), "missing");
    const DumpRun json = RunDump({"--header", "--json", "--byte-order=z64", Write(cartridge, "z64")});
    // In JSON an absent field is null, not the word "missing", so a reader can tell it from text
    // found in the header.
    EXPECT_NE(json.out.find("\"version\": null"), std::string::npos) << json.out;
}

TEST_F(DumpRom, HeadersOfSeveralFilesArePrefixedAndTheirJsonIsJsonLines) {
    const std::string cartridge = ChecksummedCartridge().substr(0, 0x1000);
    const std::string a = Write(cartridge, "z64", "a");
    const std::string b = Write(cartridge, "v64", "b");
    // The header text does not name the file and is the same for both orders, so one run on the
    // first file supplies the expected lines for the second as well.
    const std::string one = RunDump({"--header", "--byte-order=auto", a}).out;
    const std::string json = RunDump({"--header", "--json", "--byte-order=auto", a}).out;
    ASSERT_FALSE(one.empty());
    std::string expected;
    for (const std::string& path : {a, b})
        for (const std::string& line : Lines(one))
            expected += path + ":" + line + "\n";
    // The missing file stands between the two good ones, so the run has to go on after the error
    // to give the full output.
    const DumpRun run = RunDump({"--header", "--byte-order=auto", a, dir.File("none"), b});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, kPrefix + dir.File("none") + ": No such file or directory\n");
    // One object a line, the file named in it; a file that cannot be read only on standard error.
    ASSERT_EQ(json.front(), '{');
    const DumpRun jsons = RunDump({"--header", "--json", "--byte-order=auto", a, dir.File("none"), b});
    EXPECT_EQ(jsons.exitCode, 2);
    EXPECT_EQ(jsons.out,
              "{\"file\": \"" + a + "\", " + json.substr(1) + "{\"file\": \"" + b + "\", " + json.substr(1));
    EXPECT_EQ(jsons.err, kPrefix + dir.File("none") + ": No such file or directory\n");
}

// The exit status of a shell command.
int Shell(const std::string& command) {
    // std::system returns a wait status, not an exit code, so it has to be unpacked. A shell that
    // did not exit normally gives -1, which equals neither 0 nor any real exit code.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Names with every kind of byte a JSON string must escape, and bytes above 0x7F that are UTF-8 and
// that are not: a JSON reader takes every line, and gives back each name, the bytes that are not
// UTF-8 read as the characters of their values.
TEST_F(DumpRom, JsonLinesOfAnyNamesAreReadByAJsonReader) {
    // The test needs a JSON reader other than the tool itself; where python3 is not installed it
    // is skipped instead of failing.
    if (Shell("command -v python3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    // Valid UTF-8 comes back unchanged. Other bytes come back as the character with that value: FF
    // becomes U+00FF, which is C3 BF in UTF-8. Overlong forms such as C0 AF and encoded surrogates
    // such as ED A0 80 are not valid UTF-8, so they are treated byte by byte too.
    struct Name {
        std::string file;
        std::string read; // the name as the reader gives it back, in UTF-8
    };
    // clang-format off
    const Name names[] = {
        {"quote\"and\\backslash.v64",        "quote\"and\\backslash.v64"},
        {"control\x01\x1F\x7F\n\t\r.v64",      "control\x01\x1F\x7F\n\t\r.v64"},
        {"\x1B[31mescape.v64",                "\x1B[31mescape.v64"},
        {"caf\xC3\xA9.v64",                    "caf\xC3\xA9.v64"},
        {"c1\xC2\x9B.v64",                     "c1\xC2\x9B.v64"},
        {"pad\xF0\x9F\x8E\xAE.v64",             "pad\xF0\x9F\x8E\xAE.v64"},
        {"bad\xFF\xFE.v64",                    "bad\xC3\xBF\xC3\xBE.v64"},
        {"cut\xC3.v64",                        "cut\xC3\x83.v64"},
        {"overlong\xC0\xAF.v64",               "overlong\xC3\x80\xC2\xAF.v64"},
        {"surrogate\xED\xA0\x80.v64",          "surrogate\xC3\xAD\xC2\xA0\xC2\x80.v64"},
    };
    // clang-format on
    const std::string cartridge = ChecksummedCartridge().substr(0, 0x1000);
    // The "--" ends the options, so that whatever follows is taken as a file name. The cartridge
    // is written below without StoredAs, which is z64 order.
    std::vector<std::string> args = {"--header", "--json", "--byte-order=z64", "--"};
    for (const Name& name : names) {
        WriteFileBytes(dir.File(name.file), cartridge);
        args.push_back(name.file);
    }
    // The tool runs inside the directory and gets bare names, so the "file" fields hold exactly
    // the strings of the table, without a path before them.
    const DumpRun run = RunDump(args, dir.path);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One of the names contains a line feed. If it were printed as it is, there would be more
    // lines than files.
    ASSERT_EQ(LineCount(run.out), std::size(names));
    EXPECT_EQ(Lines(run.out)[0].rfind("{\"file\": \"quote\\\"and\\\\backslash.v64\", \"pi_config\": ", 0),
              0u);
    EXPECT_EQ(Lines(run.out)[6].rfind("{\"file\": \"bad\\u00FF\\u00FE.v64\", ", 0), 0u);
    // U+1F3AE is above FFFF, so JSON writes it as a surrogate pair: 1F3AE - 10000 = F3AE, whose
    // upper ten bits give D83C and lower ten DFAE.
    EXPECT_EQ(Lines(run.out)[5].rfind("{\"file\": \"pad\\uD83C\\uDFAE.v64\", ", 0), 0u);
    // The output is plain printable ASCII whatever the names hold; the upper limit of 0x7E means
    // that the DEL byte must be escaped too.
    for (char c : run.out)
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << int(uint8_t(c));

    const std::string lines = dir.File("headers.jsonl");
    WriteFileBytes(lines, run.out);
    // The path is put between single quotes for the shell, so the scratch directory's own path
    // must not contain one.
    EXPECT_EQ(Shell("python3 -m json.tool --json-lines < '" + lines + "' > /dev/null"), 0);
    const std::string read = dir.File("read.txt");
    // Opening the file as ASCII makes the script fail on any byte that was left unescaped. It
    // prints the names in hex because some contain line feeds, and this way each stays on one
    // line.
    const std::string script = "import json,sys\n"
                               "for line in open(sys.argv[1], encoding='ascii'):\n"
                               "    print(json.loads(line)['file'].encode('utf-8').hex())\n";
    WriteFileBytes(dir.File("read.py"), script);
    ASSERT_EQ(Shell("python3 '" + dir.File("read.py") + "' '" + lines + "' > '" + read + "'"), 0);
    const std::vector<std::string> hex = Lines(ReadFileBytes(read));
    // The count is checked first because the loop uses the same index for the table of names.
    ASSERT_EQ(hex.size(), std::size(names));
    for (size_t i = 0; i < hex.size(); ++i) {
        std::string expected;
        for (char c : names[i].read) {
            char digits[3];
            // The digits are lower case to match what Python's hex() prints.
            snprintf(digits, sizeof digits, "%.2x", unsigned(uint8_t(c)));
            expected += digits;
        }
        EXPECT_EQ(hex[i], expected) << names[i].file;
    }
}

// ---- Converted copies ----------------------------------------------------------------------------

TEST_F(DumpRom, ConvertWritesTheCartridgeInTheOrderNamed) {
    const std::string cartridge = PatternedCartridge(0x3000, 17);
    for (const char* from : kOrders) {
        // The base names in and out keep the converted file from landing on its own input, which
        // the tool refuses.
        const std::string input = Write(cartridge, from, "in");
        for (const char* to : kOrders) {
            SCOPED_TRACE(std::string(from) + " to " + to);
            const std::string output = dir.File(std::string("out.") + from + "." + to);
            for (const std::string& rule : {std::string(from), std::string("auto")}) {
                // The second rule writes to the same path, and without --force an existing output
                // is refused, so the file from the first one is removed.
                std::remove(output.c_str());
                const DumpRun run = RunDump(
                    {std::string("--convert=") + to, "--output=" + output, "--byte-order=" + rule, input});
                EXPECT_EQ(run.exitCode, 0);
                EXPECT_EQ(run.err, "");
                EXPECT_EQ(run.out, "");
                // A successful conversion prints nothing, so the written file is the result to
                // check, against the same cartridge stored directly in the target order.
                EXPECT_EQ(ReadFileBytes(output), StoredAs(cartridge, to));
            }
        }
    }
}

TEST_F(DumpRom, ConvertingThereAndBackGivesTheFileAgain) {
    // Sizes that leave an odd byte or a partial word at the end: copied as they are.
    for (size_t size : {size_t(0x1001), size_t(0x1002), size_t(0x1003)}) {
        SCOPED_TRACE(size);
        const std::string original = PatternedCartridge(size, 23);
        const std::string input = dir.File("odd.v64");
        WriteFileBytes(input, StoredAs(original, "v64"));
        const std::string there = dir.File("odd.n64");
        const std::string back = dir.File("back.v64");
        // The file names are the same for all three sizes, so --force is needed from the second
        // round on.
        ASSERT_EQ(RunDump({"--convert=n64", "--force", "--output=" + there, input}).exitCode, 0);
        ASSERT_EQ(
            RunDump({"--convert=v64", "--force", "--output=" + back, "--byte-order=n64", there}).exitCode, 0);
        // The leftover bytes must be neither dropped nor padded out to a whole word.
        EXPECT_EQ(ReadFileBytes(there).size(), size);
        EXPECT_EQ(ReadFileBytes(back), ReadFileBytes(input));
    }
}

TEST_F(DumpRom, ConvertRefusesTheInputAndAnExistingOutput) {
    const std::string cartridge = PatternedCartridge(4096, 29);
    const std::string input = Write(cartridge, "v64", "rom");
    const std::string stored = ReadFileBytes(input);
    const std::string sub = dir.File("sub");
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    // The symbolic link and the hard link lead to the same file under names that differ from the
    // input's, so comparing the two paths as text would not be enough to notice it.
    ASSERT_EQ(symlink(input.c_str(), dir.File("link.v64").c_str()), 0);
    ASSERT_EQ(link(input.c_str(), dir.File("hard.v64").c_str()), 0);
    const std::string existing = dir.File("existing.z64");
    WriteFileBytes(existing, "keep me");
    struct Case {
        std::vector<std::string> args; // run in dir
        std::string message;
    };
    // Being the input is refused even with --force, and it is reported ahead of "already exists",
    // as the first case shows: rom.v64 is both. A trailing slash asks for a directory, so none/
    // and rom.v64/ fail with the system's own message.
    const Case cases[] = {
        {{"--output=rom.v64", "rom.v64"}, "rom.v64: is the input file"},
        {{"--output=./rom.v64", "rom.v64"}, "./rom.v64: is the input file"},
        {{"--output=sub/../rom.v64", "--force", "rom.v64"}, "sub/../rom.v64: is the input file"},
        {{"--output=" + input, "--force", "rom.v64"}, input + ": is the input file"},
        {{"--output=link.v64", "--force", "rom.v64"}, "link.v64: is the input file"},
        {{"--output=hard.v64", "--force", "rom.v64"}, "hard.v64: is the input file"},
        {{"--output=rom.v64", "--force", "link.v64"}, "rom.v64: is the input file"},
        {{"--output=existing.z64", "rom.v64"}, "existing.z64: already exists"},
        {{"--output=sub", "--force", "rom.v64"}, "sub: Is a directory"},
        {{"--output=sub/", "--force", "rom.v64"}, "sub/: Is a directory"},
        {{"--output=none/", "rom.v64"}, "none/: No such file or directory"},
        {{"--output=none/", "--force", "rom.v64"}, "none/: No such file or directory"},
        {{"--output=rom.v64/", "--force", "rom.v64"}, "rom.v64/: Not a directory"},
        {{"--output=new.z64", "missing.v64"}, "missing.v64: No such file or directory"},
        {{"--output=none/new.z64", "rom.v64"}, "none/new.z64: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"--convert=z64"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Running in dir lets the cases use relative paths, and the messages must repeat each path
        // as it was typed.
        const DumpRun run = RunDump(args, dir.path);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, kPrefix + c.message + "\n");
    }
    // The contents are checked after all the refusals, because a run that opened its output before
    // deciding could have emptied a file and still printed the right message.
    EXPECT_EQ(ReadFileBytes(input), stored);
    EXPECT_EQ(ReadFileBytes(existing), "keep me");
    // With a missing input no output file may be left behind, not even an empty one.
    EXPECT_FALSE(std::ifstream(dir.File("new.z64")).good());
    // With --force an existing file that is not the input is replaced.
    const DumpRun forced =
        RunDump({"--convert=z64", "--force", "--output=existing.z64", "rom.v64"}, dir.path);
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadFileBytes(existing), StoredAs(cartridge, "z64"));
    EXPECT_EQ(ReadFileBytes(input), stored);
}

TEST_F(DumpRom, ConvertReadsAnUnrecognisedFileAsV64WithTheNote) {
    const std::string input = dir.File("plain.bin");
    WriteFileBytes(input, "ABCDEFGH");
    const std::string output = dir.File("plain.z64");
    const DumpRun run = RunDump({"--convert=z64", "--byte-order=auto", "--output=" + output, input});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              kPrefix + input + ": byte order not recognised (first bytes 41 42 43 44); read as v64\n");
    // Read as v64, the pairs are swapped, so the cartridge bytes are BADCFEHG, and z64 stores them
    // in just that order.
    EXPECT_EQ(ReadFileBytes(output), "BADCFEHG");
}

// ---- Several files -------------------------------------------------------------------------------

TEST_F(DumpRom, SeveralFilesArePrefixedWithTheirNamesAndAMissingOneIsReported) {
    std::string first = std::string(32, '.');
    // Four letters Q from offset 4 hold the pair QQ at 4, 5 and 6, which gives three overlapping
    // matches.
    first.replace(4, 4, "QQQQ");
    std::string second = std::string(32, '.');
    const std::string a = Write(first, "v64", "first");
    const std::string b = Write(second, "v64", "second");
    const std::string missing = dir.File("missing.v64");

    // The first file is named twice and is searched twice. Its lines appear in the order of the
    // arguments, not merged, and the missing file in between does not stop the run.
    const DumpRun all = RunDump({"--find-all=QQ", "--ascii", a, missing, b, a});
    EXPECT_EQ(all.exitCode, 2);
    EXPECT_EQ(all.out, a + ":00000004\n" + a + ":00000005\n" + a + ":00000006\n" + a + ":00000004\n" + a +
                           ":00000005\n" + a + ":00000006\n");
    EXPECT_EQ(all.err, kPrefix + missing + ": No such file or directory\n");

    // A file without matches still gets a count of 0, but the missing one gets no line at all. Its
    // error outweighs the matches in the status, here as the last argument and above as the
    // second.
    const DumpRun count = RunDump({"--find-all=QQ", "--ascii", "--count", b, a, missing});
    EXPECT_EQ(count.exitCode, 2);
    EXPECT_EQ(count.out, b + ":0\n" + a + ":3\n");

    // As grep: 0 when any file matched, 1 when none did.
    EXPECT_EQ(RunDump({"--find-all=QQ", "--ascii", b, a}).exitCode, 0);
    const DumpRun none = RunDump({"--find-all=QQ", "--ascii", "--count", b, b});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, b + ":0\n" + b + ":0\n");

    // One file: no prefix.
    const DumpRun one = RunDump({"--find-all=QQ", "--ascii", a});
    // The prefix depends on how many files are named, so the output for a single file is the bare
    // offsets.
    EXPECT_EQ(one.out, "00000004\n00000005\n00000006\n");
}

TEST_F(DumpRom, InfoOfSeveralFilesPrefixesEveryLine) {
    std::string cartridge = std::string(64, '\0');
    cartridge.replace(0x20, 20, "FIRST GAME          ");
    cartridge.replace(0x3B, 4, "NFGE");
    const std::string a = Write(cartridge, "v64", "a");
    // A directory can be opened like a file on some systems but not read as one; it gets a message
    // of its own and the files around it are still shown.
    const std::string directory = dir.File("folder");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    const DumpRun run = RunDump({"--info", a, directory, a});
    EXPECT_EQ(run.exitCode, 2);
    std::string one;
    // The blank lines between the fields carry the prefix too, so that each line of the output can
    // be traced to its file.
    for (const char* line : {"File Name: a.v64", "", "Cartridge Name: FIRST GAME          ", "",
                             "Country Code: E", "", "Cartridge ID: FG", "", "Manufacturer Code: N"})
        one += a + ":" + line + "\n";
    EXPECT_EQ(run.out, one + one);
    EXPECT_EQ(run.err, kPrefix + directory + ": is a directory\n");
    const DumpRun single = RunDump({"--info", a});
    EXPECT_EQ(single.exitCode, 0);
    EXPECT_EQ(single.out.rfind("File Name: a.v64\n", 0), 0u);
}

TEST_F(DumpRom, InfoOfOneFileEndsAsItAlwaysDid) {
    // A raw header whose last field is a line feed keeps it, and the text's own line feed follows.
    std::string cartridge = std::string(64, '\0');
    cartridge.replace(0x20, 20, "LINE FEED LAST      ");
    // The line feed is put at 0x3B, the manufacturer code, which is the last field printed and so
    // the one next to the end of the text.
    cartridge.replace(0x3B, 4, "\nLFE");
    const std::string path = Write(cartridge, "v64", "lf");
    const DumpRun raw = RunDump({"--info", "--raw", path});
    EXPECT_EQ(raw.out, "File Name: lf.v64\n\nCartridge Name: LINE FEED LAST      \n\nCountry Code: E\n\n"
                       "Cartridge ID: LF\n\nManufacturer Code: \n\n");
    const DumpRun plain = RunDump({"--info", path});
    // The compared ending is 23 characters long: two line feeds, the 19 of the label with its
    // space, the dot and the final line feed. Without --raw the dot stands in for the control
    // byte.
    EXPECT_EQ(plain.out.substr(plain.out.size() - 23), "\n\nManufacturer Code: .\n");
}

// ---- The command line ----------------------------------------------------------------------------

TEST_F(DumpRom, RefusesFaultyCombinationsWithOneLineAndExitCode2) {
    // Both files exist and can be read, so the refusals below come from the options and not from
    // the images.
    const std::string image = Write(PatternedCartridge(4096, 9), "v64");
    const std::string other = Write(PatternedCartridge(64, 9), "z64");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each entry holds the complete message, so it also settles which option is blamed when two
    // conflict. In "--base=Entry " the capital E is itself a hex digit, so the first character
    // complained about is n. The last two entries name no file on purpose.
    const Case cases[] = {
        {{"--byte-order=x64", image}, "--byte-order=x64: expected v64, z64, n64 or auto"},
        {{"--byte-order=V64", image}, "--byte-order=V64: expected v64, z64, n64 or auto"},
        {{"--byte-order", image}, "--byte-order: expected v64, z64, n64 or auto"},
        {{"--find-all", image}, "--find-all: expected --find-all=STRING"},
        {{"--count", image}, "--count: only with --find-all or --refs"},
        {{"--count", "--find=41", image}, "--count: cannot be used with --find"},
        {{"--json", image}, "--json: only with --header, --refs or --scan"},
        {{"--refs=1000", "--json", "--count", image}, "--json: cannot be used with --count"},
        {{"--refs=1000", "--ascii", image}, "--ascii: cannot be used with --refs"},
        {{"--refs=1000", "--find-all=00", image}, "--refs: cannot be used with --find-all"},
        {{"--refs=1000", "--view=memory", image}, "--view: cannot be used with --refs"},
        {{"--refs", image}, "--refs: expected --refs=ADDR (up to 8 hex digits, 0x allowed)"},
        {{"--json", "--info", image}, "--json: cannot be used with --info"},
        {{"--find=41", "--find-all=41", image}, "--find-all: cannot be used with --find"},
        {{"--info", "--find-all=41", image}, "--find-all: cannot be used with --info"},
        {{"--header", "--info", image}, "--header: cannot be used with --info"},
        {{"--find-all=41", "--offset=10", image}, "--offset: cannot be used with --find-all"},
        {{"--find-all=41", "--view=text", image}, "--view: cannot be used with --find-all"},
        {{"--header", "--raw", image}, "--raw: cannot be used with --header"},
        {{"--output=x", image}, "--output: only with --convert, --extract or --fix-checksum"},
        {{"--force", image}, "--force: only with --convert, --extract, --fix-checksum or --png"},
        {{"--convert=z64", image}, "--convert: needs --output=FILE"},
        {{"--convert=auto", "--output=x", image}, "--convert=auto: expected z64, v64 or n64"},
        {{"--convert=z64", "--output=", image}, "--output=: expected --output=FILE"},
        {{"--convert=z64", "--output=x", "--all", image}, "--all: cannot be used with --convert"},
        {{"--convert=z64", "--output=x", image, other}, other + ": only one FILE can be given"},
        {{"--find=41", image, other}, other + ": only one FILE can be given"},
        {{"--base=entry", "--view=memory", image}, "--base: only with the Program view"},
        {{"--base=1000", "--view=text", "--all", image}, "--base: only with the Program view"},
        {{"--base=1000", "--find=41", image}, "--base: cannot be used with --find"},
        {{"--base=1000", "--info", image}, "--base: cannot be used with --info"},
        {{"--base=", image}, "--base=: no address given"},
        {{"--base=0x", image}, "--base=0x: no hex digit after 0x"},
        {{"--base=123456789", image}, "--base=123456789: more than 8 hex digits"},
        {{"--base=12G4", image}, "--base=12G4: 'G' is not a hex digit"},
        {{"--base=-10", image}, "--base=-10: '-' is not a hex digit"},
        {{"--base=Entry ", image}, "--base=Entry : 'n' is not a hex digit"},
        {{"--base=80000402", image}, "--base=80000402: not a multiple of 4"},
        {{"--base=0x7FFFF401", image}, "--base=0x7FFFF401: not a multiple of 4"},
        {{"--base", image},
         "--base: expected --base=HEX (up to 8 hex digits, a multiple of 4) or --base=entry"},
        {{"--decoder=whole", "--view=memory", image}, "--decoder: only with the Program view"},
        {{"--registers=abi", "--view=text", "--all", image}, "--registers: only with the Program view"},
        {{"--pseudo", "--view=memory", image}, "--pseudo: only with the Program view"},
        {{"--decoder=whole", "--info", image}, "--decoder: cannot be used with --info"},
        {{"--pseudo", "--find=41", image}, "--pseudo: cannot be used with --find"},
        {{"--decoder=vr4300", image}, "--decoder=vr4300: expected table or whole"},
        {{"--decoder", image}, "--decoder: expected table or whole"},
        {{"--registers=ABI", image}, "--registers=ABI: expected numbers or abi"},
        {{"--pseudo=yes", image}, "--pseudo=yes: takes no value"},
        {{"--find-all=41"}, "missing FILE (try --help)"},
        {{"--header", "--json"}, "missing FILE (try --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const DumpRun run = RunDump(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, kPrefix + c.message + "\n");
        // A faulty command line must stop the tool before it prints any part of a page or a
        // result.
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
