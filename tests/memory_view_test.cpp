// The Memory view's page on the character grid: header, row texts, colours, short images.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "platform/grid/char_grid.h"
#include "tests/grid_program.h"
#include "tests/guarded_image.h"
#include "tests/view_page_fixture.h"
#include "views/views.h"

namespace {

// The sum is 8 offset digits, a blank, 16 digit pairs with 15 separators between them, a blank and
// 16 characters: 8 + 1 + 32 + 15 + 1 = 57, then 57 + 16 = 73.
constexpr int kRowLength = 73;

// A row text: the hexadecimal part, blanks up to the character column, the characters.
std::string Row(const std::string& hex, const std::string& chars) {
    // The hexadecimal part may hold at most 57 characters; a longer one would wrap the unsigned
    // subtraction and make the string constructor throw.
    return hex + std::string(57 - hex.size(), ' ') + chars;
}

// Logical bytes 'A', 'B', ... repeating over the 26 letters, so every row is readable.
std::vector<uint8_t> Letters(size_t size) {
    std::vector<uint8_t> logical(size);
    // The letter follows from the offset alone: offset 0x10 holds 'Q' (16 % 26 = 16) and 0x20
    // holds 'G' (32 % 26 = 6).
    for (size_t i = 0; i < size; ++i)
        logical[i] = static_cast<uint8_t>('A' + i % 26);
    return logical;
}

using MemoryViewTest = ViewPageTest<kViewMemory, kStrideMemory, PaintMemoryView>;

// The stored bytes are spelled out by hand, so the exchange is checked without ToFileOrder, which
// the other tests build their files with.
TEST_F(MemoryViewTest, RowShowsTheStoredPairsExchangedBack) {
    std::vector<uint8_t> file(1024, 0);
    const std::string letters = "BADCFEHGJILKNMPO";
    std::copy(letters.begin(), letters.end(), file.begin() + 0x10);
    UseFileBytes(file);
    Paint(0x10);
    EXPECT_EQ(Line(1), " OFFSET                     MEMORY DUMP                     MEMORY ASCII");
    EXPECT_EQ(Line(2), "00000010 41 42 43 44-45 46 47 48-49 4A 4B 4C-4D 4E 4F 50 ABCDEFGHIJKLMNOP");
    // Zero bytes keep every field in place: digits 00 and the glyph of code 0 in the character column.
    const std::string zeros = "00000020 00 00 00 00-00 00 00 00-00 00 00 00-00 00 00 00 ";
    EXPECT_EQ(Line(3).substr(0, zeros.size()), zeros);
    // Page text starts in grid column 1 and the characters 57 further on, so byte k stands in
    // column 58 + k.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(Cell(3, 1 + 57 + k).ch, 0) << "byte " << k;
}

TEST_F(MemoryViewTest, RowOffsetsStepBySixteenWithEightDigits) {
    UseFileBytes(ToFileOrder(Letters(4096)));
    struct Case {
        int32_t top;
        int line;
        const char* offset;
    };
    // clang-format off
    const Case cases[] = {
        {0,     2,  "00000000"},
        {0,     3,  "00000010"},
        {0,     25, "00000170"},
        {0x20,  2,  "00000020"},
        {0x20,  25, "00000190"},
        {0xE80, 25, "00000FF0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " line " << c.line);
        // Without this, a line that was not drawn could pass on the text of the previous case.
        grid_.Erase();
        Paint(c.top);
        EXPECT_EQ(Line(c.line).substr(0, 9), std::string(c.offset) + " ");
        EXPECT_EQ(Line(c.line).size(), static_cast<size_t>(kRowLength));
    }
    // This reads what the last case left on the grid, so the case with top 0xE80 must stay last.
    // 0xFF0 is 4080, and 4080 % 26 = 24 gives 'Y'.
    EXPECT_EQ(Line(25), "00000FF0 59 5A 41 42-43 44 45 46-47 48 49 4A-4B 4C 4D 4E YZABCDEFGHIJKLMN");
}

TEST_F(MemoryViewTest, EveryByteEntersTheCharacterColumnUnfiltered) {
    // These are codes that text output could treat specially: zero, tab, line ends, escape, '%',
    // the backslash, and C3 A9, which is one character in UTF-8. Each must take exactly one cell.
    const std::vector<uint8_t> row = {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1B, 0x7F, 0x80,
                                      0xFF, 0x20, 0x25, 0x5C, 0xC3, 0xA9, 0x08, 0x41};
    std::vector<uint8_t> logical = row;
    // 512 bytes make 32 rows, more than the page's 24, so no row on the page is short.
    logical.resize(512, 0x2E);
    UseFileBytes(ToFileOrder(logical));
    Paint(0);
    const std::string hex = "00000000 00 01 09 0A-0D 1B 7F 80-FF 20 25 5C-C3 A9 08 41 ";
    EXPECT_EQ(Line(2).substr(0, hex.size()), hex);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(Cell(2, 1 + 57 + k).ch, row[k]) << "byte " << k;
    EXPECT_FALSE(Cell(2, 1 + kRowLength).drawn);
    // One run draws the header and one each of the 24 rows.
    EXPECT_EQ(dc_.textRuns, 25);
}

// Rows that reach past the image show only the bytes that exist; a separator stands only between
// two bytes that exist; the last byte of an odd-sized file never shows.
TEST_F(MemoryViewTest, ShortAndOddImagesShowOnlyLogicalBytes) {
    struct Case {
        size_t fileSize;
        int line;
        std::string text; // trailing blanks trimmed
    };
    const std::string full = "00000000 41 42 43 44-45 46 47 48-49 4A 4B 4C-4D 4E 4F 50 ABCDEFGHIJKLMNOP";
    // clang-format off
    const Case cases[] = {
        {1,   2,  ""},
        {2,   2,  Row("00000000 41 42", "AB")},
        {3,   2,  Row("00000000 41 42", "AB")},
        {16,  2,  full},
        {16,  3,  ""},
        {17,  3,  ""},
        {20,  3,  Row("00000010 51 52 53 54", "QRST")},
        {21,  3,  Row("00000010 51 52 53 54", "QRST")},
        {22,  3,  Row("00000010 51 52 53 54-55 56", "QRSTUV")},
        {30,  3,  Row("00000010 51 52 53 54-55 56 57 58-59 5A 41 42-43 44", "QRSTUVWXYZABCD")},
        {31,  3,  Row("00000010 51 52 53 54-55 56 57 58-59 5A 41 42-43 44", "QRSTUVWXYZABCD")},
        {32,  3,  "00000010 51 52 53 54-55 56 57 58-59 5A 41 42-43 44 45 46 QRSTUVWXYZABCDEF"},
        {32,  4,  ""},
        {383, 25, Row("00000170 45 46 47 48-49 4A 4B 4C-4D 4E 4F 50-51 52", "EFGHIJKLMNOPQR")},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file of " << c.fileSize << " bytes, line " << c.line);
        std::vector<uint8_t> file = ToFileOrder(Letters(c.fileSize));
        if (c.fileSize % 2 == 1) file.back() = '#'; // must never show
        UseFileBytes(file);
        grid_.Erase();
        Paint(0);
        EXPECT_EQ(Line(c.line), c.text);
        EXPECT_EQ(Line(c.line).find('#'), std::string::npos);
        // A row without bytes is still drawn as blanks over its full width, which is what covers
        // older text when nothing erases the grid first.
        for (int column = 1; column <= kRowLength; ++column)
            ASSERT_TRUE(Cell(c.line, column).drawn) << "column " << column;
        EXPECT_FALSE(Cell(c.line, 1 + kRowLength).drawn);
        EXPECT_EQ(dc_.textRuns, 25);
    }
}

TEST_F(MemoryViewTest, RepaintWithoutErasingLeavesNoStaleCells) {
    UseFileBytes(ToFileOrder(Letters(40)));
    DeviceContext scribble = MakeGridDC(&grid_);
    // 100 characters from column 0 reach past the page text on both sides.
    const std::string junk(100, '~');
    for (int line = 0; line < kGridLines; ++line)
        TextOutA(&scribble, 0, line * kGridLineHeight, junk.data(), static_cast<int>(junk.size()));
    Paint(0);
    for (int line = 1; line <= 25; ++line) {
        SCOPED_TRACE(testing::Message() << "line " << line);
        // The header text is one character shorter than a row.
        const int width = line == 1 ? 72 : kRowLength;
        for (int column = 1; column <= width; ++column)
            ASSERT_NE(Cell(line, column).ch, '~') << column;
        // The cells just outside the text keep the junk, so the painter writes its own width and
        // no more.
        EXPECT_EQ(Cell(line, 0).ch, '~');
        EXPECT_EQ(Cell(line, width + 1).ch, '~');
    }
    // Eight bytes end the text at 57 + 8 = 65, eight painted blanks fill it to 73, and the junk
    // remains in columns 74 to 99.
    EXPECT_EQ(Line(4), Row("00000020 47 48 49 4A-4B 4C 4D 4E", "GHIJKLMN") + std::string(8, ' ') +
                           std::string(26, '~'));
}

// Lines and columns are measured in the font's cell, whatever its size: with a cell twice the
// grid's, line n lands on grid line 2n and column 1 on grid column 2.
TEST_F(MemoryViewTest, PositionsFollowTheMeasuredCell) {
    UseFileBytes(ToFileOrder(Letters(1024)));
    AppState.charWidth = 2 * kGridCharWidth;
    AppState.lineHeight = 2 * kGridLineHeight;
    Paint(0);
    // Only the start of a run scales with the cell; its characters still stand one grid column
    // apart, so the text reads unbroken from column 2.
    EXPECT_EQ(GridLineText(grid_, 2, 2),
              " OFFSET                     MEMORY DUMP                     MEMORY ASCII");
    EXPECT_FALSE(Cell(2, 1).drawn);
    for (int line : {0, 1, 3, 5, 29})
        EXPECT_EQ(GridLineText(grid_, line, 0), "") << line;
    EXPECT_EQ(GridLineText(grid_, 4, 2),
              "00000000 41 42 43 44-45 46 47 48-49 4A 4B 4C-4D 4E 4F 50 ABCDEFGHIJKLMNOP");
    EXPECT_FALSE(Cell(4, 1).drawn);
    EXPECT_EQ(GridLineText(grid_, 30, 2).substr(0, 9), "000000D0 ");
}

TEST_F(MemoryViewTest, SingleRowPainterDrawsOneRunAtItsLine) {
    UseFileBytes(ToFileOrder(Letters(64)));
    dc_ = MakeGridDC(&grid_);
    PaintMemoryRow(&dc_, AppImage(), AppPage(), 7, 0x30);
    EXPECT_EQ(dc_.textRuns, 1);
    EXPECT_EQ(Line(7), "00000030 57 58 59 5A-41 42 43 44-45 46 47 48-49 4A 4B 4C WXYZABCDEFGHIJKL");
    // Offset 0x40 is the end of the 64-byte image, so the row has no bytes but is still painted as
    // blanks.
    PaintMemoryRow(&dc_, AppImage(), AppPage(), 8, 0x40);
    EXPECT_EQ(Line(8), "");
    EXPECT_TRUE(Cell(8, kRowLength).drawn);
}

TEST_F(MemoryViewTest, FailedCallsPostTheQuitAndDrawingGoesOn) {
    struct Case {
        const char* operation;
        int after;
        int runs;          // text runs that reached the grid
        int blankLine;     // the line whose draw failed, 0 when none
        ColorRef rowColor; // the colour the rows were drawn in
    };
    // The rows' colour tells which SetTextColor call failed. If the first fails, the header colour
    // is never set and the rows keep this one; if the second fails, this one is not put back and
    // the rows take the header's.
    constexpr ColorRef kBefore = 0x00102030;
    // clang-format off
    const Case cases[] = {
        {"TextOutA",     0,  24, 1,  kBefore},
        {"TextOutA",     3,  24, 4,  kBefore},
        {"TextOutA",     24, 24, 25, kBefore},
        {"SetTextColor", 0,  25, 0,  kBefore},
        {"SetTextColor", 1,  25, 0,  kHeaderColor},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operation << " after " << c.after);
        // Each case starts afresh, so that FirstFailedCall reports this case's failure; the cell
        // size and stride are then set again before painting.
        ResetGridProgram();
        AppState.charWidth = kGridCharWidth;
        AppState.lineHeight = kGridLineHeight;
        AppState.rowStride = kStrideMemory;
        UseFileBytes(ToFileOrder(Letters(1024)));
        grid_.Erase();
        FailCalls(c.operation, 1, c.after);
        AppState.topOffset = 0;
        dc_ = MakeGridDC(&grid_);
        // This has to follow MakeGridDC, whose result replaces the whole context.
        dc_.textColor = kBefore;
        PaintMemoryView(&dc_);
        ASSERT_NE(FirstFailedCall(), nullptr);
        EXPECT_STREQ(FirstFailedCall(), c.operation);
        EXPECT_EQ(dc_.textRuns, c.runs);
        for (int line = 1; line <= 25; ++line)
            EXPECT_EQ(Line(line).empty(), line == c.blankLine) << line;
        EXPECT_EQ(Cell(25, 1).color, c.blankLine == 25 ? kGridDefaultTextColor : c.rowColor);
        EXPECT_EQ(Line(25).substr(0, 8), c.blankLine == 25 ? "" : "00000170");
    }
}

} // namespace
