// Characters a device context draws into instead of a window's pixels (CreateTextDC): the text of a
// page as the window would show it, for the clipboard.
#pragma once

#include <cstdint>

constexpr int kTextSurfaceLines = 32;
constexpr int kTextSurfaceColumns = 128;

struct TextSurface {
    uint8_t cells[kTextSurfaceLines][kTextSurfaceColumns];
};

// Every cell blank.
void EraseTextSurface(TextSurface* surface);

// A run as a window draws it: its characters into the cells from the one its top-left corner (x, y)
// lies in, in a font whose cells are charWidth wide and lineStep apart; what reaches past the last
// line or column is clipped, and a run that starts left of or above the surface draws nothing, as
// the grid backend does.
void DrawTextSurfaceRun(TextSurface* surface, int32_t x, int32_t y, int32_t charWidth, int32_t lineStep,
                        const char* text, int count);

// Line `line` from column `firstColumn` on into text (no zero after it), trailing blanks trimmed;
// gives its length. text holds kTextSurfaceColumns bytes.
int TextSurfaceLine(const TextSurface& surface, int line, int firstColumn, char* text);
