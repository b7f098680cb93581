// A window's menu on the character grid: its items' ids and flags, no bar to show them on.
#include "platform/grid/grid_backend.h"

void BuildMenu(Window* window, const MenuTemplate* menu) {
    window->hasMenu = true;
    for (size_t p = 0; p < menu->popupCount; ++p)
        for (size_t i = 0; i < menu->popups[p].itemCount; ++i)
            window->menu.items.push_back(
                {menu->popups[p].items[i].commandId, menu->popups[p].items[i].flags});
}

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
    const int previous = static_cast<int>(item->flags & MF_CHECKED);
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}
