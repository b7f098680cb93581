// The one glyph each of the 256 byte codes draws as in the window, and its UTF-8 form, for every
// backend and the text the program hands out (a copied page).
#pragma once

#include <cstdint>

// Every byte code has a visible glyph of its own in the fixed font, so a cell always shows one
// glyph and no two codes look the same. The codes follow the IBM PC character set (code page 437):
// 0x20-0x7E are ASCII; 0x01-0x1F and 0x7F are its symbols (smileys, card suits, arrows, the house);
// 0x80-0xFE its accented letters, box drawing, Greek and mathematical signs. Two codes that code
// page 437 leaves blank get visible stand-ins: 0x00 is a small ring (U+25E6) and 0xFF an open box
// (U+2423).
char32_t GlyphOfByte(uint8_t byte);

// The byte whose glyph is c; -1 when no byte draws as c.
int ByteOfGlyph(char32_t c);

// The glyph of byte in UTF-8, 1 to 3 bytes into out (no zero after them); gives their count.
int GlyphUtf8(uint8_t byte, char out[4]);
