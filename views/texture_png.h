// A Graphics page written as a PNG file: what the dump's --png writes and File > Save Picture... is to
// write, one texel a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "views/page.h"

// The rows of the picture: the page's rows (TexturePageRows) from its top offset, or with whole
// every row from there to the image's end, the last one filled out with (0, 0, 0, 0); 0 for a whole
// picture from an offset at or past the end.
uint32_t TexturePictureRows(const Image& image, const Page& page, bool whole);

// Writes the picture, page.textureWidth texels wide and TexturePictureRows high, as an 8-bit RGBA
// PNG to outputPath as --convert writes its copy (image/convert.h: beside it, renamed when whole,
// an existing file only with force, never the image's own file). On failure gives false with
// "PATH: why" in reason, or "IMAGE: changed while it was being read" (IMAGE the imageName given)
// when the image's file changed meanwhile: the rows are read from the file with pread, not through
// its mapping, so that a file cut short cannot fault the write. The compression is zlib's fastest level with
// the Sub filter alone: a picture of a whole image is written at the speed the disk takes it, and textures,
// mostly runs and gradients, lose little by it.
bool WriteTexturePng(const Image& image, const Page& page, bool whole, const char* imageName,
                     const char* outputPath, bool force, char* reason, size_t capacity);
