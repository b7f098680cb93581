// The open-file dialog's rule for handing a choice back, once for both backends: which calls get a
// dialog at all, and a chosen path that does not fit the caller's buffers refused as too long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

// Whether the call leaves room for a path: settings with a file buffer of at least one byte. A call
// without it shows no dialog and gives 0, as Cancel does.
bool OpenFileCallHasRoom(const OpenFileName* settings);

// The chosen path (length bytes, no zero needed) into `file` and its name, the part after the last
// '/', into `fileTitle` when the caller gave one, each with its terminating zero. When the path
// does not fit `file` or the name does not fit `fileTitle`, the choice is refused: `file` is left
// empty, `fileTitle` holds as much of the name as fits, and *error is FNERR_BUFFERTOOSMALL.
// Gives GetOpenFileNameA's result, 1 or 0; *error is 0 for a choice handed back.
int HandBackChosenFile(OpenFileName* settings, const char* path, size_t length, uint32_t* error);

// The save dialog's name for a choice: path with a dot and extension added when extension is neither
// null nor empty and path's last component has no dot.
std::string WithDefaultExtension(const std::string& path, const char* extension);
