// File > Save Fixed Copy...: a copy of the cartridge whose two checksums are the ones its boot code
// computes, named in the save-file dialog and written as the dump's --fix-checksum writes it.
#pragma once

#include <cstddef>

#include "platform/handles.h"

// The name the dialog proposes for the copy of title: "game.fixed.z64" for "game.z64", "game.fixed"
// for "game". At most capacity - 1 bytes.
void ProposeFixedCopyName(const char* title, char* name, size_t capacity);

// The command. The copy is made first, so that a cartridge whose checksums cannot be computed is
// told before a name is asked; then the dialog (a name in the image's folder proposed, the user asked
// before a file is replaced) and the copy written beside the name and renamed onto it when whole,
// in the image's stored order. The loaded image is never the copy: a name for it is refused. Every
// failure is a message box naming the file and the reason. A block shown makes no difference: the
// copy is the cartridge's.
void SaveFixedCopy(Window* window);
