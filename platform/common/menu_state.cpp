// The check and radio state of a window's menu items, and the rules of CheckMenuItem and
// CheckMenuRadioItem.
#include "platform/common/menu_state.h"

#include "platform/platform.h"

namespace {

// Walks depth first, so a menu of A, a submenu with B and C, then D is stored as A, B, C, D. The
// nesting is lost, and a radio range can run across a submenu's border.
void AddItems(MenuState* state, const MenuItemTemplate* items, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const MenuItemTemplate& item = items[i];
        // The popup test comes first, so a submenu entry without text is still descended into and
        // not taken for a separator.
        if ((item.flags & MF_POPUP) != 0)
            AddItems(state, item.items, item.itemCount);
        else if (IsSeparatorItem(item))
            state->items.push_back({0, MF_SEPARATOR});
        else
            state->items.push_back({item.commandId, item.flags});
    }
}

// Separators are stored with command id 0; without this test a search for id 0 would find one.
bool Checkable(const MenuItemState& item) {
    return (item.flags & MF_SEPARATOR) == 0;
}

} // namespace

bool IsSeparatorItem(const MenuItemTemplate& item) {
    return (item.flags & MF_SEPARATOR) != 0 || item.text == nullptr;
}

void BuildMenuState(MenuState* state, const MenuTemplate* menu) {
    // Refilling the list invalidates every pointer MenuItemOf gave out before.
    state->items.clear();
    for (size_t p = 0; p < menu->popupCount; ++p)
        AddItems(state, menu->popups[p].items, menu->popups[p].itemCount);
}

MenuItemState* MenuItemOf(MenuState* state, int commandId) {
    for (MenuItemState& item : state->items)
        if (Checkable(item) && item.commandId == commandId) return &item;
    return nullptr;
}

int CheckMenuStateItem(MenuState* state, int commandId, uint32_t check) {
    MenuItemState* item = state != nullptr ? MenuItemOf(state, commandId) : nullptr;
    if (item == nullptr) return -1;
    const int previous = static_cast<int>(item->flags & MF_CHECKED);
    // Only the MF_CHECKED bit is taken from `check`. MFT_RADIOCHECK stays, so an item once made a
    // radio item remains one.
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

int EnableMenuStateItem(MenuState* state, int commandId, uint32_t enable) {
    MenuItemState* item = state != nullptr ? MenuItemOf(state, commandId) : nullptr;
    if (item == nullptr) return -1;
    const int previous = static_cast<int>(item->flags & MF_GRAYED);
    item->flags = (item->flags & ~MF_GRAYED) | (enable & MF_GRAYED);
    return previous;
}

bool CheckMenuStateRadio(MenuState* state, int first, int last, int check) {
    if (state == nullptr) return false;
    const size_t none = state->items.size();
    size_t from = none;
    size_t to = none;
    for (size_t i = 0; i < state->items.size(); ++i) {
        if (!Checkable(state->items[i])) continue;
        // With repeated ids the range is the widest: for ids 1, 2, 1, 2 and a range of 1 to 2 it
        // covers all four items.
        if (state->items[i].commandId == first && from == none) from = i;
        if (state->items[i].commandId == last) to = i;
    }
    // Both ends are settled before any flag changes, so a refused call leaves the checks alone.
    if (from == none || to == none || from > to) return false;
    for (size_t i = from; i <= to; ++i) {
        MenuItemState& item = state->items[i];
        if (!Checkable(item)) continue;
        item.flags &= ~MF_CHECKED;
        // When `check` is not in the range, every item there ends unchecked and the call still
        // gives true.
        if (item.commandId == check) item.flags |= MF_CHECKED | MFT_RADIOCHECK;
    }
    return true;
}
