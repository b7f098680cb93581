// A window's menu on the character grid: its items' ids and flags, no bar to show them on.
#include "platform/grid/grid_backend.h"

namespace {

// A submenu's items follow in its place, so items stay in menu order.
void AddItems(Menu* menu, const MenuItemTemplate* items, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // The popup entry itself is not stored, only what it holds: A, a popup of B and C, then D
        // become A, B, C, D.
        if ((items[i].flags & MF_POPUP) != 0)
            AddItems(menu, items[i].items, items[i].itemCount);
        else
            menu->items.push_back({items[i].commandId, items[i].flags});
    }
}

} // namespace

// Appends to the window's one flat list without clearing it, so it is meant to run once per
// window.
void BuildMenu(Window* window, const MenuTemplate* menu) {
    window->hasMenu = true;
    for (size_t p = 0; p < menu->popupCount; ++p)
        AddItems(&window->menu, menu->popups[p].items, menu->popups[p].itemCount);
}

// The pointer leads into menu->items and must not be kept across a change to that list. Separators
// are passed over, so their id cannot be taken for a command.
Menu::Item* MenuItemOf(Menu* menu, int commandId) {
    for (auto& item : menu->items)
        if (item.commandId == commandId && (item.flags & MF_SEPARATOR) == 0) return &item;
    return nullptr;
}

Menu* GetMenu(Window* window) {
    if (GridCallFails("GetMenu")) return nullptr;
    window = LiveOfKind(window, WindowKind::TopLevel);
    return window != nullptr && window->hasMenu ? &window->menu : nullptr;
}

int CheckMenuItem(Menu* menu, int commandId, uint32_t check) {
    if (GridCallFails("CheckMenuItem")) return -1;
    if (menu == nullptr) return -1;
    Menu::Item* item = MenuItemOf(menu, commandId);
    if (item == nullptr) return -1;
    // Gives 0 for an item that was unchecked and MF_CHECKED for one that was checked, which keeps
    // both apart from the -1 of a failure.
    const int previous = static_cast<int>(item->flags & MF_CHECKED);
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

bool CheckMenuRadioItem(Menu* menu, int first, int last, int check, uint32_t) {
    if (GridCallFails("CheckMenuRadioItem")) return false;
    if (menu == nullptr) return false;
    // The item count serves as "not found", since no index can equal it.
    const size_t none = menu->items.size();
    size_t from = none;
    size_t to = none;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if ((menu->items[i].flags & MF_SEPARATOR) != 0) continue;
        // `from` keeps the first match and `to` the last one, so duplicate ids give the widest
        // range.
        if (menu->items[i].commandId == first && from == none) from = i;
        if (menu->items[i].commandId == last) to = i;
    }
    if (from == none || to == none || from > to) return false;
    // The range runs over positions, not id values: for items 5, 9, 7 with first 5 and last 7,
    // item 9 is cleared too. If `check` is not among them, all end up unchecked and the call still
    // succeeds.
    for (size_t i = from; i <= to; ++i) {
        Menu::Item& item = menu->items[i];
        if ((item.flags & MF_SEPARATOR) != 0) continue;
        item.flags &= ~MF_CHECKED;
        if (item.commandId == check) item.flags |= MF_CHECKED | MFT_RADIOCHECK;
    }
    return true;
}
