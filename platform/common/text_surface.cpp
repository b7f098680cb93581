// The text surface: a grid of characters that text runs are drawn into.
#include "platform/common/text_surface.h"

#include <cstring>

// Runs placed by pixel position become bytes in a fixed grid, read back line by line; a space
// means blank, so erase before the first draw or read.
void EraseTextSurface(TextSurface* surface) {
    std::memset(surface->cells, ' ', sizeof surface->cells);
}

void DrawTextSurfaceRun(TextSurface* surface, int32_t x, int32_t y, int32_t charWidth, int32_t lineStep,
                        const char* text, int count) {
    // Division truncates toward zero, so without the sign checks x = -3 at width 8 would land in
    // column 0.
    if (surface == nullptr || text == nullptr || x < 0 || y < 0 || charWidth <= 0 || lineStep <= 0) return;
    const int32_t line = y / lineStep;
    const int32_t column = x / charWidth;
    if (line >= kTextSurfaceLines || column >= kTextSurfaceColumns) return;
    const int fits = count < kTextSurfaceColumns - column ? count : kTextSurfaceColumns - column;
    if (fits > 0) std::memcpy(&surface->cells[line][column], text, size_t(fits));
}

int TextSurfaceLine(const TextSurface& surface, int line, int firstColumn, char* text) {
    if (line < 0 || line >= kTextSurfaceLines || firstColumn >= kTextSurfaceColumns) return 0;
    if (firstColumn < 0) firstColumn = 0;
    int length = 0;
    for (int column = firstColumn; column < kTextSurfaceColumns; ++column) {
        text[column - firstColumn] = static_cast<char>(surface.cells[line][column]);
        if (surface.cells[line][column] != ' ') length = column - firstColumn + 1;
    }
    return length;
}
