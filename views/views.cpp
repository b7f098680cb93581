// The one page loop of every view, and the red header line that every page begins with.
#include "views/views.h"

#include <cstring>

#include "platform/call_failure.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kHeaderLine = 1;
constexpr int32_t kFirstRowLine = 2;

constexpr const ViewEntry* kMemoryView = FindView(kViewMemory);
constexpr const ViewEntry* kProgramView = FindView(kViewProgram);
constexpr const ViewEntry* kTextView = FindView(kViewText);
// A view missing from the table fails here, as a null entry cannot be read when this compiles.
static_assert(kMemoryView->mode == kViewMemory && kProgramView->mode == kViewProgram &&
              kTextView->mode == kViewText);

} // namespace

void PaintHeader(DeviceContext* dc, const Page& page, const char* header) {
    const ColorRef previous = SetTextColor(dc, kHeaderColor);
    if (previous == CLR_INVALID) QuitOnFailure("SetTextColor");
    if (!TextOutA(dc, page.charWidth, kHeaderLine * page.lineHeight, header,
                  static_cast<int>(strlen(header))))
        QuitOnFailure("TextOutA");
    // A colour change that failed left the colour as it was: there is nothing to put back.
    if (previous != CLR_INVALID && SetTextColor(dc, previous) == CLR_INVALID) QuitOnFailure("SetTextColor");
}

void PaintPage(DeviceContext* dc, const Image& image, const Page& page, const ViewEntry& view) {
    PaintHeader(dc, page, view.header);
    const auto paintRow =
        view.paintReadRow != nullptr && ReadsOtherwise(page) ? view.paintReadRow : view.paintRow;
    uint32_t a = static_cast<uint32_t>(page.topOffset);
    for (int32_t line = kFirstRowLine; line < kFirstRowLine + kPageRows; ++line) {
        paintRow(dc, image, page, line, a);
        a += page.rowStride;
    }
}

void PaintView(DeviceContext* dc, const Image& image, const Page& page) {
    if (page.viewMode == kViewGraphics) {
        PaintGraphicsPage(dc, image, page);
        return;
    }
    const ViewEntry* view = FindView(page.viewMode);
    if (view != nullptr) PaintPage(dc, image, page, *view);
}
