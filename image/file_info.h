// The File Info text: the file's name and four fields of the cartridge header.
#pragma once

#include <cstddef>

#include "platform/handles.h"

// Formats the File Info text into buffer; gives its length. Field bytes enter as they are, zero
// bytes included, so the length is the text's extent. Requires a loaded image.
int FormatFileInfo(char* buffer, size_t capacity);

// The File Info command: a message box with that text; nothing without an image.
void ShowFileInfo(Window* window);
