// The Program view's rows: one instruction word a row, drawn as the overlay of its pattern texts.
#include <cstring>

#include "image/byte_order.h"
#include "platform/call_failure.h"
#include "platform/platform.h"
#include "views/decoder.h"
#include "views/views.h"
#include "views/whole_decoder.h"

const char kProgramHeader[] = " OFFSET    OPCODE   INSTRUCTION";

namespace {

void DrawRowText(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count) {
    if (!TextOutA(dc, x, y, text, count)) QuitOnFailure("TextOutA");
}

// A row at or past the image's end: its offset and the half-word left there, if any, then blanks
// to the full width, so that nothing of an earlier page stays on the row.
int FormatShortRow(const Image& image, uint32_t address, uint32_t a, char* buffer) {
    int length = 0;
    if (HasLogicalByte(image, a))
        length = wsprintfA(buffer, kTextCapacity, "%.8lX  %.4X", address,
                           (uint32_t(LogicalByte(image, a)) << 8) | uint32_t(LogicalByte(image, a + 1)));
    std::memset(buffer + length, ' ', size_t(kRowWidth - length));
    buffer[kRowWidth] = '\0';
    return kRowWidth;
}

} // namespace

void PaintProgramRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a) {
    char buffer[kTextCapacity];
    const int32_t x = page.charWidth;
    const int32_t y = line * page.lineHeight;
    const uint32_t address = a + page.loadAddress;
    if (!HasInstructionWord(image, a)) {
        DrawRowText(dc, x, y, buffer, FormatShortRow(image, address, a, buffer));
        return;
    }
    ForEachRowText(address, InstructionWord(image, a), buffer,
                   [dc, x, y](const char* text, int count) { DrawRowText(dc, x, y, text, count); });
}

void PaintProgramReadRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a) {
    char buffer[kTextCapacity];
    const int32_t x = page.charWidth;
    const int32_t y = line * page.lineHeight;
    const uint32_t address = a + page.loadAddress;
    if (!HasInstructionWord(image, a)) {
        DrawRowText(dc, x, y, buffer, FormatShortRow(image, address, a, buffer));
        return;
    }
    ForEachRowTextAs(ReadingOf(page), address, InstructionWord(image, a), buffer,
                     [dc, x, y](const char* text, int count) { DrawRowText(dc, x, y, text, count); });
}

bool ReadsOtherwise(const Page& page) {
    return !IsPatternTableReading(ReadingOf(page));
}
