// The File Info text: the file's name and four fields of the cartridge header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

// What a byte put into the text becomes: the command line keeps control codes from its terminal.
using InfoByteFilter = char (*)(uint8_t byte);

// Formats the File Info text into buffer; gives its length. The name's bytes go through nameFilter
// and the header's through imageFilter; a null filter, as the window has, puts them in as they are,
// zero bytes included, so the length is the text's extent. Requires a loaded image.
int FormatFileInfo(char* buffer, size_t capacity, InfoByteFilter nameFilter = nullptr,
                   InfoByteFilter imageFilter = nullptr);

// The File Info command: a message box with that text; nothing without an image.
void ShowFileInfo(Window* window);
