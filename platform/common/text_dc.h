// A text device context's own state and rules, once for both backends: the surface it draws into
// instead of a window, when one may be made and deleted, and how a run lands in its cells. A
// backend keeps the state in its device context and gives the cell of the font selected into it.
#pragma once

#include <cstdint>

#include "platform/common/text_surface.h"

struct TextDCState {
    TextSurface* surface = nullptr; // null: the device context draws on a window
};

// CreateTextDC: a text device context needs a surface to draw into. False without one.
bool StartTextDC(TextDCState* state, TextSurface* surface);
// DeleteDC deletes text device contexts only: a window's belongs to its window.
bool IsTextDC(const TextDCState& state);
// TextOutA on a text device context, in a font whose cells are charWidth wide and lineStep apart:
// false without text or with a negative count; otherwise the run lands as DrawTextSurfaceRun places
// it, clipped, and the draw is done.
bool DrawTextDCRun(const TextDCState& state, int32_t x, int32_t y, int32_t charWidth, int32_t lineStep,
                   const char* text, int count);
