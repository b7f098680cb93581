// What the Memory and Text pages share, over the view table: a red header above rows drawn in the
// colour that was set before, and draws that fail reported without a colour left changed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "platform/grid/char_grid.h"
#include "tests/grid_program.h"
#include "tests/guarded_image.h"
#include "views/views.h"

namespace {

struct PageCase {
    uint32_t mode;
    void (*paint)(DeviceContext* dc);
    int headerWidth; // the header's columns, from column 1
    int rowWidth;    // the columns a full row covers, from column 1
    int gapColumn;   // a row column never drawn (the Text view's blank between offset and cells), or -1
};

// clang-format off
const PageCase kPageCases[] = {
    //  view         page painter      header  row  gap
    { kViewMemory, PaintMemoryView,  72,     73,  -1 },
    { kViewText,   PaintTextView,    47,     73,  9  },
};
// clang-format on

class ViewPagesTest : public testing::Test {
  protected:
    void TearDown() override { ResetGridProgram(); }

    // The view's state over 4 KiB of letters, a grid to paint on.
    void Use(const PageCase& c) {
        ResetGridProgram();
        AppState.charWidth = kGridCharWidth;
        AppState.lineHeight = kGridLineHeight;
        AppState.viewMode = c.mode;
        AppState.rowStride = ViewOf(c.mode).stride;
        AppState.topOffset = 0;
        std::vector<uint8_t> logical(4096);
        for (size_t i = 0; i < logical.size(); ++i)
            logical[i] = uint8_t('A' + i % 26);
        image_ = std::make_unique<GuardedImage>(ToFileOrder(logical));
        ASSERT_TRUE(image_->ok());
        image_->Install();
        grid_.Erase();
    }

    std::unique_ptr<GuardedImage> image_;
    CharGrid grid_;
};

TEST_F(ViewPagesTest, HeaderIsRedAndRowsKeepThePreviousColour) {
    constexpr ColorRef kBefore = 0x00336699;
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(ViewOf(c.mode).header);
        Use(c);
        DeviceContext dc = MakeGridDC(&grid_);
        dc.textColor = kBefore;
        c.paint(&dc);
        EXPECT_EQ(dc.textColor, kBefore);
        for (int column = 1; column <= c.headerWidth; ++column) {
            EXPECT_TRUE(grid_.cells[1][column].drawn) << column;
            EXPECT_EQ(grid_.cells[1][column].color, kHeaderColor) << column;
        }
        EXPECT_FALSE(grid_.cells[1][0].drawn);
        EXPECT_FALSE(grid_.cells[1][c.headerWidth + 1].drawn);
        for (int line = 2; line <= 25; ++line)
            for (int column = 1; column <= c.rowWidth; ++column)
                if (column != c.gapColumn) {
                    ASSERT_EQ(grid_.cells[line][column].color, kBefore)
                        << "line " << line << " column " << column;
                }
        EXPECT_FALSE(grid_.cells[26][1].drawn);
    }
}

// A context with no surface fails every text draw while its colours still change: the failure is
// the first failed call, and the colour is put back all the same. Without a context even the
// colour cannot be set, and that is what is reported.
TEST_F(ViewPagesTest, FailedDrawsPostTheQuitAndTheColourIsStillRestored) {
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(ViewOf(c.mode).header);
        Use(c);
        DeviceContext broken;
        broken.textColor = 0x00445566;
        c.paint(&broken);
        ASSERT_NE(FirstFailedCall(), nullptr);
        EXPECT_STREQ(FirstFailedCall(), "TextOutA");
        EXPECT_EQ(broken.textColor, 0x00445566u);

        ForgetFailures();
        c.paint(nullptr);
        ASSERT_NE(FirstFailedCall(), nullptr);
        EXPECT_STREQ(FirstFailedCall(), "SetTextColor");
    }
}

} // namespace
