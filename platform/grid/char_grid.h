// The character grid: a surface of cells, each a character and its colour. Text runs overwrite
// cells from their first one on and keep the cells after their end, as an opaque text draw does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

// The grid backend's fixed font: one cell is 8 x 16 pixels, with no external leading.
constexpr int32_t kGridCharWidth = 8;
constexpr int32_t kGridLineHeight = 16;
constexpr int kGridColumns = 128;
constexpr int kGridLines = 32;
constexpr ColorRef kGridDefaultTextColor = 0x00000000;  // black, the default text colour

struct GridCell {
    uint8_t ch = ' ';
    ColorRef color = kGridDefaultTextColor;
    bool drawn = false;  // false: background only, since the last erase
};

struct CharGrid {
    GridCell cells[kGridLines][kGridColumns];
    void Erase();  // every cell back to the background
};

struct DeviceContext {
    CharGrid* grid = nullptr;
    ColorRef textColor = kGridDefaultTextColor;
    Font* font = nullptr;
    int32_t textRuns = 0;  // TextOutA calls made through this context
};

// A device context drawing into grid, with the default colour and font selected.
DeviceContext MakeGridDC(CharGrid* grid);

// Line `line` as its cells from column `firstColumn` on, trailing blanks trimmed.
std::string GridLineText(const CharGrid& grid, int line, int firstColumn = 1);
