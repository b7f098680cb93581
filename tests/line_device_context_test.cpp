// The grid backend's line device context, which the whole-image dump draws on, against the grid it
// stands in for; and the view table's byte columns, the only cells the dump filters.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "image/byte_order.h"
#include "platform/grid/char_grid.h"
#include "tests/grid_program.h"
#include "tests/guarded_image.h"
#include "views/views.h"

namespace {

constexpr int32_t kLine = 3;

// Runs of every kind: overlapping, leaving gaps, starting left of the kept columns or off the
// grid, reaching past its last column, empty, and on other lines.
TEST(LineDeviceContext, ReadsAsTheSameLineOfAGrid) {
    ResetGridProgram();
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        CharGrid grid;
        grid.Erase();
        DeviceContext gridDC = MakeGridDC(&grid);
        char cells[kGridColumns + 16];
        TextLine line;
        line.text = cells;
        line.line = kLine;
        DeviceContext lineDC = MakeLineDC(&line);
        const int runs = 1 + int(random() % 6);
        for (int r = 0; r < runs; ++r) {
            const int32_t x = int32_t(random() % (9 * kGridColumns)) - 16;
            const int32_t y = random() % 4 == 0
                                  ? int32_t(random() % (5 * kGridLineHeight)) - 8
                                  : kLine * kGridLineHeight + int32_t(random() % kGridLineHeight);
            // Some runs are all blanks, which may cover where the line's text ended.
            const bool blanks = random() % 4 == 0;
            std::string text(random() % 140, ' ');
            for (char& c : text)
                c = blanks || random() % 3 == 0 ? ' ' : char(0x21 + random() % 0x5E);
            const int count = int(text.size());
            ASSERT_TRUE(TextOutA(&gridDC, x, y, text.data(), count));
            ASSERT_TRUE(TextOutA(&lineDC, x, y, text.data(), count));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(lineDC.textRuns, gridDC.textRuns);
        // Every cell up to the bound of the text's end is the grid's; past it the grid shows blanks.
        ASSERT_GE(line.ink, 0);
        ASSERT_LE(line.ink, kGridColumns - 1);
        for (int k = 0; k < line.ink; ++k)
            ASSERT_EQ(cells[k], char(grid.cells[kLine][1 + k].ch)) << "column " << 1 + k;
        for (int column = 1 + line.ink; column < kGridColumns; ++column)
            ASSERT_EQ(grid.cells[kLine][column].ch, ' ') << "column " << column;
        // The text ends where the grid's line does, trailing blanks trimmed.
        EXPECT_EQ(TextLineLength(line), int(GridLineText(grid, kLine).size()));
    }
}

bool Printable(uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}

// An image holding every byte value at every place of a row, then rows that reach past its end.
TEST(ViewTable, OnlyTheByteColumnsHoldBytesOutsidePrintableAscii) {
    ResetGridProgram();
    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    std::vector<uint8_t> bytes(4 * 256 + 37);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + i / 256);
    GuardedImage image(bytes);
    ASSERT_TRUE(image.ok());
    image.Install();
    for (const ViewEntry& view : kViews) {
        SCOPED_TRACE(view.header);
        AppState.viewMode = view.mode;
        AppState.rowStride = view.stride;
        std::vector<bool> unprintableSeen(kGridColumns, false);
        for (uint32_t a = 0; a < LogicalSize() + view.stride; a += view.stride) {
            CharGrid grid;
            grid.Erase();
            DeviceContext dc = MakeGridDC(&grid);
            PaintHeader(&dc, AppPage(), view.header);
            view.paintRow(&dc, AppImage(), AppPage(), 2, a);
            for (int column = 0; column < kGridColumns; ++column) {
                ASSERT_TRUE(Printable(grid.cells[1][column].ch)) << "header, column " << column;
                const uint8_t c = grid.cells[2][column].ch;
                const bool byteColumn =
                    column >= view.byteColumn && column < view.byteColumn + view.byteColumns;
                if (!byteColumn) {
                    ASSERT_TRUE(Printable(c)) << "row " << a << ", column " << column;
                }
                if (!Printable(c)) unprintableSeen[size_t(column)] = true;
            }
        }
        // The columns are no wider than the bytes: each shows one outside the printable range.
        for (int column = view.byteColumn; column < view.byteColumn + view.byteColumns; ++column)
            EXPECT_TRUE(unprintableSeen[size_t(column)]) << "column " << column;
    }
    ResetAppState();
}

} // namespace
