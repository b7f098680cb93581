// The main window's menu bar, built from the menu template, mirroring its items' state
// (platform/common/menu_state.h).
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/qt_backend.h"

namespace {

// Win32 draws a check mark only on a checked item, so an item is checkable only while checked.
void ShowCheck(QAction* action, bool checked) {
    action->setCheckable(checked);
    action->setChecked(checked);
}

// Every action shows its item's check and gray as the menu's state holds them.
void MirrorChecks(Menu* menu) {
    for (size_t i = 0; i < menu->state.items.size() && i < menu->actions.size(); ++i)
        if ((menu->state.items[i].flags & MF_SEPARATOR) == 0) {
            ShowCheck(menu->actions[i], (menu->state.items[i].flags & MF_CHECKED) != 0);
            menu->actions[i]->setEnabled((menu->state.items[i].flags & MF_GRAYED) == 0);
        }
}

// Qt's menu bar takes the keyboard when Esc closes one of its menus or Alt is pressed alone, and
// the style draws no sign of it: the next Page Down would do nothing and Enter would open the menu
// again. So the keyboard goes back to the page whenever the bar holds it with no menu open.
void GiveKeyboardToPage(Window* window, const QMenuBar* bar) {
    if (!window->alive || window->canvas == nullptr) return;
    if (bar->hasFocus() && QApplication::activePopupWidget() == nullptr)
        window->canvas->setFocus(Qt::OtherFocusReason);
}

class PageMenuBar : public QMenuBar {
  public:
    PageMenuBar(Window* window, QWidget* parent) : QMenuBar(parent), window_(window) {}

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QMenuBar::focusInEvent(event);
        if (event->reason() == Qt::MenuBarFocusReason) GiveKeyboardToPage(window_, this);
    }

  private:
    Window* window_;
};

class PageMenu : public QMenu {
  public:
    PageMenu(Window* window, const QString& title, QMenuBar* bar)
        : QMenu(title, bar), window_(window), bar_(bar) {}

  protected:
    // A menu opened by Alt with its letter leaves the bar with the keyboard already; Esc closes the
    // menu without a new focus change.
    void keyPressEvent(QKeyEvent* event) override {
        QMenu::keyPressEvent(event);
        GiveKeyboardToPage(window_, bar_);
    }

  private:
    Window* window_;
    QMenuBar* bar_;
};

// The text after a tab is shown right-aligned as the shortcut text; no Qt shortcut is made, so the
// keys stay with the accelerator table. Choosing an item queues its command for the window.
void AddItem(Window* window, QMenu* qmenu, const MenuItemTemplate& item, QActionGroup* radioGroup) {
    QAction* action = qmenu->addAction(QString::fromUtf8(item.text));
    action->setEnabled((item.flags & MF_GRAYED) == 0);
    // Qt draws a bullet for the checked action of an exclusive group.
    if (radioGroup != nullptr) radioGroup->addAction(action);
    window->menu.actions.push_back(action);
    const int commandId = item.commandId;
    QObject::connect(action, &QAction::triggered, action, [window, commandId]() {
        // Qt has just toggled a checkable item; only the menu's state says what is checked.
        MirrorChecks(&window->menu);
        if (window->alive) PostToQueue(window, WM_COMMAND, static_cast<uint32_t>(commandId & 0xFFFF), 0);
    });
}

// In the order of BuildMenuState, so that the actions line up with the state's items. A run of
// neighbouring radio items is one group.
void AddItems(Window* window, QMenuBar* bar, QMenu* qmenu, const MenuItemTemplate* items, size_t count) {
    QActionGroup* radioGroup = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const MenuItemTemplate& item = items[i];
        if ((item.flags & MFT_RADIOCHECK) == 0) radioGroup = nullptr;
        if ((item.flags & MF_POPUP) != 0) {
            auto* submenu = new PageMenu(window, QString::fromUtf8(item.text), bar);
            qmenu->addMenu(submenu);
            AddItems(window, bar, submenu, item.items, item.itemCount);
        } else if (IsSeparatorItem(item)) {
            window->menu.actions.push_back(qmenu->addSeparator());
        } else {
            if ((item.flags & MFT_RADIOCHECK) != 0 && radioGroup == nullptr) {
                radioGroup = new QActionGroup(qmenu);
                radioGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            AddItem(window, qmenu, item, radioGroup);
        }
    }
}

} // namespace

void BuildMenu(Window* window, const MenuTemplate* menu) {
    auto* bar = new PageMenuBar(window, window->frame);
    bar->setNativeMenuBar(false);
    window->menu.bar = bar;
    BuildMenuState(&window->menu.state, menu);
    window->menu.actions.clear();
    for (size_t p = 0; p < menu->popupCount; ++p) {
        const MenuPopupTemplate& popup = menu->popups[p];
        auto* qmenu = new PageMenu(window, QString::fromUtf8(popup.text), bar);
        bar->addMenu(qmenu);
        AddItems(window, bar, qmenu, popup.items, popup.itemCount);
    }
    MirrorChecks(&window->menu);
    window->frame->setMenuBar(bar);
    window->hasMenu = true;
}

Menu* GetMenu(Window* window) {
    if (!IsMainWindow(window) || !window->hasMenu) return nullptr;
    return &window->menu;
}

int CheckMenuItem(Menu* menu, int commandId, uint32_t check) {
    if (menu == nullptr) return -1;
    const int previous = CheckMenuStateItem(&menu->state, commandId, check);
    MirrorChecks(menu);
    return previous;
}

bool CheckMenuRadioItem(Menu* menu, int first, int last, int check, uint32_t) {
    if (menu == nullptr || !CheckMenuStateRadio(&menu->state, first, last, check)) return false;
    MirrorChecks(menu);
    return true;
}

int EnableMenuItem(Menu* menu, int commandId, uint32_t enable) {
    if (menu == nullptr) return -1;
    const int previous = EnableMenuStateItem(&menu->state, commandId, enable);
    MirrorChecks(menu);
    return previous;
}
