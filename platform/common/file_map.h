// Read-only mapping of a whole image file on POSIX: open, check, map, unmap, close.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

// The pages of one mapped file. The caller owns the record, so the platform keeps no table of
// mappings; bytes is null while the record holds none.
struct FileMapping {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
};

// The largest file that can be mapped: page offsets are signed 32-bit numbers.
constexpr uint64_t kMaxMappedFileSize = 0x7FFFFFFFu;

// Opens path read-only and maps it whole into *mapping; the descriptor goes into *file. Refuses what
// is not a regular file, an empty file and one of 2^31 bytes or more. On failure nothing is held,
// *file and *mapping are untouched, and reason receives a short lower-case text such as
// "No such file or directory", "is a directory" or "is empty".
bool MapFileReadOnly(const char* path, FileHandle* file, FileMapping* mapping, char* reason,
                     size_t reasonSize);

// Unmaps the pages and marks the record empty; false when the system refuses. An empty record is
// left alone and counts as released.
bool UnmapFileMapping(FileMapping* mapping);

// Closes the descriptor; false when the system refuses.
bool CloseFileHandle(FileHandle file);
