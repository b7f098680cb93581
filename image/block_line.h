// One compressed block as the dump's --scan lists it and the window's Blocks list shows it.
#pragma once

#include <cstddef>

#include "image/blocks.h"

// "00A3C2F0  Yaz0  packed 12345  unpacked 67890", without a line feed. Gives the length, cut at
// capacity - 1.
int FormatBlockLine(const BlockCheck& block, char* text, size_t capacity);
