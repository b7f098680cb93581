// The Memory view's rows: a hexadecimal dump with a character column, 16 bytes a row.
#include <cstring>

#include "app/app_state.h"
#include "image/byte_order.h"
#include "platform/platform.h"
#include "views/views.h"

const char kMemoryHeader[] = " OFFSET                     MEMORY DUMP                     MEMORY ASCII";
static_assert(sizeof kMemoryHeader - 1 == 72);

namespace {

constexpr int kRowBytes = 16;
constexpr int kRowLength = 73;
constexpr int kHexColumn = 9;   // byte k's two digits at 9 + 3k, its separator at 11 + 3k
constexpr int kCharColumn = 57; // byte k's character at 57 + k

// How many of the bytes from logical offset a on exist, counted without wrapping past 2^32.
uint32_t BytesFrom(uint32_t a) {
    return a < LogicalSize() ? LogicalSize() - a : 0;
}

// A row that reaches past the image: only the bytes that exist, each separator only between two
// bytes that exist, blanks everywhere else, so the row keeps its width and covers what was drawn.
int FormatPartialRow(char* text, uint32_t a, uint32_t present) {
    memset(text, ' ', kRowLength);
    text[kRowLength] = '\0';
    if (present == 0) return kRowLength;
    char offset[16];
    wsprintfA(offset, sizeof offset, "%.8lX", a);
    memcpy(text, offset, 8);
    static const char kDigits[] = "0123456789ABCDEF";
    for (uint32_t k = 0; k < present; ++k) {
        const uint8_t byte = LogicalByte(a + k);
        text[kHexColumn + 3 * k] = kDigits[byte >> 4];
        text[kHexColumn + 3 * k + 1] = kDigits[byte & 15];
        if (k + 1 < present) text[kHexColumn + 3 * k + 2] = k % 4 == 3 ? '-' : ' ';
        text[kCharColumn + k] = static_cast<char>(byte);
    }
    return kRowLength;
}

int FormatRow(char* text, size_t capacity, uint32_t a) {
    const uint32_t present = BytesFrom(a);
    if (present < kRowBytes) return FormatPartialRow(text, a, present);
    const auto b = [a](uint32_t k) { return static_cast<uint32_t>(LogicalByte(a + k)); };
    const auto c = [a](uint32_t k) { return static_cast<int>(LogicalByte(a + k)); };
    return wsprintfA(text, capacity,
                     "%.8lX %.2X %.2X %.2X %.2X-%.2X %.2X %.2X %.2X-%.2X %.2X %.2X %.2X-%.2X %.2X %.2X %.2X "
                     "%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c",
                     a, b(0), b(1), b(2), b(3), b(4), b(5), b(6), b(7), b(8), b(9), b(10), b(11), b(12),
                     b(13), b(14), b(15), c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8), c(9), c(10),
                     c(11), c(12), c(13), c(14), c(15));
}

} // namespace

void PaintMemoryRow(DeviceContext* dc, int32_t line, uint32_t a) {
    char text[128];
    const int length = FormatRow(text, sizeof text, a);
    if (!TextOutA(dc, AppState.charWidth, line * AppState.lineHeight, text, length))
        QuitOnFailure("TextOutA");
}
