// View > Blocks...: the compressed blocks of the cartridge in a list, found by a scan that runs in
// steps while the dialog is open, and the block chosen gone to or opened as the image.
#pragma once

#include <cstdint>

#include "platform/handles.h"

// The dialog's procedure. The scan starts as the dialog opens and goes on a step (1 MiB of offsets)
// at each tick of its timer, the note under the list telling how far it got; Cancel stops a scan
// that runs, and closes the dialog once none does. Go To (Enter) or a double-click ends it with
// kBlockGoTo, Open with kBlockOpen, each with the chosen block's offset kept for ChosenBlockOffset;
// with no block chosen each beeps. A scan that ends with no block beeps.
intptr_t BlocksDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
constexpr intptr_t kBlockGoTo = 1;
constexpr intptr_t kBlockOpen = 2;
uint32_t ChosenBlockOffset();

// The command: the dialog from "BlocksDialogBox", then the cartridge's page at the chosen block's
// offset (a place Back returns from) or, for Open, that place and the block opened as the image.
void RunBlocksDialog(Window* window);

// Moves the page to the row at offset as following a target does: the page it leaves is a place
// Back returns to.
void GoToOffsetRemembered(Window* window, uint32_t offset);
