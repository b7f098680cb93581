// The Copy Page command: the page the window shows, as text on the clipboard.
#pragma once

#include <cstddef>

#include "platform/handles.h"

// The header line and the 24 rows of the current page as the text quorlan64-dump prints for it, a
// line feed after each line: each line from its first column to its last character that is not
// blank, each byte outside 0x20 to 0x7E as '.' (see Printed), in every view. Gives the length, or -1
// when the page could not be drawn; the text is cut at capacity - 1 bytes. Requires a loaded image.
int FormatPageText(char* buffer, size_t capacity);

// Puts that text on the clipboard; nothing without an image or when the page could not be drawn.
void CopyPage(Window* window);
