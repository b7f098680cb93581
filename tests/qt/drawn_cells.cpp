// A character grid per window, kept from the draw observer's erases and text runs.
#include "tests/qt/drawn_cells.h"

#include <array>
#include <map>

#include "platform/qt/testing/qt_test_hooks.h"

namespace {

using Cells = std::array<std::array<DrawnCell, kDrawnColumns>, kDrawnLines>;

std::map<Window*, Cells> cellsOf;

// A run covers the cells from the one its corner lies in; what reaches past the last line or
// column, or starts left of or above the client area, is not kept.
void DrawRun(Cells& cells, const QtDrawing& run) {
    if (run.x < 0 || run.y < 0 || run.charWidth <= 0 || run.lineStep <= 0) return;
    const int line = run.y / run.lineStep;
    const int column = run.x / run.charWidth;
    if (line >= kDrawnLines) return;
    for (int i = 0; i < run.count && column + i < kDrawnColumns; ++i)
        cells[line][column + i] = DrawnCell{static_cast<uint8_t>(run.text[i]), run.color};
}

void Follow(const QtDrawing& drawing) {
    Cells& cells = cellsOf[drawing.window];
    switch (drawing.kind) {
    case QtDrawing::Kind::Erase: cells = Cells{}; break;
    case QtDrawing::Kind::Text: DrawRun(cells, drawing); break;
    }
}

} // namespace

void RecordDrawnCells() {
    cellsOf.clear();
    QtSetDrawObserver(Follow);
}

const DrawnCell& DrawnCellAt(Window* window, int line, int column) {
    static const DrawnCell blank;
    const auto found = cellsOf.find(window);
    if (found == cellsOf.end() || line < 0 || line >= kDrawnLines || column < 0 || column >= kDrawnColumns)
        return blank;
    return found->second[line][column];
}

std::string DrawnLine(Window* window, int line, int firstColumn) {
    std::string text;
    if (line < 0 || line >= kDrawnLines) return text;
    for (int column = firstColumn < 0 ? 0 : firstColumn; column < kDrawnColumns; ++column)
        text.push_back(static_cast<char>(DrawnCellAt(window, line, column).ch));
    const size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}
