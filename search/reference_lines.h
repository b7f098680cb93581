// A reference as its line reads wherever references are listed (quorlan64-dump --refs, the
// window's References dialog): the referring row as the Program view draws it, two spaces, its kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "platform/handles.h"
#include "search/references.h"
#include "views/page.h"

// Draws the Program row at image offset `offset` on text line `line` of dc, as a Program page read
// as `page` reads draws it, names and all.
void PaintReferenceRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line,
                       uint32_t offset);

// The line of a reference whose row drew as row (rowLength bytes, trailing blanks left off): at most
// capacity - 1 bytes of it and a terminating zero into line; gives the length it took, as snprintf.
int FormatReferenceLine(char* line, size_t capacity, const char* row, int rowLength, ReferenceKind kind);
