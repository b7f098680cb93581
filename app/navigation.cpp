// The page clamp and the navigation keys.
//
// topOffset is moved with plain 32-bit two's-complement arithmetic and never bounded here: the
// clamp at the next paint is the only bound, so several moves between two paints add up first.
// The sums are computed on uint32_t and converted back, which wraps instead of overflowing.
#include "app/navigation.h"

#include "app/app_state.h"
#include "app/app_values.h"
#include "platform/platform.h"
#include "views/graphics.h"

namespace {

uint32_t PageBytes() {
    return static_cast<uint32_t>(PageRowCount()) * AppState.rowStride;
}

int32_t Clamped(int32_t top) {
    // A texture starts at any byte, and its rows follow at any row size: only the other views keep
    // to the half-words the image is stored in. Its last page ends with the last byte shown.
    const bool graphics = AppState.viewMode == kViewGraphics;
    const uint32_t size = graphics ? LogicalSize() : AppState.imageSize;
    const int32_t limit = static_cast<int32_t>(size - PageBytes());
    if (top > limit) top = limit;
    if (top < 0) top = 0;
    if (graphics) return top;
    return static_cast<int32_t>(static_cast<uint32_t>(top) & ~1u);
}

} // namespace

// The Graphics view's page is as many texture rows as its zoom leaves room for.
int32_t PageRowCount() {
    if (AppState.viewMode == kViewGraphics)
        return static_cast<int32_t>(TexturePageRows(AppState.textureWidth));
    return kPageRows;
}

int32_t LastPageStart() {
    return Clamped(INT32_MAX);
}

void ClampTopOffset() {
    AppState.topOffset = Clamped(AppState.topOffset);
}

int32_t PageShowingRow(int32_t offset) {
    int32_t top = Clamped(offset);
    // A Program row is a word, so a page shows offset only from a start a multiple of 4 before it.
    // The last page starts where the image's size puts it, 2 bytes off the words before it when the
    // size is 2 more than a multiple of 4; the page 2 bytes earlier lies within the clamp's bound.
    const uint32_t at = static_cast<uint32_t>(offset);
    const bool offTheWords = ((at - static_cast<uint32_t>(top)) & 2u) != 0;
    if (AppState.viewMode == kViewProgram && at < AppState.imageSize && offTheWords && top >= 2) top -= 2;
    return top;
}

void MoveTopOffset(uint32_t virtualKey) {
    const uint32_t top = static_cast<uint32_t>(AppState.topOffset);
    uint32_t moved = top;
    switch (virtualKey) {
    case VK_PRIOR: moved = top - PageBytes(); break;
    case VK_NEXT: moved = top + PageBytes(); break;
    case VK_END: moved = AppState.imageSize - PageBytes(); break;
    case VK_HOME: moved = 0; break;
    case VK_UP: moved = top - AppState.rowStride; break;
    case VK_DOWN: moved = top + AppState.rowStride; break;
    default: break;
    }
    AppState.topOffset = static_cast<int32_t>(moved);
}

void HandleKeyDown(Window* window, uint32_t virtualKey) {
    MoveTopOffset(virtualKey);
    // Without erasing: the painters draw opaque cells over the old ones.
    if (!InvalidateRect(window, false)) QuitOnFailure("InvalidateRect");
}
