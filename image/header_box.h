// The Cartridge Header command: the whole header, the boot code and the checksums in a message box.
#pragma once

#include <cstddef>

#include "platform/handles.h"

// The text the box shows: --header's lines, without the last line's feed. Requires a loaded image.
int FormatHeaderBoxText(char* buffer, size_t capacity);

// The box, in the fixed font so that the values line up as in a terminal; nothing without an image.
void ShowCartridgeHeader(Window* window);
