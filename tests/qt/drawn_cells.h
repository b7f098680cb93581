// The characters a test's windows were drawn with, cell by cell: built from the desktop backend's
// draw observer (erases and text runs), so that a test reads a page as text instead of pixels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

constexpr int kDrawnColumns = 128;
constexpr int kDrawnLines = 32;

struct DrawnCell {
    uint8_t ch = ' ';
    ColorRef color = 0; // black, the default text colour, where nothing was drawn
};

// Forgets every window's cells and follows the drawing from now on. Installed after each reset of
// the platform, which removes the observer.
void RecordDrawnCells();

// The cell at line and column of the window, blank for one that drew nothing there.
const DrawnCell& DrawnCellAt(Window* window, int line, int column);
// Line `line` of the window's cells from column `firstColumn` on, trailing blanks trimmed.
std::string DrawnLine(Window* window, int line, int firstColumn = 1);
