// The Program view's rows: one instruction word a row, drawn as the overlay of its pattern texts.
#include <cstdio>
#include <cstring>

#include "image/byte_order.h"
#include "platform/call_failure.h"
#include "platform/platform.h"
#include "views/decoder.h"
#include "views/names.h"
#include "views/row_meaning.h"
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

bool HasName(const NameTable& names, uint32_t address) {
    size_t length = 0;
    return FindName(names, address, &length) != nullptr;
}

// The address a row refers to: the target it prints (the one Follow Target follows) or, for a row
// that completes a LUI's upper half, the address the two form.
bool ReferredAddress(const Image& image, const Page& page, uint32_t a, uint32_t f, uint32_t* referred) {
    return PrintedTarget(a + page.loadAddress, f, referred) ||
           RowPairAddress(image, page.loadAddress, a, referred);
}

// The cells of the row's text up to its last visible character, in row (kTextCapacity bytes).
int UsedCells(const ProgramReading& reading, uint32_t address, uint32_t f, char* row) {
    int used = DecodeRowAs(reading, address, f, row);
    while (used > 0 && row[used - 1] == ' ')
        --used;
    return used;
}

// Appends "  ", open, the name and close to text at *length, as much as fits in room cells.
void AppendName(const char* name, size_t nameLength, const char* open, const char* close, int room,
                char* text, int* length) {
    char piece[kNameErrorCapacity];
    const int n = snprintf(piece, sizeof piece, "  %s%.*s%s", open, int(nameLength), name, close);
    const int fits = n < room - *length ? n : room - *length;
    if (fits <= 0) return;
    std::memcpy(text + *length, piece, size_t(fits));
    *length += fits;
    text[*length] = '\0';
}

} // namespace

int FormatRowNames(const NameTable& names, uint32_t address, const uint32_t* referred, int used, char* text) {
    int length = 0;
    text[0] = '\0';
    const int room = kRowWidth - used;
    if (room <= 0) return 0;
    size_t nameLength = 0;
    if (referred != nullptr)
        if (const char* name = FindName(names, *referred, &nameLength))
            AppendName(name, nameLength, "<", ">", room, text, &length);
    if (const char* name = FindName(names, address, &nameLength))
        AppendName(name, nameLength, "", ":", room, text, &length);
    return length;
}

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
    const uint32_t f = InstructionWord(image, a);
    ForEachRowTextAs(ReadingOf(page), address, f, buffer,
                     [dc, x, y](const char* text, int count) { DrawRowText(dc, x, y, text, count); });
    if (page.names == nullptr) return;
    // Only a row that has a name is drawn again, so that every other row is as the reading alone
    // draws it.
    uint32_t referred = 0;
    const bool refers = ReferredAddress(image, page, a, f, &referred);
    if (!HasName(*page.names, address) && !(refers && HasName(*page.names, referred))) return;
    const int used = UsedCells(ReadingOf(page), address, f, buffer);
    const int length = FormatRowNames(*page.names, address, refers ? &referred : nullptr, used, buffer);
    if (length > 0) DrawRowText(dc, x + used * page.charWidth, y, buffer, length);
}

bool ReadsOtherwise(const Page& page) {
    return !IsPatternTableReading(ReadingOf(page)) || page.names != nullptr;
}
