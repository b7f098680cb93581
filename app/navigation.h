// The page position: the clamp run at every paint and the navigation keys.
#pragma once

#include <cstdint>

#include "platform/handles.h"

// Bounds topOffset to the image for the current row stride and makes it even; in the Graphics view,
// to the image's logical bytes, and at any byte.
void ClampTopOffset();
// The rows of the current view's page: 24, or in the Graphics view the texture rows its zoom shows.
int32_t PageRowCount();
// The last page start the clamp allows.
int32_t LastPageStart();

// Where a move that is to show the row at `offset` (a followed target, a place Back or Forward
// returns to) puts the page: where the clamp puts a page at offset, save that in the Program view
// the page keeps to offset's place among the 4-byte words, so that an offset in the image is one of
// its rows. The clamp keeps the result.
int32_t PageShowingRow(int32_t offset);

// Moves topOffset for a virtual key, with plain 32-bit arithmetic and no bound.
void MoveTopOffset(uint32_t virtualKey);

// The WM_KEYDOWN branch: moves, then invalidates without erasing.
void HandleKeyDown(Window* window, uint32_t virtualKey);
