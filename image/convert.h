// Writing a copy of an image file stored in another byte order; the image itself is never written.
#pragma once

#include <cstddef>

#include "image/byte_order.h"

// Reads inputPath as stored in AppState.byteOrder and writes its bytes stored in
// targetOrder to outputPath, streaming in blocks of 1 MiB. The logical byte L at input offset
// L ^ source goes to output offset L ^ target, over the part of the file that holds whole stored
// groups of both orders (pairs for V64, words for N64). A last group the end cuts short, such as the
// odd last byte of a V64 file or the one to three bytes after the last whole word when either order is
// N64, is copied as it is to the end: the output has the input's size, and converting it back gives
// the input again byte for byte.
//
// The output must be a new file (created 0644, less the umask) unless force is set, when an existing
// regular file is replaced. The input itself is refused always, whatever the path that names it
// (another spelling, a symbolic or a hard link): the output path is compared with the input by device
// and inode before it is opened, and the opened file again, through its own descriptor, before it is
// truncated or written, so that a link made in between is caught too.
//
// On failure gives false and a reason of the form "PATH: why" in reason (cut to capacity), naming
// the file concerned, e.g. "out.z64: already exists", "rom.v64: is the input file", "in.v64: No such
// file or directory". A new output file is removed again; an existing one replaced under force was
// emptied before its first byte was written, and is left as far as the conversion wrote it.
bool ConvertImage(const char* inputPath, const char* outputPath, ByteOrder targetOrder, bool force,
                  char* reason, size_t capacity);
