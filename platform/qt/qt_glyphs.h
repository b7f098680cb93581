// The one glyph each of the 256 byte codes draws as, and the conversions between bytes and Qt text.
#pragma once

#include <QString>
#include <cstddef>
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

// Bytes as the glyphs they draw as, one character per byte.
QString GlyphText(const char* bytes, size_t count);

// Text typed by the user back into bytes by the same map; a character that no byte draws as
// becomes '?'.
size_t BytesOfGlyphText(const QString& text, char* bytes, size_t capacity);

// A message box's text: a line feed breaks the line, a well-formed UTF-8 sequence (a file name)
// shows as its character, and every other byte, a zero or a control code among them, as its glyph.
QString MessageText(const char* bytes, size_t count);
