// The Program view's rows: one instruction word a row, drawn as the overlay of its pattern texts.
#include <cstring>

#include "app/app_state.h"
#include "image/byte_order.h"
#include "platform/platform.h"
#include "views/decoder.h"
#include "views/views.h"

const char kProgramHeader[] = " OFFSET    OPCODE   INSTRUCTION";

namespace {

void DrawRowText(DeviceContext* dc, int32_t y, const char* text, int count) {
    if (!TextOutA(dc, AppState.charWidth, y, text, count)) QuitOnFailure("TextOutA");
}

// A row at or past the image's end: its offset and the half-word left there, if any, then blanks
// to the full width, so that nothing of an earlier page stays on the row.
int FormatShortRow(uint32_t a, char* buffer) {
    int length = 0;
    if (HasLogicalByte(a))
        length = wsprintfA(buffer, kTextCapacity, "%.8lX  %.4X", a + AppState.loadAddress,
                           (uint32_t(LogicalByte(a)) << 8) | uint32_t(LogicalByte(a + 1)));
    std::memset(buffer + length, ' ', size_t(kRowWidth - length));
    buffer[kRowWidth] = '\0';
    return kRowWidth;
}

} // namespace

void PaintProgramRow(DeviceContext* dc, int32_t line, uint32_t a) {
    char buffer[kTextCapacity];
    const int32_t y = line * AppState.lineHeight;
    if (!HasInstructionWord(a)) {
        DrawRowText(dc, y, buffer, FormatShortRow(a, buffer));
        return;
    }
    ForEachRowText(a, InstructionWord(a), buffer,
                   [dc, y](const char* text, int count) { DrawRowText(dc, y, text, count); });
}
