// The page position: the clamp run at every paint and the navigation keys.
#pragma once

#include <cstdint>

#include "platform/handles.h"

// Bounds topOffset to the image for the current row stride and makes it even.
void ClampTopOffset();

// Moves topOffset for a virtual key, with plain 32-bit arithmetic and no bound.
void MoveTopOffset(uint32_t virtualKey);

// The WM_KEYDOWN branch: moves, then invalidates without erasing.
void HandleKeyDown(Window* window, uint32_t virtualKey);
