// A text device context's state and rules.
#include "platform/common/text_dc.h"

bool StartTextDC(TextDCState* state, TextSurface* surface) {
    // A null surface leaves the state untouched, so one already started keeps its surface.
    if (surface == nullptr) return false;
    state->surface = surface;
    return true;
}

bool IsTextDC(const TextDCState& state) {
    return state.surface != nullptr;
}

bool DrawTextDCRun(const TextDCState& state, int32_t x, int32_t y, int32_t charWidth, int32_t lineStep,
                   const char* text, int count) {
    // A count of 0 passes and gives true; a state without a surface is refused.
    if (state.surface == nullptr || text == nullptr || count < 0) return false;
    DrawTextSurfaceRun(state.surface, x, y, charWidth, lineStep, text, count);
    return true;
}
