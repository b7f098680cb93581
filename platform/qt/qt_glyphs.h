// The conversions between bytes and Qt text by the glyph each byte draws as (platform/common/glyphs.h).
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/common/glyphs.h"

// Bytes as the glyphs they draw as, one character per byte.
QString GlyphText(const char* bytes, size_t count);

// Text typed by the user back into bytes by the same map; a character that no byte draws as
// becomes '?'.
size_t BytesOfGlyphText(const QString& text, char* bytes, size_t capacity);

// A message box's text: a line feed breaks the line, a well-formed UTF-8 sequence (a file name)
// shows as its character, and every other byte, a zero or a control code among them, as its glyph.
QString MessageText(const char* bytes, size_t count);
