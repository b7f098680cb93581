// The Memory view's rows: a hexadecimal dump with a character column, 16 bytes a row.
#include <cstring>

#include "image/byte_order.h"
#include "platform/call_failure.h"
#include "platform/digits.h"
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
uint32_t BytesFrom(const Image& image, uint32_t a) {
    return a < LogicalSize(image) ? LogicalSize(image) - a : 0;
}

// Only the bytes that exist, each separator only between two bytes that exist, blanks everywhere
// else: a row that reaches past the image keeps its width and covers what was drawn. A full row is
// the row format's text: the offset, the 16 bytes in hexadecimal with a hyphen after every fourth,
// a space, the 16 bytes as characters; it is written here digit by digit, since a whole-image dump
// formats millions of rows and reading the format again for each is most of what formatting costs.
int FormatRow(char* text, const Image& image, uint32_t a) {
    const uint32_t present = BytesFrom(image, a) < kRowBytes ? BytesFrom(image, a) : kRowBytes;
    memset(text, ' ', kRowLength);
    text[kRowLength] = '\0';
    if (present == 0) return kRowLength;
    EightHexDigits(a, true, text);
    for (uint32_t k = 0; k < present; ++k) {
        const uint8_t byte = LogicalByte(image, a + k);
        memcpy(text + kHexColumn + 3 * k, kHexPairs + 2 * byte, 2);
        if (k + 1 < present) text[kHexColumn + 3 * k + 2] = k % 4 == 3 ? '-' : ' ';
        text[kCharColumn + k] = static_cast<char>(byte);
    }
    return kRowLength;
}

} // namespace

void PaintMemoryRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a) {
    char text[128];
    const int length = FormatRow(text, image, a);
    if (!TextOutA(dc, page.charWidth, line * page.lineHeight, text, length)) QuitOnFailure("TextOutA");
}
