// Text drawing on the character grid.
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/grid/char_grid.h"
#include "platform/grid/grid_window.h"

namespace {
Font* FixedFont() {
    static int fixedFont;
    return reinterpret_cast<Font*>(&fixedFont);
}

// A cell is then one 64-bit value, the character its lowest byte and the colour its upper half, so
// that a run is a loop of one store a character, which the compiler turns into vector stores.
constexpr bool kCellIsOneWord = std::endian::native == std::endian::little && offsetof(GridCell, ch) == 0 &&
                                offsetof(GridCell, drawn) == 1 && offsetof(GridCell, color) == 4;

__attribute__((target_clones("avx2", "default"))) void FillRun(GridCell* cells, const char* text, int count, ColorRef color) {
    if constexpr (kCellIsOneWord) {
        const uint64_t drawnInColor = uint64_t(color) << 32 | uint64_t(1) << 8;
        unsigned char* out = reinterpret_cast<unsigned char*>(cells);
        for (int i = 0; i < count; ++i) {
            const uint64_t cell = drawnInColor | uint8_t(text[i]);
            std::memcpy(out + 8 * i, &cell, 8);
        }
    } else {
        for (int i = 0; i < count; ++i)
            cells[i] = GridCell(uint8_t(text[i]), color, true);
    }
}
}  // namespace

__attribute__((target_clones("avx2", "default"))) void CopyGridCharacters(const GridCell* cells, int count, char* text) {
    if constexpr (kCellIsOneWord) {
        const unsigned char* in = reinterpret_cast<const unsigned char*>(cells);
        for (int i = 0; i < count; ++i) {
            uint64_t cell;
            std::memcpy(&cell, in + 8 * i, 8);
            text[i] = char(uint8_t(cell));
        }
    } else {
        for (int i = 0; i < count; ++i)
            text[i] = char(cells[i].ch);
    }
}

void CharGrid::Erase() {
    for (auto& line : cells)
        for (auto& cell : line) cell = GridCell{};
}

DeviceContext MakeGridDC(CharGrid* grid) {
    DeviceContext dc;
    dc.grid = grid;
    return dc;
}

std::string GridLineText(const CharGrid& grid, int line, int firstColumn) {
    std::string text;
    if (line < 0 || line >= kGridLines || firstColumn >= kGridColumns) return text;
    if (firstColumn < 0) firstColumn = 0;
    text.resize(size_t(kGridColumns - firstColumn));
    CopyGridCharacters(grid.cells[line] + firstColumn, kGridColumns - firstColumn, text.data());
    size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

Font* GetStockObject(int object) { return object == SYSTEM_FIXED_FONT ? FixedFont() : nullptr; }

Font* SelectObject(DeviceContext* dc, Font* font) {
    if (GridCallFails("SelectObject")) return nullptr;
    if (dc == nullptr || font == nullptr) return nullptr;
    Font* previous = dc->font != nullptr ? dc->font : FixedFont();
    dc->font = font;
    return previous;
}

bool GetTextMetricsA(DeviceContext* dc, TextMetrics* metrics) {
    if (GridCallFails("GetTextMetricsA")) return false;
    if (dc == nullptr || metrics == nullptr) return false;
    *metrics = TextMetrics{};
    metrics->tmHeight = kGridLineHeight;
    metrics->tmAscent = kGridLineHeight - 3;
    metrics->tmDescent = 3;
    metrics->tmAveCharWidth = kGridCharWidth;
    metrics->tmMaxCharWidth = kGridCharWidth;
    return true;
}

ColorRef SetTextColor(DeviceContext* dc, ColorRef color) {
    if (GridCallFails("SetTextColor")) return CLR_INVALID;
    if (dc == nullptr) return CLR_INVALID;
    ColorRef previous = dc->textColor;
    dc->textColor = color;
    return previous;
}

// Pixel positions map to cells; a run is clipped at the grid's edges like text at a window's.
bool TextOutA(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count) {
    if (GridCallFails("TextOutA")) return false;
    if (dc == nullptr || dc->grid == nullptr || text == nullptr || count < 0) return false;
    ++dc->textRuns;
    if (y < 0 || x < 0) return true;
    const int line = y / kGridLineHeight;
    const int column = x / kGridCharWidth;
    if (line >= kGridLines) return true;
    if (column >= kGridColumns) return true;
    FillRun(dc->grid->cells[line] + column, text, count < kGridColumns - column ? count : kGridColumns - column,
            dc->textColor);
    return true;
}
