// A window's menu on the character grid: its items' state (platform/common/menu_state.h), no bar to
// show it on.
#include "platform/grid/grid_backend.h"

// Runs before WM_CREATE is sent, so the window procedure can already reach its menu through
// GetMenu while it handles that message.
void BuildMenu(Window* window, const MenuTemplate* menu) {
    window->hasMenu = true;
    BuildMenuState(&window->menu.state, menu);
}

// The pointer leads into the window's own record; a destroyed window gives null.
Menu* GetMenu(Window* window) {
    if (GridCallFails("GetMenu")) return nullptr;
    window = LiveOfKind(window, WindowKind::TopLevel);
    return window != nullptr && window->hasMenu ? &window->menu : nullptr;
}

// A null menu gives -1 like a failing call, so GetMenu's result can be passed on unchecked.
int CheckMenuItem(Menu* menu, int commandId, uint32_t check) {
    if (GridCallFails("CheckMenuItem")) return -1;
    return menu != nullptr ? CheckMenuStateItem(&menu->state, commandId, check) : -1;
}

bool CheckMenuRadioItem(Menu* menu, int first, int last, int check, uint32_t) {
    if (GridCallFails("CheckMenuRadioItem")) return false;
    return menu != nullptr && CheckMenuStateRadio(&menu->state, first, last, check);
}

int EnableMenuItem(Menu* menu, int commandId, uint32_t enable) {
    if (GridCallFails("EnableMenuItem")) return -1;
    return menu != nullptr ? EnableMenuStateItem(&menu->state, commandId, enable) : -1;
}
