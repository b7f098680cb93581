// The window's Graphics view (View > Graphics is the view switch's): its format, width and palette,
// its keys and its page as a picture on the clipboard.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"
#include "views/page.h"

// View > Graphics Format: the radio mark moves to the item and the Graphics view shows that format;
// a width the format cannot have (odd, for a 4-bit one) becomes the next even one.
void ChooseTexelFormat(Window* window, int commandId);
// The row stride of the Graphics view's width and format.
uint32_t TextureStride();

// Left and Right in the Graphics view: the width a step narrower or wider (2 for the 4-bit formats,
// else 1), with Shift halved or doubled, always to a width the format can have within 1 to 592.
// Gives false for any other key or view, which then moves the page as in the other views.
bool HandleGraphicsKey(Window* window, uint32_t virtualKey, bool shift);
// The width Left or Right (with Shift: halving, doubling) makes of width in format.
uint32_t SteppedTextureWidth(uint32_t width, TexelFormat format, uint32_t virtualKey, bool shift);

// The Graphics Palette dialog: its field takes what the offset dialog's does, and an empty field or
// "none" in any case means no palette.
intptr_t PaletteDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Copy Page in the Graphics view: the page at one pixel a texel (its width by its rows, the texels'
// own alpha) on the clipboard as a CF_DIB picture. The packed bitmap is also what FormatPagePicture
// gives: into buffer (capacity bytes), its length, 0 when it does not fit.
size_t FormatPagePicture(uint8_t* buffer, size_t capacity);
void CopyGraphicsPage(Window* window);
