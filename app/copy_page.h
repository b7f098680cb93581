// The Copy Page command: the page the window shows, as text on the clipboard.
#pragma once

#include <cstddef>

#include "platform/handles.h"

// The header line and the 24 rows of the current page as UTF-8 text, a line feed after each line:
// each line from its first column to its last character that is not blank, each byte as the glyph
// the window draws it with. The Program view is plain ASCII, so its text is the dump's page. Gives
// the length, or -1 when the page could not be drawn; the text is cut at capacity - 1 bytes.
// Requires a loaded image.
int FormatPageText(char* buffer, size_t capacity);

// Puts that text on the clipboard; nothing without an image or when the page could not be drawn.
void CopyPage(Window* window);
