// The character grid: a surface of cells, each a character and its colour. Text runs overwrite
// cells from their first one on and keep the cells after their end, as an opaque text draw does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/common/dib.h"
#include "platform/common/text_dc.h"
#include "platform/platform.h"

// The grid backend's fixed font: one cell is 8 x 16 pixels, with no external leading.
constexpr int32_t kGridCharWidth = 8;
constexpr int32_t kGridLineHeight = 16;
constexpr int kGridColumns = 128;
constexpr int kGridLines = 32;
constexpr ColorRef kGridDefaultTextColor = 0x00000000; // black, the default text colour
// A window's pixels, beside its cells, for the bitmaps drawn into it: as many as its cells cover,
// 0x00RRGGBB each, white (the window's background) where nothing was drawn since the last erase.
constexpr int32_t kGridPixelWidth = kGridColumns * kGridCharWidth;
constexpr int32_t kGridPixelHeight = kGridLines * kGridLineHeight;
constexpr uint32_t kGridBackgroundPixel = 0x00FFFFFF;

// Eight bytes, the character and its flag first and the colour aligned after them, so that a run
// fills each of its cells with one store: a whole-image dump draws every character of every row.
struct GridCell {
    uint8_t ch = ' ';
    bool drawn = false; // false: background only, since the last erase
    ColorRef color = kGridDefaultTextColor;

    constexpr GridCell() = default;
    constexpr GridCell(uint8_t character, ColorRef textColor, bool isDrawn)
        : ch(character), drawn(isDrawn), color(textColor) {}
};
static_assert(sizeof(GridCell) == 8);

struct CharGrid {
    GridCell cells[kGridLines][kGridColumns];
    void Erase(); // every cell back to the background
};

// One text line built byte by byte from the runs drawn on it, for a front end that prints what is
// drawn instead of keeping a surface: one byte a cell, each run copied whole, the cells that no run
// has covered blank, so the line reads as the same line of a grid would. Runs on other text lines,
// and the part of a run left of `first` or past the grid's last column, are clipped away.
//
// Where the line's text ends without its trailing blanks is bounded as the runs are drawn, exactly
// for a run of 16 characters or more, from the characters it copies: reading a whole line back for
// it would wait on the stores just made into it. From that bound on the line holds only blanks, so
// the next run that starts past it fills the cells between with blanks from there.
struct TextLine {
    char* text = nullptr; // the cell of column `first`; room for kGridColumns - first cells and 16 more
    int32_t line = 0;     // the text line it stands for
    int first = 1;        // the first column it keeps
    int ink = 0;          // from `first`, a cell no earlier than one past the last that is not a blank,
                          // with only blanks or cells no run covered from there on; 0: none yet
};

// The line's length without its trailing blanks, counted from `first`.
inline int TextLineLength(const TextLine& line) {
    int length = line.ink;
    while (length > 0 && line.text[length - 1] == ' ')
        --length;
    return length;
}

struct DeviceContext {
    CharGrid* grid = nullptr;
    TextLine* line = nullptr; // when not null, runs are drawn on this line and grid is not used
    ColorRef textColor = kGridDefaultTextColor;
    Font* font = nullptr;
    int32_t textRuns = 0; // TextOutA calls made through this context
    TextDCState text;     // a text device context's surface, drawn into instead of the grid
    PixelSurface pixels;  // a window's pixels; none for a context of a grid or line alone
};

// A device context drawing into grid, with the default colour and font selected.
DeviceContext MakeGridDC(CharGrid* grid);
// A device context drawing on line, with the default colour and font selected.
DeviceContext MakeLineDC(TextLine* line);

// Line `line` as its cells from column `firstColumn` on, trailing blanks trimmed.
std::string GridLineText(const CharGrid& grid, int line, int firstColumn = 1);

// The characters of cells[0 .. count - 1] into text, one byte each, no zero after them. Gives their
// count without the trailing blanks.
int CopyGridCharacters(const GridCell* cells, int count, char* text);
