// File > Save Picture...: the Graphics view's page as a PNG file, one pixel a texel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

// The name the dialog proposes for the page of title at offset: "game-00A3C2F0.png" for "game.z64"
// at 0xA3C2F0. At most capacity - 1 bytes.
void ProposePictureName(const char* title, uint32_t offset, char* name, size_t capacity);

// The command, in the Graphics view only (elsewhere, and without an image, the beep): the save-file
// dialog (the user asked before a file is replaced), then the page as the view shows it, its
// format, width and palette, written as the dump's --png writes it: beside the name and renamed onto
// it when whole. The cartridge's file is never the picture: a name for it is refused. A failure is a
// message box naming the file and the reason.
void SavePicture(Window* window);
