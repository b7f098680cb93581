// The page clamp and the navigation keys (to be written).
#include "app/navigation.h"

void ClampTopOffset() {}
void MoveTopOffset(uint32_t) {}
void HandleKeyDown(Window*, uint32_t) {}
