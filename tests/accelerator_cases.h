// The program's accelerator table pressed as keys, one table for both backends: the grid's tests
// post each key as the desktop's keyboard gives it, the window's tests press it as a real key event
// in Qt's window, and both expect the same command.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/resource_types.h"
#include "resources/resource_ids.h"

struct AcceleratorCase {
    const char* what;
    uint32_t virtualKey; // a VK_ code, or a letter's upper-case code
    int character;       // the character the key types, -1 for none (every key with Alt)
    uint8_t held;        // FSHIFT, FCONTROL and FALT held with it
    int command;         // what the window is sent for it, 0 for nothing
};

constexpr uint32_t kVirtualKeyReturn = 0x0D;

// Pressed in the window the table is applied for. The same key in another window sends nothing:
// the key is that window's.
// clang-format off
constexpr AcceleratorCase kAcceleratorCases[] = {
    // what                 key                 typed   held                 command
    { "Ctrl+L",             'L',                12,     FCONTROL,            ID_FILE_LOAD           },
    { "Ctrl+Shift+L",       'L',                12,     FCONTROL | FSHIFT,   ID_FILE_LOAD           },
    { "Enter",              kVirtualKeyReturn,  13,     0,                   ID_VIEW_MEMORY         },
    { "Ctrl+M",             'M',                13,     FCONTROL,            ID_VIEW_MEMORY         },
    { "Ctrl+P",             'P',                16,     FCONTROL,            ID_VIEW_PROGRAM        },
    { "Ctrl+T",             'T',                20,     FCONTROL,            ID_VIEW_TEXT           },
    { "Ctrl+A",             'A',                1,      FCONTROL,            ID_VIEW_ADDRESS_OFFSET },
    { "Ctrl+S",             'S',                19,     FCONTROL,            ID_SEARCH_SEARCH       },
    { "Ctrl+Shift+N",       'N',                14,     FCONTROL | FSHIFT,   ID_SEARCH_NEXT         },
    { "Ctrl+J",             'J',                10,     FCONTROL,            ID_VIEW_FOLLOW         },
    { "Ctrl+C",             'C',                3,      FCONTROL,            ID_VIEW_COPY_PAGE      },
    { "Ctrl+R",             'R',                18,     FCONTROL,            ID_VIEW_REFERENCES     },
    { "Ctrl+Shift+E",       'E',                5,      FCONTROL | FSHIFT,   ID_VIEW_GO_TO_NAME     },
    { "E",                  'E',                'e',    0,                   0                      },
    { "L",                  'L',                'l',    0,                   0                      },
    { "Shift+L",            'L',                'L',    FSHIFT,              0                      },
    { "Alt+L",              'L',                -1,     FALT,                0                      },
    { "Backspace",          VK_BACK,            8,      0,                   ID_VIEW_BACK           },
    { "Shift+Backspace",    VK_BACK,            8,      FSHIFT,              0                      },
    { "Ctrl+Backspace",     VK_BACK,            8,      FCONTROL,            0                      },
    { "Alt+Backspace",      VK_BACK,            -1,     FALT,                0                      },
    { "Alt+Left",           VK_LEFT,            -1,     FALT,                ID_VIEW_BACK           },
    { "Alt+Right",          VK_RIGHT,           -1,     FALT,                ID_VIEW_FORWARD        },
    { "Left",               VK_LEFT,            -1,     0,                   0                      },
    { "Shift+Alt+Right",    VK_RIGHT,           -1,     FSHIFT | FALT,       0                      },
    { "Ctrl+Alt+Left",      VK_LEFT,            -1,     FCONTROL | FALT,     0                      },
    { "Home",               VK_HOME,            -1,     0,                   0                      },
};
// clang-format on
