// A menu of radio and check items and a run of CheckMenuItem and CheckMenuRadioItem calls over it,
// and one of EnableMenuItem calls, one table each for both backends: the grid's tests read each item's check
// from the grid, the window's tests from the Qt action that shows it.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/resource_types.h"

// clang-format off
// Two radio items, a separator, a third radio item; then a submenu with a fourth, and a plain item.
constexpr MenuItemTemplate kMenuCaseSubItems[] = {
    { "Four",   4, MFT_RADIOCHECK },
};
constexpr MenuItemTemplate kMenuCaseItems[] = {
    { "One",    1, MFT_RADIOCHECK | MF_CHECKED },
    { "Two",    2, MFT_RADIOCHECK              },
    { "",       0, MF_SEPARATOR                },
    { "Three",  3, MFT_RADIOCHECK              },
    { "Sub",    0, MF_POPUP, kMenuCaseSubItems, 1 },
    { "Five",   5, 0                           },
};
constexpr MenuPopupTemplate kMenuCasePopups[] = {
    { "&Items", kMenuCaseItems, sizeof kMenuCaseItems / sizeof kMenuCaseItems[0] },
};
constexpr MenuTemplate kMenuCaseMenus[] = {
    { "MenuCases", kMenuCasePopups, 1 },
};
// clang-format on

constexpr int kMenuCaseIds[] = {1, 2, 3, 4, 5};

struct MenuCase {
    const char* what;
    bool radio; // CheckMenuRadioItem(first, last, id); otherwise CheckMenuItem(id, check)
    int first, last, id;
    uint32_t check;  // CheckMenuItem's MF_CHECKED or MF_UNCHECKED
    int result;      // the call's result: CheckMenuItem's previous check or -1, CheckMenuRadioItem's 0 or 1
    uint8_t checked; // the items checked afterwards, bit k for the id k + 1
};

// Each case starts where the one before it left the menu.
// clang-format off
constexpr MenuCase kMenuCases[] = {
    // what                                   radio  first last  id  check        result         checked
    { "the template's check",                 false, 0,    0,    1,  MF_CHECKED,  int(MF_CHECKED),   0b00001 },
    { "Three across the separator",           true,  1,    3,    3,  0,           1,                 0b00100 },
    { "Two, Four left alone",                 true,  1,    3,    2,  0,           1,                 0b00010 },
    { "into the submenu",                     true,  2,    4,    4,  0,           1,                 0b01000 },
    { "a check outside the range",            true,  1,    2,    5,  0,           1,                 0b01000 },
    { "last before first",                    true,  3,    1,    1,  0,           0,                 0b01000 },
    { "no such first item",                   true,  9,    3,    3,  0,           0,                 0b01000 },
    { "the separator's id is no item",        true,  0,    3,    3,  0,           0,                 0b01000 },
    { "a plain item checked",                 false, 0,    0,    5,  MF_CHECKED,  int(MF_UNCHECKED), 0b11000 },
    { "checked again",                        false, 0,    0,    5,  MF_CHECKED,  int(MF_CHECKED),   0b11000 },
    { "Four unchecked",                       false, 0,    0,    4,  MF_UNCHECKED, int(MF_CHECKED),  0b10000 },
    { "no such item",                         false, 0,    0,    9,  MF_CHECKED,  -1,                0b10000 },
    { "the separator's id",                   false, 0,    0,    0,  MF_CHECKED,  -1,                0b10000 },
    { "One of the whole range",               true,  1,    5,    1,  0,           1,                 0b00001 },
};
// clang-format on

// The case's call on the window's menu.
inline int RunMenuCase(Window* window, const MenuCase& c) {
    Menu* menu = GetMenu(window);
    if (c.radio) return CheckMenuRadioItem(menu, c.first, c.last, c.id, MF_BYCOMMAND) ? 1 : 0;
    return CheckMenuItem(menu, c.id, c.check);
}

// EnableMenuItem over the same menu, each case from where the one before it left it; no item is
// grayed by the template.
struct MenuGrayCase {
    const char* what;
    int id;
    uint32_t enable; // MF_GRAYED or MF_ENABLED
    int result;      // the previous state, -1 for no such item
    uint8_t grayed;  // the items grayed afterwards, bit k for the id k + 1
};

// clang-format off
constexpr MenuGrayCase kMenuGrayCases[] = {
    // what                        id  enable      result           grayed
    { "Two grayed",                2,  MF_GRAYED,  int(MF_ENABLED), 0b00010 },
    { "Four, in the submenu",      4,  MF_GRAYED,  int(MF_ENABLED), 0b01010 },
    { "Two grayed again",          2,  MF_GRAYED,  int(MF_GRAYED),  0b01010 },
    { "Two choosable again",       2,  MF_ENABLED, int(MF_GRAYED),  0b01000 },
    { "a checked item grayed",     1,  MF_GRAYED,  int(MF_ENABLED), 0b01001 },
    { "no such item",              9,  MF_GRAYED,  -1,              0b01001 },
    { "the separator's id",        0,  MF_GRAYED,  -1,              0b01001 },
};
// clang-format on
