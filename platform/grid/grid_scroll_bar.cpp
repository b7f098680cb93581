// The main window's vertical scroll bar and the beep on the grid: what the program set, for the
// tests to read.
#include <algorithm>

#include "platform/grid/grid_backend.h"

namespace {

// A range of min..max counts max - min + 1 positions, taken in 64 bits so that a very wide range
// cannot overflow. With 0..9, a page of 9 scrolls and a page of 10 does not.
bool Scrolls(const ScrollInfo& info) {
    return info.max > info.min &&
           static_cast<int64_t>(info.max) - info.min + 1 > static_cast<int64_t>(info.page);
}

// Both flags are derived, so this must run after each change to the limit, the range or the page.
void Update(GridScrollBar& bar) {
    bar.enabled = Scrolls(bar.info);
    bar.shown = bar.leftLimit >= 0 && (bar.enabled || bar.disableNoScroll);
}

} // namespace

void PlaceScrollBar(Window* window, int32_t leftmost) {
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return;
    window->scrollBar.leftLimit = leftmost;
    Update(window->scrollBar);
}

int SetScrollInfo(Window* window, int bar, const ScrollInfo* info, bool) {
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr || bar != SB_VERT || info == nullptr) return 0;
    GridScrollBar& held = window->scrollBar;
    if (info->mask & SIF_RANGE) {
        held.info.min = info->min;
        // A maximum below the minimum collapses to it, which leaves nothing to scroll.
        held.info.max = std::max(info->min, info->max);
    }
    if (info->mask & SIF_PAGE) held.info.page = info->page;
    if (info->mask & SIF_POS) held.info.pos = info->pos;
    held.info.mask = info->mask;
    held.disableNoScroll = (info->mask & SIF_DISABLENOSCROLL) != 0;
    // Range 0..99 with page 10 ends at 90.
    const int32_t lastPosition =
        Scrolls(held.info) ? held.info.max - static_cast<int32_t>(held.info.page) + 1 : held.info.min;
    // Runs without SIF_POS too, as a smaller range can strand the old position.
    held.info.pos = std::clamp(held.info.pos, held.info.min, std::max(held.info.min, lastPosition));
    Update(held);
    return held.info.pos;
}

bool MessageBeep(uint32_t) {
    ++Grid().beeps;
    return true;
}
