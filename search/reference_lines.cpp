// The lines of references, as every list of them prints them.
#include "search/reference_lines.h"

#include <cstdio>

#include "views/views.h"

void PaintReferenceRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line,
                       uint32_t offset) {
    // The painter a page of these rows takes, so that each draws as the Program view draws it.
    const ViewEntry& view = ViewOf(kViewProgram);
    const auto paintRow = ReadsOtherwise(page) ? view.paintReadRow : view.paintRow;
    paintRow(dc, image, page, line, offset);
}

int FormatReferenceLine(char* line, size_t capacity, const char* row, int rowLength, ReferenceKind kind) {
    return snprintf(line, capacity, "%.*s  %s", rowLength, row, ReferenceKindName(kind));
}
