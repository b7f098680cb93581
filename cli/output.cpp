// Buffered standard output of the dump.
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Printed() for every byte value, so that a line is copied without a branch per cell.
struct ByteTable {
    char bytes[256];
    constexpr explicit ByteTable(bool raw) : bytes() {
        for (int c = 0; c < 256; ++c)
            bytes[c] = Printed(uint8_t(c), raw);
    }
};
constexpr ByteTable kAsItIsTable(true);
constexpr ByteTable kFilteredTable(false);
const char* const kAsItIs = kAsItIsTable.bytes;
const char* const kFiltered = kFilteredTable.bytes;

// Large enough that a whole-image dump makes few write calls.
char buffer[1 << 20];
size_t used = 0;
int writeError = 0; // the errno of the first failed write

void Drain() {
    if (used != 0 && fwrite(buffer, 1, used, stdout) != used && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
    used = 0;
}

// Room for one more line of the grid, so a line is never split between two writes needlessly.
void Reserve(size_t count) {
    if (sizeof buffer - used < count) Drain();
}

} // namespace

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

void PutText(const char* text) {
    PutBytes(text, strlen(text));
}

void PutFiltered(const char* bytes, size_t count, bool raw) {
    for (size_t i = 0; i < count; ++i) {
        Reserve(1);
        const char c = Printed(uint8_t(bytes[i]), raw);
        buffer[used++] = c;
    }
}

void PutGridLine(const CharGrid& grid, int line, int lastColumn, bool raw) {
    const GridCell* cells = grid.cells[line];
    if (lastColumn > kGridColumns - 1) lastColumn = kGridColumns - 1;
    Reserve(kGridColumns + 1);
    // One pass that copies every cell and remembers the last one that is not blank; a local cursor,
    // since stores through a char pointer may alias any global, `used` included.
    char* const start = buffer + used;
    const char* const shown = raw ? kAsItIs : kFiltered;
    int last = 0;
    for (int column = 1; column <= lastColumn; ++column) {
        const uint8_t c = cells[column].ch;
        start[column - 1] = shown[c];
        last = c != ' ' ? column : last;
    }
    start[last] = '\n';
    used += size_t(last) + 1;
}

int LastDrawnColumn(const CharGrid& grid, int line) {
    int column = kGridColumns - 1;
    while (column > 0 && !grid.cells[line][column].drawn)
        --column;
    return column;
}

int FlushOutput() {
    Drain();
    if (fflush(stdout) != 0 && writeError == 0) writeError = errno != 0 ? errno : EIO;
    return writeError;
}
