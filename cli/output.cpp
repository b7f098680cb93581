// Buffered standard output of the dump.
#include "cli/output.h"

#include <cstdio>
#include <cstring>

namespace {

// Large enough that a whole-image dump makes few write calls.
char buffer[1 << 20];
size_t used = 0;
bool failed = false;

void Drain() {
    if (used != 0 && fwrite(buffer, 1, used, stdout) != used) failed = true;
    used = 0;
}

// Room for one more line of the grid, so a line is never split between two writes needlessly.
void Reserve(size_t count) {
    if (sizeof buffer - used < count) Drain();
}

}  // namespace

void PutBytes(const char* bytes, size_t count) {
    while (count > 0) {
        Reserve(1);
        size_t n = sizeof buffer - used < count ? sizeof buffer - used : count;
        memcpy(buffer + used, bytes, n);
        used += n;
        bytes += n;
        count -= n;
    }
}

void PutText(const char* text) { PutBytes(text, strlen(text)); }

void PutFiltered(const char* bytes, size_t count, bool raw) {
    for (size_t i = 0; i < count; ++i) {
        Reserve(1);
        buffer[used++] = Printed(uint8_t(bytes[i]), raw);
    }
}

int PutGridLine(const CharGrid& grid, int line, bool raw) {
    const GridCell* cells = grid.cells[line];
    int last = kGridColumns - 1;
    while (last >= 1 && cells[last].ch == ' ') --last;
    Reserve(kGridColumns + 1);
    for (int column = 1; column <= last; ++column) buffer[used++] = Printed(cells[column].ch, raw);
    buffer[used++] = '\n';
    return last < 1 ? 0 : last;
}

void BlankGridLine(CharGrid* grid, int line, int lastColumn) {
    for (int column = 0; column <= lastColumn && column < kGridColumns; ++column)
        grid->cells[line][column] = GridCell{};
}

bool FlushOutput() {
    Drain();
    if (fflush(stdout) != 0) failed = true;
    return !failed;
}
