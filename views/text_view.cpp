// The Text view's rows: 64 characters a row, each pair of bytes drawn in its own cell.
#include <bit>
#include <cstdint>
#include <cstring>

#include "app/app_state.h"
#include "image/byte_order.h"
#include "platform/digits.h"
#include "platform/platform.h"
#include "views/views.h"

const char kTextHeader[] = " OFFSET                            MEMORY ASCII";
static_assert(sizeof kTextHeader - 1 == 47);

namespace {

constexpr int32_t kFirstCellColumn = 10;

} // namespace

void PaintTextRow(DeviceContext* dc, int32_t line, uint32_t a) {
    const int32_t y = line * AppState.lineHeight;
    // Counted from the row's start so that no offset wraps past 2^32 into the image's first bytes.
    const uint32_t present = a < LogicalSize() ? LogicalSize() - a : 0;
    // The offset's "%.8lX" and each cell's "%c%c" are written directly: a whole-image dump draws
    // millions of rows, 33 texts each.
    char text[8];
    if (present > 0)
        EightHexDigits(a, true, text);
    else
        memset(text, ' ', sizeof text);
    if (!TextOutA(dc, AppState.charWidth, y, text, 8)) QuitOnFailure("TextOutA");
    // Each cell is placed by its own column, so a zero or control byte cannot shift the ones after
    // it; a byte past the image is a blank, so a repaint without erasing keeps no stale cell.
    // What the loop reads of AppState is read once: to the compiler, every draw may change it.
    const uint8_t* const base = AppState.imageBase;
    const uint32_t rule = ReadRule();
    const int32_t charWidth = AppState.charWidth;
    const int32_t end = kFirstCellColumn + static_cast<int32_t>(AppState.rowStride);
    uint32_t k = 0;
    for (int32_t j = kFirstCellColumn; j < end; j += 2) {
        const uint16_t first = k < present ? base[(a + k) ^ rule] : ' ';
        const uint16_t second = k + 1 < present ? base[(a + k + 1) ^ rule] : ' ';
        // One store of both characters, which the draw's read of them takes straight from it.
        const uint16_t pair = std::endian::native == std::endian::little ? uint16_t(first | second << 8)
                                                                         : uint16_t(first << 8 | second);
        memcpy(text, &pair, 2);
        if (!TextOutA(dc, j * charWidth, y, text, 2)) QuitOnFailure("TextOutA");
        k += 2;
    }
}
