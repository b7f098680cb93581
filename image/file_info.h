// The File Info text: the file's name and four fields of the cartridge header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

// What a byte put into the text becomes: the command line keeps control codes from its terminal.
using InfoByteFilter = char (*)(uint8_t byte);

// Formats the File Info text into buffer; gives its length. The name's bytes go through nameFilter
// and the header's through imageFilter; a null filter, as the window has, puts them in as they are,
// zero bytes included, so the length is the text's extent. fileTitle is the name the text shows.
// Reads *image under the image guard, which may lower its size. Requires an image.
int FormatFileInfo(Image* image, const char* fileTitle, char* buffer, size_t capacity,
                   InfoByteFilter nameFilter = nullptr, InfoByteFilter imageFilter = nullptr);
