// One compressed block as the dump's --scan lists it and the window's Blocks list shows it.
#include "image/block_line.h"

#include <cstdio>

int FormatBlockLine(const BlockCheck& block, char* text, size_t capacity) {
    if (capacity == 0) return 0;
    const int n = snprintf(text, capacity, "%.8X  %s  packed %u  unpacked %u", block.offset,
                           BlockKindName(block.kind), block.packed, block.unpacked);
    if (n < 0) {
        text[0] = '\0';
        return 0;
    }
    return size_t(n) < capacity ? n : int(capacity - 1);
}
