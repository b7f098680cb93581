// Following the code: the Program view's branch and jump targets as places to move the page to,
// and Back and Forward through the places it went.
#pragma once

#include <cstdint>

#include "platform/handles.h"

// The image offset of the target that row `row` (0 to 23) of the page shows in the Program view:
// true with *offset when the row's instruction prints a branch or jump target that lies in the
// image. The target printed is an address when a load address is set; *offset is its image offset.
bool TargetOfPageRow(int32_t row, int32_t* offset);

// WM_LBUTTONDBLCLK at client point lParam: follows the target of the row under it.
void HandleDoubleClick(Window* window, intptr_t lParam);

// The commands Follow Target (the page's top row), Back and Forward. Each beeps when it has no
// place to go, and leaves the page where it is.
void FollowTopRow(Window* window);
void GoBack(Window* window);
void GoForward(Window* window);

// Puts the page where a follow to the row at image offset `offset` puts it, from the page as it is
// shown, and remembers the page left for Back; the caller repaints. For the places a dialog goes
// to (a reference, a name).
void ShowRowAsFollowed(int32_t offset);
