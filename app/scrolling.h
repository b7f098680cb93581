// The mouse wheel and the scroll bar: both move the page in whole rows, as the keys do, and the
// bar shows where the page lies in the image.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "platform/platform.h"

// Rows one notch of the wheel moves without Ctrl; with Ctrl, a notch is a page (PageRowCount).
constexpr int32_t kWheelRows = 3;
// The Graphics view's rows a notch: as many as fill this many pixels at its zoom.
constexpr uint32_t kWheelPixels = 48;
// The most scroll-bar units: the bar's messages carry a position in 16 bits.
constexpr int32_t kScrollUnitsMax = 0xFFFF;

// WM_MOUSEWHEEL: a signed turn in 1/120 of a notch in the high word of wParam, the keys held in
// the low word. Whole rows are moved; what is left of a turn adds to the next one the same way.
void HandleMouseWheel(Window* window, uintptr_t wParam);

// WM_VSCROLL from the window's bar: the SB_ code in the low word of wParam, the thumb's position
// in the high word for SB_THUMBTRACK and SB_THUMBPOSITION.
void HandleVerticalScroll(Window* window, uintptr_t wParam);

// The bar's range, page and thumb position for the page at topOffset in the current view, and how
// many rows one unit stands for: rows are counted in units of 2^shift rows, so that the range of
// the largest image fits kScrollUnitsMax. With no image the range is empty and the bar hidden.
struct PageScroll {
    ScrollInfo info;
    uint32_t shift;
};
PageScroll PageScrollOf();
// The page start for the thumb at `position`: the last page at the bar's end.
int32_t OffsetOfThumb(int32_t position);

// Shows the page's place on the bar; every paint calls it, after the clamp.
void UpdateScrollBar(Window* window);
