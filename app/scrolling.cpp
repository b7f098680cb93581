// The wheel and the scroll bar, on rows of the current view.
#include "app/scrolling.h"

#include "app/app_state.h"
#include "app/navigation.h"
#include "views/graphics.h"

namespace {

int32_t RowOf(int32_t offset) {
    return static_cast<int32_t>(static_cast<uint32_t>(offset) / AppState.rowStride);
}

// A page is at least one unit, however many rows a unit holds.
int32_t PageUnits(uint32_t shift) {
    return (PageRowCount() >> shift) > 0 ? PageRowCount() >> shift : 1;
}

// A notch moves three rows of text, and the Graphics view's rows as many as fill 48 pixels, however
// large its zoom draws them.
int32_t WheelRows() {
    if (AppState.viewMode != kViewGraphics) return kWheelRows;
    return static_cast<int32_t>(kWheelPixels / TextureZoom(AppState.textureWidth));
}

void RepaintAsKeys(Window* window) {
    if (!InvalidateRect(window, false)) QuitOnFailure("InvalidateRect");
}

} // namespace

void HandleMouseWheel(Window* window, uintptr_t wParam) {
    const int32_t turn = static_cast<int16_t>(HighWord(wParam));
    const bool byPage = (LowWord(wParam) & MK_CONTROL) != 0;
    // A turn the other way, or with Ctrl pressed or let go, starts afresh.
    if (byPage != AppState.wheelByPage || (turn < 0) != (AppState.wheelRemainder < 0))
        AppState.wheelRemainder = 0;
    AppState.wheelByPage = byPage;
    // Rows that do not divide a notch's parts (the Graphics view's, at most zooms) move by whole
    // notches, so that a notch is always its rows.
    const int32_t notchRows = byPage ? PageRowCount() : WheelRows();
    const bool byRow = WHEEL_DELTA % notchRows == 0;
    const int32_t perStep = byRow ? WHEEL_DELTA / notchRows : WHEEL_DELTA;
    const int32_t rowsPerStep = byRow ? 1 : notchRows;
    const int32_t total = AppState.wheelRemainder + turn;
    const int32_t steps = total / perStep;
    AppState.wheelRemainder = total - steps * perStep;
    if (steps == 0) return;
    // Turned away from the user, the wheel moves toward the image's start, as Up does.
    const uint32_t bytes = static_cast<uint32_t>(steps * rowsPerStep) * AppState.rowStride;
    AppState.topOffset = static_cast<int32_t>(static_cast<uint32_t>(AppState.topOffset) - bytes);
    RepaintAsKeys(window);
}

void HandleVerticalScroll(Window* window, uintptr_t wParam) {
    switch (LowWord(wParam)) {
    case SB_LINEUP: MoveTopOffset(VK_UP); break;
    case SB_LINEDOWN: MoveTopOffset(VK_DOWN); break;
    case SB_PAGEUP: MoveTopOffset(VK_PRIOR); break;
    case SB_PAGEDOWN: MoveTopOffset(VK_NEXT); break;
    case SB_TOP: MoveTopOffset(VK_HOME); break;
    case SB_BOTTOM: MoveTopOffset(VK_END); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: AppState.topOffset = OffsetOfThumb(static_cast<int32_t>(HighWord(wParam))); break;
    default: return; // SB_ENDSCROLL: the moves are done already
    }
    RepaintAsKeys(window);
}

PageScroll PageScrollOf() {
    PageScroll scroll{};
    scroll.info.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (AppState.imageBase == nullptr) return scroll;
    // Shown disabled rather than hidden when one page holds the whole image.
    scroll.info.mask |= SIF_DISABLENOSCROLL;
    const int32_t lastRow = RowOf(LastPageStart());
    uint32_t shift = 0;
    while ((lastRow >> shift) + PageUnits(shift) - 1 > kScrollUnitsMax)
        ++shift;
    scroll.shift = shift;
    scroll.info.min = 0;
    scroll.info.max = (lastRow >> shift) + PageUnits(shift) - 1;
    scroll.info.page = static_cast<uint32_t>(PageUnits(shift));
    const int32_t top = AppState.topOffset > 0 ? AppState.topOffset : 0;
    scroll.info.pos = RowOf(top) >> shift;
    return scroll;
}

int32_t OffsetOfThumb(int32_t position) {
    const PageScroll scroll = PageScrollOf();
    const int32_t lastPosition = scroll.info.max - static_cast<int32_t>(scroll.info.page) + 1;
    if (position >= lastPosition) return LastPageStart();
    if (position <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint32_t>(position) << scroll.shift) * AppState.rowStride);
}

void UpdateScrollBar(Window* window) {
    const PageScroll scroll = PageScrollOf();
    SetScrollInfo(window, SB_VERT, &scroll.info, true);
}
