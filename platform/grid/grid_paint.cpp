// Text drawing on the character grid.
#include <cstring>

#include "platform/grid/char_grid.h"
#include "platform/grid/grid_window.h"

namespace {
Font* FixedFont() {
    static int fixedFont;
    return reinterpret_cast<Font*>(&fixedFont);
}
}  // namespace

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
    if (line < 0 || line >= kGridLines) return text;
    for (int column = firstColumn; column < kGridColumns; ++column)
        text.push_back(static_cast<char>(grid.cells[line][column].ch));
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
    GridCell* row = dc->grid->cells[line];
    for (int i = 0; i < count && column + i < kGridColumns; ++i) {
        row[column + i].ch = static_cast<uint8_t>(text[i]);
        row[column + i].color = dc->textColor;
        row[column + i].drawn = true;
    }
    return true;
}
