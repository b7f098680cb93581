// A page painter's test bench: one view's state over a guarded image, painted into a grid.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/grid/char_grid.h"
#include "tests/grid_program.h"
#include "tests/guarded_image.h"

// Runs one view's painter over a character grid, so that a test can check the result as text or
// cells. SetUp puts the view's mode and metrics into the global AppState; the test then calls
// UseFileBytes, Paint, and Line or Cell.
template <uint32_t kViewMode, uint32_t kRowStride, void (*kPaintView)(DeviceContext*)>
class ViewPageTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetGridProgram();
        AppState.charWidth = kGridCharWidth;
        AppState.lineHeight = kGridLineHeight;
        AppState.viewMode = kViewMode;
        AppState.rowStride = kRowStride;
        grid_.Erase();
    }
    void TearDown() override { ResetGridProgram(); }
    // A failed ASSERT_TRUE returns from this function only: the test body goes on, with the image
    // not installed.
    void UseFileBytes(const std::vector<uint8_t>& fileBytes) {
        image_ = std::make_unique<GuardedImage>(fileBytes);
        ASSERT_TRUE(image_->ok());
        image_->Install();
    }
    // The painter's only argument is the device context, so the offset goes through AppState and
    // is set before the call.
    void Paint(int32_t top) {
        AppState.topOffset = top;
        dc_ = MakeGridDC(&grid_);
        kPaintView(&dc_);
    }
    std::string Line(int line) const { return GridLineText(grid_, line); }
    const GridCell& Cell(int line, int column) const { return grid_.cells[line][column]; }

    std::unique_ptr<GuardedImage> image_;
    CharGrid grid_;
    DeviceContext dc_;
};
