// The check and radio state of a window's menu items, kept once for both backends: a backend
// builds it from the menu template, changes it only through the two rules below, and mirrors it
// (the grid has nothing to mirror; Qt's actions show each item's check as the state holds it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/resource_types.h"

struct MenuItemState {
    int commandId = 0;  // 0 for a separator
    uint32_t flags = 0; // MF_GRAYED, MF_SEPARATOR, MF_CHECKED, MFT_RADIOCHECK
};

// Every item of the menu in menu order, a submenu's items in its place (the submenu itself is no
// item), separators included.
struct MenuState {
    std::vector<MenuItemState> items;
};

// The items of every popup of the template.
void BuildMenuState(MenuState* state, const MenuTemplate* menu);
// Whether the template's item is a separator: so flagged, or without text.
bool IsSeparatorItem(const MenuItemTemplate& item);

// The first item with this command id that can be checked, null for an id no item holds (a
// separator holds none).
MenuItemState* MenuItemOf(MenuState* state, int commandId);

// CheckMenuItem: the item's check set as `check` says (MF_CHECKED or MF_UNCHECKED). Gives the
// previous one, -1 when the menu has no such item.
int CheckMenuStateItem(MenuState* state, int commandId, uint32_t check);

// CheckMenuRadioItem: among the items from the first with id `first` to the last with id `last`,
// in menu order, separators passed over, `check` is checked and made a radio item, the others
// unchecked. False, with nothing changed, when either id is no item or `last` comes before `first`.
bool CheckMenuStateRadio(MenuState* state, int first, int last, int check);

// EnableMenuItem: the item grayed (MF_GRAYED in `enable`) or not. Gives the previous MF_GRAYED bit,
// -1 when the menu has no such item.
int EnableMenuStateItem(MenuState* state, int commandId, uint32_t enable);
