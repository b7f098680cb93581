// The printf-style formatter every page text goes through: conversions, widths, precisions and
// the fixed buffer's bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/digits.h"
#include "platform/platform.h"

namespace {

// Feeds wsprintfA rows of a format with up to three numbers, then texts and characters, and
// compares both the text left in the buffer and the returned length with what is expected. Buffers
// are filled with '#' before most calls, so a missing terminator or a byte written too far shows
// up as a wrong character. The later tests shrink the capacity down to zero to pin where the text
// is cut. The last one checks the two hex digit writers against snprintf over fixed, patterned and
// generated values.
struct NumberCase {
    const char* format;
    uint32_t first;
    uint32_t second;
    uint32_t third;
    const char* expected;
};

// clang-format off
const NumberCase kNumberCases[] = {
    { "%.8lX",                 0x1F,       0,    0, "0000001F" },
    { "%.8X",                  0xDEADBEEF, 0,    0, "DEADBEEF" },
    { "%.8lX  %.8X  ",         0x0FFFFFFC, 0x08000000, 0, "0FFFFFFC  08000000  " },
    { "%.4X",                  0xFFE8,     0,    0, "FFE8" },
    { "%.4X",                  0x12345,    0,    0, "12345" },
    { "%.2X",                  0x0A,       0,    0, "0A" },
    { "%X",                    0,          0,    0, "0" },
    { "%lX",                   0x80000000, 0,    0, "80000000" },
    { "%x",                    0xABC,      0,    0, "abc" },
    { "%d",                    0,          0,    0, "0" },
    { "%d",                    31,         0,    0, "31" },
    { "%d",                    0xFFFFFFFB, 0,    0, "-5" },
    { "%d",                    0x80000000, 0,    0, "-2147483648" },
    { "%d",                    0x7FFFFFFF, 0,    0, "2147483647" },
    { "%u",                    0xFFFFFFFF, 0,    0, "4294967295" },
    { "%u",                    1000000000, 0,    0, "1000000000" },
    { "%5d",                   42,         0,    0, "   42" },
    { "%5d",                   0xFFFFFFD6, 0,    0, "  -42" },
    { "%.3d",                  7,          0,    0, "007" },
    { "%8.4X",                 0xAB,       0,    0, "    00AB" },
    { "%2X",                   0x12345,    0,    0, "12345" },
    { "%.0d",                  0,          0,    0, "" },
    { "%.0X",                  0,          0,    0, "" },
    { "%.3X",                  0,          0,    0, "000" },
    { "%.10X",                 0xAB,       0,    0, "00000000AB" },
    { "%.4X",                  0xFFFF,     0,    0, "FFFF" },
    { "%.8X",                  0,          0,    0, "00000000" },
    { "%12.8lX",               0x0FFFFFFC, 0,    0, "    0FFFFFFC" },
    { "%d%d",                  99,         100,  0, "99100" },
    { "R%d,R%d,0x%.4X",        29,         29,   0xFFE8, "R29,R29,0xFFE8" },
    { "LW      R%d,0x%.4X(R%d)", 31,       0x14, 29, "LW      R31,0x0014(R29)" },
    { "BC%dF    0x%.8lX",      1,          0x5C, 0, "BC1F    0x0000005C" },
    { "100%%",                 0,          0,    0, "100%" },
    { "%q%d",                  3,          0,    0, "%q3" },
    { "end%",                  0,          0,    0, "end" },
    { "ERET              ",    0,          0,    0, "ERET              " },
    { "",                      0,          0,    0, "" },
};
// clang-format on

TEST(Format, NumbersAndLiterals) {
    // All three numbers are passed whatever the format uses, so a row also shows that surplus
    // arguments do no harm. In "%q%d" the unknown conversion is copied as it stands and takes no
    // argument: the 3 is still there for %d, which gives "%q3".
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.format);
        char buffer[128];
        // Without this fill a forgotten terminating zero could go unnoticed on a stack that
        // happens to hold zeros; now the string would run on into '#'.
        std::memset(buffer, '#', sizeof buffer);
        const int length = wsprintfA(buffer, sizeof buffer, c.format, c.first, c.second, c.third);
        EXPECT_EQ(std::string(buffer), c.expected);
        EXPECT_EQ(length, int(std::strlen(c.expected)));
    }
}

TEST(Format, TextsAndCharacters) {
    char buffer[32];
    // "Quorlan 64 - " has 13 characters and "game.v64" has 8, so the count is 21, the terminating
    // zero left out.
    EXPECT_EQ(wsprintfA(buffer, sizeof buffer, "Quorlan 64 - %s", "game.v64"), 21);
    EXPECT_STREQ(buffer, "Quorlan 64 - game.v64");
    EXPECT_EQ(wsprintfA(buffer, sizeof buffer, "[%.2s]", "abc"), 4);
    EXPECT_STREQ(buffer, "[ab]");
    // A null text prints as nothing, leaving the two brackets.
    EXPECT_EQ(wsprintfA(buffer, sizeof buffer, "[%s]", static_cast<const char*>(nullptr)), 2);
    EXPECT_STREQ(buffer, "[]");
    EXPECT_EQ(wsprintfA(buffer, sizeof buffer, "%c%c", 'A', 'z'), 2);
    EXPECT_STREQ(buffer, "Az");
}

