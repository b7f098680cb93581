// How a byte of the image reads in the text the program hands out (the dump's output, a copied
// page): one printable ASCII character, so that no terminal, forum post or notes file gets a control
// code or a glyph it may not show.
#pragma once

#include <cstdint>

// A byte as it prints: itself when raw, or when it is a printable ASCII character; otherwise '.'.
constexpr char Printed(uint8_t c, bool raw) {
    return raw || (c >= 0x20 && c <= 0x7E) ? char(c) : '.';
}
