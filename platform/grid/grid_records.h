// What the character grid keeps of what it showed and was asked, in place of a screen and a user:
// the scroll bar, the message boxes, the open-file calls, the dialogs and the user's part in them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"

// The window's vertical scroll bar: the leftmost client x PlaceScrollBar gave it (-1 before), and
// what SetScrollInfo last set; shown when placed and its range is more than a page or it was told to
// show disabled, enabled when its range is more than a page.
struct GridScrollBar {
    int32_t leftLimit = -1;
    ScrollInfo info;
    bool disableNoScroll = false;
    bool shown = false;
    bool enabled = false;
};

struct GridMessageBox {
    Window* owner = nullptr;
    std::string text; // textLength bytes, zero bytes included
    int textLength = 0;
    std::string caption;
    uint32_t style = 0;
};

struct GridOpenFileCall {
    Window* owner = nullptr;
    std::string filter; // the pairs with their zero separators, up to the double zero
    uint32_t filterIndex = 0;
    uint32_t maxFile = 0;
    uint32_t maxFileTitle = 0;
    bool hadFileTitle = false;
    std::string title;
    uint32_t flags = 0;
    bool hadInitialDir = false;
    std::string initialDir;
    // A save dialog's: the name proposed in `file`, and the default extension.
    std::string initialFile;
    std::string defaultExtension;
};

// The user's part in a modal dialog, called once the dialog procedure has had WM_INITDIALOG; null:
// the user only presses Esc.
using DialogScript = std::function<void(Window* dialog)>;

struct GridDialogRecord {
    std::string templateName;
    std::string caption;
    Window* owner = nullptr;
    intptr_t initValue = 0;
    intptr_t result = 0; // what DialogBoxParamA gave
    bool forced = false; // closed by the grid: the procedure ended it neither on a script nor on Esc
};

// The notification a button sends its dialog in the high word of WM_COMMAND (EN_CHANGE and the list
// box's are in platform.h).
constexpr uint32_t BN_CLICKED = 0x0000;
