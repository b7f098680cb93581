// The Text view's rows: 64 characters a row, each pair of bytes drawn in its own cell.
#include <bit>
#include <cstdint>
#include <cstring>

#include "image/byte_order.h"
#include "platform/call_failure.h"
#include "platform/digits.h"
#include "platform/platform.h"
#include "views/views.h"

const char kTextHeader[] = " OFFSET                            MEMORY ASCII";
static_assert(sizeof kTextHeader - 1 == 47);

namespace {

constexpr int32_t kFirstCellColumn = 10;
constexpr uint32_t kCellsAtOnce = 64; // the Text view's stride

} // namespace

void PaintTextRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a) {
    const int32_t y = line * page.lineHeight;
    // Counted from the row's start so that no offset wraps past 2^32 into the image's first bytes.
    const uint32_t size = LogicalSize(image);
    const uint32_t present = a < size ? size - a : 0;
    // The offset's "%.8lX" and each cell's "%c%c" are written directly: a whole-image dump draws
    // millions of rows, 33 texts each.
    char text[8];
    if (present > 0)
        EightHexDigits(a, true, text);
    else
        memset(text, ' ', sizeof text);
    if (!TextOutA(dc, page.charWidth, y, text, 8)) QuitOnFailure("TextOutA");
    // Each cell is placed by its own column, so a zero or control byte cannot shift the ones after
    // it; a byte past the image is a blank, so a repaint without erasing keeps no stale cell.
    // The row's characters are read first, 64 at a time, and each cell is then drawn from its place
    // among them: the draws, which to the compiler may change anything, come in a loop of their own.
    const uint8_t* const base = image.bytes;
    const uint32_t rule = ReadRule(image);
    const int32_t charWidth = page.charWidth;
    const uint32_t stride = page.rowStride;
    char cells[kCellsAtOnce];
    for (uint32_t first = 0; first < stride; first += kCellsAtOnce) {
        // Cells of two characters: an odd stride's last cell takes the byte after the row as well.
        const uint32_t count = stride - first < kCellsAtOnce ? (stride - first + 1) & ~1u : kCellsAtOnce;
        const uint32_t from = a + first;
        const uint32_t left = present > first ? present - first : 0;
        if (left >= count) {
            CopyLogicalBytes(base, rule, from, count, cells);
        } else {
            for (uint32_t k = 0; k < count; ++k)
                cells[k] = k < left ? char(base[(from + k) ^ rule]) : ' ';
        }
        for (uint32_t k = 0; k < count; k += 2) {
            const int32_t x = (kFirstCellColumn + int32_t(first + k)) * charWidth;
            if (!TextOutA(dc, x, y, cells + k, 2)) QuitOnFailure("TextOutA");
        }
    }
}
