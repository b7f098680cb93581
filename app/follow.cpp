// Following branch and jump targets, and Back and Forward.
#include "app/follow.h"

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/block_image.h"
#include "app/navigation.h"
#include "app/page_places.h"
#include "image/byte_order.h"
#include "image/image_guard.h"
#include "platform/platform.h"
#include "views/decoder.h"

namespace {

constexpr int32_t kFirstRowLine = 2;

// The page moves as the keys move it, so it is repainted as they repaint it, without erasing.
void Repaint(Window* window) {
    if (!InvalidateRect(window, false)) QuitOnFailure("InvalidateRect");
}

void NothingThere() {
    MessageBeep(MB_OK);
}

void MoveTo(Window* window, int32_t offset) {
    AppState.topOffset = offset;
    Repaint(window);
}

// From the page as it is shown: the clamp gives it, whatever keys moved it since the last paint.
void FollowRow(Window* window, int32_t row) {
    int32_t target = 0;
    bool found = false;
    RunImageOperation([row, &target, &found] {
        ClampTopOffset();
        found = TargetOfPageRow(row, &target);
    });
    if (!found) {
        NothingThere();
        return;
    }
    ShowRowAsFollowed(target);
    Repaint(window);
}

} // namespace

bool TargetOfPageRow(int32_t row, int32_t* offset) {
    if (AppState.imageBase == nullptr || AppState.viewMode != kViewProgram || row < 0 || row >= kPageRows)
        return false;
    const uint32_t a =
        static_cast<uint32_t>(AppState.topOffset) + static_cast<uint32_t>(row) * kStrideProgram;
    uint32_t target = 0;
    if (!HasInstructionWord(a) || !PrintedTarget(a + AppState.loadAddress, InstructionWord(a), &target))
        return false;
    const uint32_t at = target - AppState.loadAddress;
    if (!HasLogicalByte(at)) return false;
    *offset = static_cast<int32_t>(at);
    return true;
}

void ShowRowAsFollowed(int32_t offset) {
    ClampTopOffset();
    const int32_t to = PageShowingRow(offset);
    if (to != AppState.topOffset) RememberFollow(AppState.topOffset, to);
    AppState.topOffset = to;
}

void HandleDoubleClick(Window* window, intptr_t lParam) {
    if (AppState.imageBase == nullptr || AppState.lineHeight <= 0) return;
    const int32_t y = static_cast<int16_t>(HighWord(static_cast<uintptr_t>(lParam)));
    // Rounded down, so that the strip above the first line is no row either.
    const int32_t line = y >= 0 ? y / AppState.lineHeight : -1;
    FollowRow(window, line - kFirstRowLine);
}

void FollowTopRow(Window* window) {
    FollowRow(window, 0);
}

namespace {

// Back and Forward: the place the history gives, or the beep when it has none that way.
void GoToPlace(Window* window, bool (*place)(int32_t here, int32_t* to)) {
    ClampTopOffset();
    int32_t to = 0;
    if (!place(AppState.topOffset, &to)) {
        NothingThere();
        return;
    }
    MoveTo(window, PageShowingRow(to));
}

} // namespace

void GoBack(Window* window) {
    // From a block's first place Back leaves the block, for the cartridge at the block's offset.
    if (BlockShown() && (AppState.placeCount == 0 || AppState.placeCurrent == 0)) {
        CloseBlock(window);
        return;
    }
    GoToPlace(window, PlaceBack);
}

void GoForward(Window* window) {
    GoToPlace(window, PlaceForward);
}
