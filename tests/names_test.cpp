// Symbol files, good and bad, read into name tables, and the names looked up in them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "views/names.h"

namespace {

using Names = std::vector<std::pair<uint32_t, std::string>>;

Names NamesOf(const NameTable& table) {
    // Entries refer to their names by position and length in the table's shared text. Copying them
    // out in table order lets one comparison check the addresses, the names and the sorting
    // together.
    Names names;
    for (const NameEntry& e : table.entries)
        names.push_back({e.address, table.text.substr(e.first, e.length)});
    return names;
}

struct GoodCase {
    const char* what;
    // A std::string carries its own size, so the empty file is passed to the parser as zero bytes.
    std::string text;
    Names names;
};

// Both line forms may be mixed in one file. The '=' decides between them where the first word is
// also hex: "abc = 0x10;" names abc, while "abc0 T def" gives address 0xABC0. Where an address
// comes twice, the line that stands first in the file wins, whatever its form.
TEST(NamesTest, GoodFilesGiveTheirNamesSortedByAddress) {
    const GoodCase cases[] = {
        {"assignment", "main = 0x80001234;\n", {{0x80001234u, "main"}}},
        {"assignment without blanks, no last line feed",
         "func_80000400=0x80000400;",
         {{0x80000400u, "func_80000400"}}},
        {"assignment with a comment of fields",
         "osInitialize = 0x80001000; // type:func rom:0x1000 size:0x40\n",
         {{0x80001000u, "osInitialize"}}},
        {"upper-case hex and 0X", "D_8001A0B0 = 0X8001a0B0 ;\n", {{0x8001A0B0u, "D_8001A0B0"}}},
        {"nm lines, any type letter",
         "80000400 T entry\n80001000 d table\n800010a0 b bss\n",
         {{0x80000400u, "entry"}, {0x80001000u, "table"}, {0x800010A0u, "bss"}}},
        {"nm of a 64-bit tool: the address sign-extended",
         "ffffffff80000400 T entry\n",
         {{0x80000400u, "entry"}}},
        {"nm name with C++ and local-label characters",
         "80000400 t _ZN3foo3barEv.cold$1\n",
         {{0x80000400u, "_ZN3foo3barEv.cold$1"}}},
        {"a name that starts with a hex letter, both forms",
         "abc = 0x10;\nabc0\tT\tdef\n",
         {{0x10u, "abc"}, {0xABC0u, "def"}}},
        {"comments and blank lines", "// symbols\n\n# generated\n   \n\t\nf = 0x4; // x\n", {{0x4u, "f"}}},
        {"CRLF line ends", "a = 0x8;\r\n80000010 T b\r\n\r\n", {{0x8u, "a"}, {0x80000010u, "b"}}},
        {"tabs around every part",
         "\ta\t=\t0x8\t;\t\n\t80000010\tT\tb\t\n",
         {{0x8u, "a"}, {0x80000010u, "b"}}},
        {"sorted by address, names case-sensitive",
         "Main = 0x30;\nmain = 0x20;\nMAIN = 0x10;\n",
         {{0x10u, "MAIN"}, {0x20u, "main"}, {0x30u, "Main"}}},
        {"two names for one address keep the first",
         "first = 0x100;\n00000100 T second\nthird = 0x100;\n",
         {{0x100u, "first"}}},
        {"empty file", "", {}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case keeps the names of one case out of the next.
        NameTable table;
        char error[kNameErrorCapacity] = {};
        ASSERT_TRUE(ParseNameTable("s.txt", c.text.data(), c.text.size(), &table, error, sizeof error))
            << error;
        EXPECT_EQ(NamesOf(table), c.names);
    }
}

struct BadCase {
    const char* what;
    // Texts with a zero byte are built with an explicit length, since a plain literal would end at
    // the zero and never bring it to the parser.
    std::string text;
    const char* error;
};

TEST(NamesTest, AnyOtherLineRefusesTheWholeFileNamingItsLine) {
    const BadCase cases[] = {
        {"a word that is not a symbol", "a = 0x8;\nhello\n", "s.txt:2: expected '=' after the name"},
        {"punctuation", "\n\n+++\n", "s.txt:3: not a symbol line (name = 0xADDRESS; or ADDRESS T name)"},
        {"a word alone that is hex", "a = 0x8;\nbad\n",
         "s.txt:2: not a symbol line (name = 0xADDRESS; or ADDRESS T name)"},
        {"no semicolon", "a = 0x8\n", "s.txt:1: expected ';' after the address"},
        {"decimal address", "a = 1234;\n", "s.txt:1: expected 0x and the address"},
        {"address too wide", "a = 0x123456789;\n", "s.txt:1: address wider than 32 bits"},
        {"a 64-bit address that is no sign extension", "0000000180000400 T x\n",
         "s.txt:1: address wider than 32 bits"},
        {"too many digits", "a = 0x12345678123456789;\n", "s.txt:1: address longer than 16 hex digits"},
        {"text after the semicolon", "a = 0x8; b\n", "s.txt:1: text after ';'"},
        {"nm line without a name", "80000400 T\n", "s.txt:1: expected a blank after the type letter"},
        {"nm line with two names", "80000400 T a b\n", "s.txt:1: text after the name"},
        {"nm line without a type", "80000400 name\n", "s.txt:1: expected a blank after the type letter"},
        {"nm line with a digit for its type", "80000400 1 name\n",
         "s.txt:1: expected the symbol's type letter"},
        {"a CR alone ends no line", "a = 0x8;\rb = 0x9;\n", "s.txt:1: text after ';'"},
        {"an object file",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "s.txt:1: a zero byte: not a text file"},
        {"binary garbage", "\x01\xFE\xFF\x80 = 0x8;\n",
         "s.txt:1: not a symbol line (name = 0xADDRESS; or ADDRESS T name)"},
        {"a zero byte", std::string("a = 0x8;\0\n", 10), "s.txt:1: a zero byte: not a text file"},
        {"a name too long", "f" + std::string(200, 'x') + " = 0x8;\n",
         "s.txt:1: name longer than 200 characters"},
        {"a good file then one bad line", "a = 0x8;\nb = 0x9;\nc = 0x;\n", "s.txt:3: no address"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        NameTable table;
        const std::string kept = "kept = 0x4;\n";
        char error[kNameErrorCapacity] = {};
        // The table is filled by a good file first, so that a refusal that cleared it or added to
        // it would show.
        ASSERT_TRUE(ParseNameTable("s.txt", kept.data(), kept.size(), &table, error, sizeof error));
        EXPECT_FALSE(ParseNameTable("s.txt", c.text.data(), c.text.size(), &table, error, sizeof error));
        EXPECT_STREQ(error, c.error);
        // Nothing of the refused file is used: the table read before stays whole.
        EXPECT_EQ(NamesOf(table), (Names{{0x4u, "kept"}}));
    }
}

// The first word alone settles the form here: "add" can be an address, so the message is about the
// type letter and not about a missing '=', as it is for "hello", which is no hex number.
TEST(NamesTest, AHexWordWithoutAnEqualsSignIsReadAsAnNmAddress) {
    // "add 20 T def": add is hex, but 20 is no type letter.
    const std::string text = "add 20\tT\tdef\n";
    NameTable table;
    char error[kNameErrorCapacity] = {};
    EXPECT_FALSE(ParseNameTable("s.txt", text.data(), text.size(), &table, error, sizeof error));
    EXPECT_STREQ(error, "s.txt:1: expected the symbol's type letter");
}

TEST(NamesTest, ALongPathGivesWayToTheLineAndTheReason) {
    // The path alone is far longer than the 128-byte buffer, so something has to be cut.
    const std::string path(600, 'p');
    const std::string text = "+\n";
    NameTable table;
    char error[128] = {};
    EXPECT_FALSE(ParseNameTable(path.c_str(), text.data(), text.size(), &table, error, sizeof error));
    const std::string message = error;
    // The message fills the buffer but for the terminating zero: 127 characters.
    EXPECT_EQ(message.size(), sizeof error - 1);
    const std::string tail = ":1: not a symbol line (name = 0xADDRESS; or ADDRESS T name)";
    // This guards the unsigned subtractions below, which would wrap if the message were shorter
    // than the tail. The tail takes 59 characters, which leaves 127 - 59 = 68 for the path.
    ASSERT_GT(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    EXPECT_EQ(message.substr(0, message.size() - tail.size()), path.substr(0, message.size() - tail.size()));
}

TEST(NamesTest, FindNameSearchesTheSortedTable) {
    std::string text;
    // The range 0x4000 in steps of 0x40 gives 256 names.
    for (uint32_t a = 0x80000000u; a < 0x80004000u; a += 0x40) {
        char line[64];
        snprintf(line, sizeof line, "f_%08X = 0x%08X;\n", a, a);
        text = line + text; // given backwards, read sorted
    }
    NameTable table;
    char error[kNameErrorCapacity] = {};
    ASSERT_TRUE(ParseNameTable("s.txt", text.data(), text.size(), &table, error, sizeof error)) << error;
    // Steps of 0x20 make every second address fall between two names, and the range starts two
    // steps before the first name and runs two steps past the last. A lookup has to match exactly:
    // 0x80000020 finds nothing, although f_80000000 lies just below it.
    for (uint32_t a = 0x7FFFFFC0u; a < 0x80004040u; a += 0x20) {
        SCOPED_TRACE(a);
        size_t length = 0;
        const char* name = FindName(table, a, &length);
        const bool named = a >= 0x80000000u && a < 0x80004000u && a % 0x40 == 0;
        ASSERT_EQ(name != nullptr, named);
        if (!named) continue;
        char expected[16];
        snprintf(expected, sizeof expected, "f_%08X", a);
        // The name is taken with its length, because it lies within the table's text and need not
        // end in a zero.
        EXPECT_EQ(std::string(name, length), expected);
    }
    size_t length = 0;
    // An empty table has nothing to search and must give null, even for address 0.
    EXPECT_EQ(FindName(NameTable{}, 0, &length), nullptr);
}

// Each test gets a new directory of its own, so files of the same name from another test or
// another run cannot meet.
class NameFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/q64-names-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // This also removes the file whose permissions a test took away: deleting a file needs write
    // access to its directory, not to the file.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        // Binary mode keeps the bytes as given. The stream is a temporary, destroyed at the end of
        // this statement, so the file is flushed and closed before its path is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    std::string dir;
};

// One table serves all the reads. The first fills it, and the comparison at the end shows that
// none of the failed reads changed it. A parse error carries the path and the line; a file that
// cannot be read has no line, so the system's own reason follows the path.
TEST_F(NameFileTest, ReadsARealFileAndNamesWhyOneCannotBeRead) {
    NameTable table;
    char error[kNameErrorCapacity] = {};
    const std::string good = Write("good.sym", "main = 0x80000400;\n80000500 T loop\n");
    ASSERT_TRUE(ReadNameTable(good.c_str(), &table, error, sizeof error)) << error;
    EXPECT_EQ(NamesOf(table), (Names{{0x80000400u, "main"}, {0x80000500u, "loop"}}));

    const std::string bad = Write("bad.sym", "main = 0x80000400;\n\nnope\n");
    EXPECT_FALSE(ReadNameTable(bad.c_str(), &table, error, sizeof error));
    EXPECT_EQ(std::string(error), bad + ":3: expected '=' after the name");

    const std::string missing = dir + "/missing.sym";
    EXPECT_FALSE(ReadNameTable(missing.c_str(), &table, error, sizeof error));
    EXPECT_EQ(std::string(error), missing + ": No such file or directory");

    EXPECT_FALSE(ReadNameTable(dir.c_str(), &table, error, sizeof error));
    EXPECT_EQ(std::string(error), dir + ": Is a directory");

    const std::string locked = Write("locked.sym", "a = 0x8;\n");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // Root may read a file whatever its mode, so the refusal can only be expected of other users.
    if (geteuid() != 0) {
        EXPECT_FALSE(ReadNameTable(locked.c_str(), &table, error, sizeof error));
        EXPECT_EQ(std::string(error), locked + ": Permission denied");
    }
    EXPECT_EQ(NamesOf(table), (Names{{0x80000400u, "main"}, {0x80000500u, "loop"}}));
}

TEST_F(NameFileTest, AFileLargerThanTheLimitIsRefusedWhole) {
    // Good lines all the way, so that only the size refuses it.
    std::string text;
    const std::string line = "name_padded_out_to_a_long_line_of_symbols = 0x80000400;\n";
    // The loop stops at the first size above the limit, so the file is too large by at most one
    // line of 56 bytes.
    while (text.size() <= kMaxSymbolFileBytes)
        text += line;
    const std::string path = Write("huge.sym", text);
    NameTable table;
    char error[kNameErrorCapacity] = {};
    EXPECT_FALSE(ReadNameTable(path.c_str(), &table, error, sizeof error));
    EXPECT_EQ(std::string(error), path + ": larger than 32 MiB: not a symbol file");
    // Not even the lines within the limit are taken over; the new table stays empty.
    EXPECT_TRUE(table.entries.empty());
}

} // namespace
