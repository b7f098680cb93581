// The main window's menu bar, built from the menu template, and its check marks.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/qt_backend.h"

namespace {

// Win32 draws a check mark only on a checked item, so an item is checkable only while checked.
void ShowCheck(QAction* action, bool checked) {
    action->setCheckable(checked);
    action->setChecked(checked);
}

Menu::Item* FindItem(Menu* menu, int commandId) {
    for (Menu::Item& item : menu->items)
        if (item.commandId == commandId) return &item;
    return nullptr;
}

} // namespace

// The text after a tab is shown right-aligned as the shortcut text; no Qt shortcut is made, so the
// keys stay with the accelerator table. Choosing an item queues its command for the window.
void BuildMenu(Window* window, const MenuTemplate* menu) {
    auto* bar = new QMenuBar(window->frame);
    bar->setNativeMenuBar(false);
    window->menu.bar = bar;
    window->menu.items.clear();
    for (size_t p = 0; p < menu->popupCount; ++p) {
        const MenuPopupTemplate& popup = menu->popups[p];
        QMenu* qmenu = bar->addMenu(QString::fromUtf8(popup.text));
        for (size_t i = 0; i < popup.itemCount; ++i) {
            const MenuItemTemplate& item = popup.items[i];
            if ((item.flags & MF_SEPARATOR) != 0 || item.text == nullptr) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(QString::fromUtf8(item.text));
            action->setEnabled((item.flags & MF_GRAYED) == 0);
            const bool checked = (item.flags & MF_CHECKED) != 0;
            ShowCheck(action, checked);
            window->menu.items.push_back(Menu::Item{item.commandId, action, checked});
            const int commandId = item.commandId;
            QObject::connect(action, &QAction::triggered, action, [window, commandId, action]() {
                // Qt has just toggled a checkable item; only CheckMenuItem changes a check mark.
                if (Menu::Item* entry = FindItem(&window->menu, commandId)) ShowCheck(action, entry->checked);
                if (window->alive)
                    PostToQueue(window, WM_COMMAND, static_cast<uint32_t>(commandId & 0xFFFF), 0);
            });
        }
    }
    window->frame->setMenuBar(bar);
    window->hasMenu = true;
}

Menu* GetMenu(Window* window) {
    if (!IsMainWindow(window) || !window->hasMenu) return nullptr;
    return &window->menu;
}

int CheckMenuItem(Menu* menu, int commandId, uint32_t check) {
    if (menu == nullptr) return -1;
    Menu::Item* item = FindItem(menu, commandId);
    if (item == nullptr) return -1;
    const int previous = item->checked ? static_cast<int>(MF_CHECKED) : static_cast<int>(MF_UNCHECKED);
    item->checked = (check & MF_CHECKED) != 0;
    ShowCheck(item->action, item->checked);
    return previous;
}