// A character of code zero is written like any other, and counted.
TEST(Format, ZeroCharacterIsWritten) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(wsprintfA(buffer, sizeof buffer, "%c%c", 'A', 0), 2);
    // The buffer is checked byte by byte because a string comparison would stop at the zero
    // written by the second %c. Byte 2 is the terminator, and byte 3 must still be the fill.
    EXPECT_EQ(buffer[0], 'A');
    EXPECT_EQ(buffer[1], '\0');
    EXPECT_EQ(buffer[2], '\0');
    EXPECT_EQ(buffer[3], '#');
}

// The buffer is never overrun: the text is cut to capacity - 1 characters and a zero, and the
// count given is that of the characters written.
TEST(Format, CutsTheTextToTheBuffer) {
    struct Case {
        // Counts the terminating zero: with 6, "%10X" would give "  12345678" and keeps the five
        // characters "  123".
        size_t capacity;
        const char* format;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {5, "%.8X",   "1234"},
        {9, "%.8X",   "12345678"},
        {1, "%.8X",   ""},
        {4, "ab%.8X", "ab1"},
        {3, "abcdef", "ab"},
        {6, "%10X",   "  123"},
        {2, "%d",     "-"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " into " << c.capacity);
        // Larger than the largest capacity in the table, 9, so that buffer[c.capacity] is a byte
        // of this array that can be checked.
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        // The "%d" row needs a negative number: -1 cut to one character leaves just the sign.
        const uint32_t value = std::strcmp(c.format, "%d") == 0 ? 0xFFFFFFFFu : 0x12345678u;
        const int length = wsprintfA(buffer, c.capacity, c.format, value);
        EXPECT_EQ(std::string(buffer), c.expected);
        // The length is that of the cut text, unlike snprintf, which returns the length the whole
        // text would have had.
        EXPECT_EQ(length, int(std::strlen(c.expected)));
        EXPECT_EQ(buffer[c.capacity], '#') << "wrote past the buffer";
    }
}

TEST(Format, NothingIsWrittenIntoAnEmptyBuffer) {
    char buffer[4] = {'#', '#', '#', '#'};
    // With capacity 0 there is no room even for the terminator, so the first byte has to keep its
    // fill.
    EXPECT_EQ(wsprintfA(buffer, 0, "%.8X", 0x12345678u), 0);
    EXPECT_EQ(buffer[0], '#');
}

// The digit writers of the rows against the C library, over values that set every nibble to each of
// its 16 values and random ones; each writes its 8 characters and nothing beside them.
TEST(Digits, EightHexDigitsAreTheCLibrarys) {
    std::vector<uint32_t> values = {0, 1, 9, 10, 15, 16, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    // The varied digit sits above the leading digits of 0x12345678: at place 3 the shift is 20, so
    // 0x123 fills the three lower places. At place 0 the modulo turns a shift by 32, which is
    // undefined for a 32-bit value, into a shift by 0.
    for (int place = 0; place < 8; ++place)
        for (uint32_t digit = 0; digit < 16; ++digit)
            values.push_back(digit << (4 * place) | 0x12345678u >> (32 - 4 * place) % 32);
    uint32_t x = 0x9E3779B9;
    for (int i = 0; i < 10000; ++i)
        values.push_back(x = x * 1664525u + 1013904223u);
    for (size_t i = 0; i < values.size(); ++i) {
        // Pairing each value with its mirror from the end of the list gives the two halves
        // different numbers nearly everywhere, so halves written in the wrong order are noticed.
        const uint32_t a = values[i], b = values[values.size() - 1 - i];
        char expected[32];
        std::snprintf(expected, sizeof expected, "%08X#%08X#", a, b);
        // Two groups of 8 digits, a '#' after each at index 8 and 17, and the zero at 18. A writer
        // that spills over its 8 characters destroys a '#' or the terminator.
        char text[19];
        std::memset(text, '#', sizeof text - 1);
        text[sizeof text - 1] = '\0';
        TwoEightHexDigits(a, b, text, text + 9);
        ASSERT_STREQ(text, expected) << std::hex << a << " " << b;
        std::memset(text, '#', sizeof text - 1);
        // The same pair again through the single writer, after refilling the digits but not the
        // zero at the end. The flag is true because the expected text has upper-case digits.
        EightHexDigits(a, true, text);
        EightHexDigits(b, true, text + 9);
        ASSERT_STREQ(text, expected) << std::hex << a << " " << b;
    }
}

} // namespace
