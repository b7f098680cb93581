// The Cartridge Header command's text: the whole header, the boot code and the checksums.
#pragma once

#include <cstddef>

#include "image/image.h"

// The text the box shows: --header's values under labels for people (FormatCartridgeHeaderLabelled),
// without the last line's feed. Reads *image under the
// image guard, which may lower its size. Requires an image.
int FormatHeaderBoxText(Image* image, char* buffer, size_t capacity);
