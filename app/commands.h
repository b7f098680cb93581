// The WM_COMMAND branch of the main window and the view switch.
#pragma once

#include <cstdint>

#include "platform/handles.h"

// The one line the About box shows.
extern const char kAboutText[];

// Carries out the command of a menu item or an accelerator; ids without a handler do nothing.
void HandleCommand(Window* window, int commandId);
// Moves the view menu's check mark to viewMode, sets viewMode with its row stride (the Graphics
// view's, its texture row) and repaints with erasing. topOffset stays: the next paint clamps it for
// the new stride.
void SwitchView(Window* window, uint32_t viewMode);
// The View > Byte Order command: moves the radio mark to the item, keeps the choice and, with an
// image loaded, reads it in the chosen order (Detect: the order its first word names) from the same
// page offset, with the title naming the order.
void ChooseByteOrder(Window* window, int commandId);
// View > Decoder and View > Register Names: move the submenu's radio mark to the item, keep the
// choice and repaint; View > Pseudo-instructions turns its check mark and the choice over. Each
// holds for every Program page from then on, with or without an image.
void ChooseProgramReading(Window* window, int commandId);
