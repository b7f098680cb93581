// The Text view's page on the character grid: offsets, cells, colours, short images.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "platform/grid/char_grid.h"
#include "platform/grid/testing/grid_test_hooks.h"
#include "tests/guarded_image.h"
#include "tests/view_page_fixture.h"
#include "views/views.h"

namespace {

constexpr int kFirstCell = 10;
constexpr int kLastCell = 73;

std::vector<uint8_t> Letters(size_t size) {
    std::vector<uint8_t> logical(size);
    for (size_t i = 0; i < size; ++i)
        logical[i] = static_cast<uint8_t>('a' + i % 26);
    return logical;
}

// A row's expected text: the offset, the blank column 9, then its characters from column 10.
std::string Row(const std::string& offset, const std::string& chars) {
    return offset + " " + chars;
}

using TextViewTest = ViewPageTest<kViewText, kStrideText, PaintTextView>;

TEST_F(TextViewTest, FirstRowShowsTheStoredPairsExchangedBack) {
    std::vector<uint8_t> file(2048, '.');
    const std::string start = "BADC";
    std::copy(start.begin(), start.end(), file.begin());
    UseFileBytes(file);
    Paint(0);
    EXPECT_EQ(Line(1), " OFFSET                            MEMORY ASCII");
    EXPECT_EQ(Line(2), Row("00000000", "ABCD" + std::string(60, '.')));
    EXPECT_FALSE(Cell(2, 9).drawn);
    EXPECT_EQ(dc_.textRuns, 1 + 24 * 33);
}

TEST_F(TextViewTest, RowOffsetsStepBySixtyFour) {
    UseFileBytes(ToFileOrder(Letters(8192)));
    struct Case {
        int32_t top;
        int line;
        const char* offset;
    };
    // clang-format off
    const Case cases[] = {
        {0,      2,  "00000000"},
        {0,      3,  "00000040"},
        {0,      25, "000005C0"},
        {0x642,  2,  "00000642"},
        {0x642,  25, "00000C02"},
        {0x1A00, 25, "00001FC0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " line " << c.line);
        grid_.Erase();
        Paint(c.top);
        EXPECT_EQ(Line(c.line).substr(0, 9), std::string(c.offset) + " ");
        EXPECT_EQ(Line(c.line).size(), static_cast<size_t>(kLastCell));
    }
    // 0x1FC0 = 8128 = 312 * 26 + 16: the last row begins at the seventeenth letter.
    EXPECT_EQ(Line(25), Row("00001FC0", "qrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzab"));
}

TEST_F(TextViewTest, ZeroAndControlBytesKeepTheCellsAfterThem) {
    const std::vector<uint8_t> start = {0x00, 0x0A, 0x0D, 0x09, 0x1B, 0x08, 0x7F, 0xFF, 'x', 'y'};
    std::vector<uint8_t> logical = start;
    logical.resize(1536, '=');
    UseFileBytes(ToFileOrder(logical));
    Paint(0);
    for (size_t i = 0; i < start.size(); ++i) {
        EXPECT_EQ(Cell(2, kFirstCell + static_cast<int>(i)).ch, start[i]) << "byte " << i;
        EXPECT_TRUE(Cell(2, kFirstCell + static_cast<int>(i)).drawn);
    }
    for (int column = kFirstCell + static_cast<int>(start.size()); column <= kLastCell; ++column)
        EXPECT_EQ(Cell(2, column).ch, '=') << column;
    EXPECT_FALSE(Cell(2, kLastCell + 1).drawn);
}

// Past the last logical byte cells are blank; a row wholly past it has no offset either. Every row
// still takes its 33 runs, so a repaint without erasing keeps nothing of the page before.
TEST_F(TextViewTest, ShortAndOddImagesShowOnlyLogicalBytes) {
    struct Case {
        size_t fileSize;
        int line;
        std::string text;
    };
    const std::string row0 =
        Row("00000000", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl");
    // clang-format off
    const Case cases[] = {
        {1,    2,  ""},
        {2,    2,  Row("00000000", "ab")},
        {3,    2,  Row("00000000", "ab")},
        {64,   2,  row0},
        {64,   3,  ""},
        {65,   3,  ""},
        {70,   3,  Row("00000040", "mnopqr")},
        {71,   3,  Row("00000040", "mnopqr")},
        {1535, 25, Row("000005C0", "qrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz")},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file of " << c.fileSize << " bytes, line " << c.line);
        std::vector<uint8_t> file = ToFileOrder(Letters(c.fileSize));
        if (c.fileSize % 2 == 1) file.back() = '#'; // must never show
        UseFileBytes(file);
        grid_.Erase();
        DeviceContext scribble = MakeGridDC(&grid_);
        // Column 9 is no view's to draw: the erase before a view switch keeps it blank.
        const std::string junk(80, '#');
        for (int line = 2; line <= 25; ++line) {
            TextOutA(&scribble, 0, line * kGridLineHeight, junk.data(), 9);
            TextOutA(&scribble, 10 * kGridCharWidth, line * kGridLineHeight, junk.data(), 70);
        }
        Paint(0);
        EXPECT_EQ(dc_.textRuns, 1 + 24 * 33);
        std::string shown = Line(c.line).substr(0, kLastCell);
        shown.resize(shown.find_last_not_of(' ') == std::string::npos ? 0 : shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, c.text);
        for (int line = 2; line <= 25; ++line)
            for (int column = 1; column <= kLastCell; ++column)
                if (column != 9) {
                    ASSERT_NE(Cell(line, column).ch, '#') << line << ", " << column;
                }
    }
}

// Every cell is placed by its column times the measured cell width: with a cell twice the grid's,
// the two characters of cell j land on grid columns 2j and 2j + 1, and the two after them stay empty.
TEST_F(TextViewTest, PositionsFollowTheMeasuredCell) {
    UseFileBytes(ToFileOrder(Letters(4096)));
    AppState.charWidth = 2 * kGridCharWidth;
    AppState.lineHeight = 2 * kGridLineHeight;
    Paint(0);
    EXPECT_EQ(GridLineText(grid_, 2, 2), " OFFSET                            MEMORY ASCII");
    for (int line : {0, 1, 3, 5, 29})
        EXPECT_EQ(GridLineText(grid_, line, 0), "") << line;
    EXPECT_EQ(GridLineText(grid_, 4, 0).substr(0, 10), "  00000000");
    for (int column = 10; column < 20; ++column)
        EXPECT_FALSE(Cell(4, column).drawn) << column;
    for (int j = kFirstCell, k = 0; 2 * j + 1 < kGridColumns; j += 2, k += 2) {
        SCOPED_TRACE(testing::Message() << "cell " << j);
        EXPECT_EQ(Cell(4, 2 * j).ch, 'a' + k % 26);
        EXPECT_EQ(Cell(4, 2 * j + 1).ch, 'a' + (k + 1) % 26);
        EXPECT_FALSE(Cell(4, 2 * j + 2).drawn);
        EXPECT_FALSE(Cell(4, 2 * j + 3).drawn);
    }
    EXPECT_EQ(GridLineText(grid_, 30, 2).substr(0, 8), "00000340");
}

TEST_F(TextViewTest, SingleRowPainterTakesThirtyThreeRuns) {
    UseFileBytes(ToFileOrder(Letters(130)));
    dc_ = MakeGridDC(&grid_);
    PaintTextRow(&dc_, AppImage(), AppPage(), 5, 0x40);
    EXPECT_EQ(dc_.textRuns, 33);
    EXPECT_EQ(Line(5), Row("00000040", "mnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx"));
    PaintTextRow(&dc_, AppImage(), AppPage(), 6, 0x80);
    EXPECT_EQ(dc_.textRuns, 66);
    EXPECT_EQ(Line(6), Row("00000080", "yz"));
    PaintTextRow(&dc_, AppImage(), AppPage(), 7, 0xC0);
    EXPECT_EQ(Line(7), "");
    EXPECT_TRUE(Cell(7, 1).drawn);
    EXPECT_TRUE(Cell(7, kLastCell).drawn);
}

TEST_F(TextViewTest, AFailedCellDrawPostsTheQuitAndTheOtherCellsAreDrawn) {
    UseFileBytes(ToFileOrder(Letters(2048)));
    // The header, row 0's offset and cells, row 1's offset and four cells: the fifth cell fails.
    FailCalls("TextOutA", 1, 1 + 33 + 1 + 4);
    Paint(0);
    ASSERT_NE(FirstFailedCall(), nullptr);
    EXPECT_STREQ(FirstFailedCall(), "TextOutA");
    EXPECT_EQ(dc_.textRuns, 1 + 24 * 33 - 1);
    EXPECT_EQ(Line(3), Row("00000040", "mnopqrst  wxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx"));
    EXPECT_FALSE(Cell(3, 18).drawn);
    EXPECT_EQ(Line(25).substr(0, 8), "000005C0");
}

} // namespace
