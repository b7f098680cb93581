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

void PutLines(const char* prefix, const char* text, size_t count) {
    if (prefix == nullptr) {
        PutBytes(text, count);
        if (count > 0 && text[count - 1] != '\n') PutBytes("\n", 1);
        return;
    }
    const size_t prefixLength = strlen(prefix);
    while (count > 0) {
        const char* feed = static_cast<const char*>(memchr(text, '\n', count));
        const size_t line = feed != nullptr ? size_t(feed - text) : count;
        PutBytes(prefix, prefixLength);
        PutBytes(text, line);
        PutBytes("\n", 1);
        const size_t taken = feed != nullptr ? line + 1 : line;
        text += taken;
        count -= taken;
    }
}

void PutOffsetLine(const char* prefix, uint32_t value) {
    if (prefix != nullptr) PutText(prefix);
    Reserve(9);
    char* const out = buffer + used;
    for (int i = 7; i >= 0; --i) {
        out[i] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    }
    out[8] = '\n';
    used += 9;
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
    int last = lastColumn < kGridColumns - 1 ? lastColumn : kGridColumns - 1;
    while (last > 0 && cells[last].ch == ' ')
        --last;
    Reserve(kGridColumns + 1);
    // A local cursor, since stores through a char pointer may alias any global, `used` included;
    // four cells a step, as the whole-image dump copies every row through here.
    char* const out = buffer + used;
    const char* const shown = raw ? kAsItIs : kFiltered;
    int column = 1;
    for (; column + 3 <= last; column += 4) {
        out[column - 1] = shown[cells[column].ch];
        out[column] = shown[cells[column + 1].ch];
        out[column + 1] = shown[cells[column + 2].ch];
        out[column + 2] = shown[cells[column + 3].ch];
    }
    for (; column <= last; ++column)
        out[column - 1] = shown[cells[column].ch];
    out[last] = '\n';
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
