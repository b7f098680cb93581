// The test and benchmark view of the desktop window.
#include "platform/qt/testing/qt_test_hooks.h"

#include "platform/qt/qt_backend.h"

// Gives tests a main window's Qt parts and installs the callbacks they observe it by. The
// accessors answer null, an empty image or zero when there is nothing to give, while the setters
// replace handlers held in variables shared with the backend. QtResetPlatform clears both sides
// between runs.
QMainWindow* QtFrameOf(Window* window) {
    return IsMainWindow(window) ? window->frame : nullptr;
}

QWidget* QtCanvasOf(Window* window) {
    return IsMainWindow(window) ? window->canvas : nullptr;
}

QAction* QtMenuActionOf(Window* window, int commandId) {
    if (!IsMainWindow(window)) return nullptr;
    const MenuState& state = window->menu.state;
    // The item's index picks its action, so items and actions must stay in the same order.
    // Separators are skipped because their id, 0 in the menu templates, names no command.
    for (size_t i = 0; i < state.items.size(); ++i)
        if ((state.items[i].flags & MF_SEPARATOR) == 0 && state.items[i].commandId == commandId)
            return window->menu.actions[i];
    return nullptr;
}

QScrollBar* QtScrollBarOf(Window* window) {
    return IsMainWindow(window) ? window->scrollBar : nullptr;
}

const QImage& QtContentOf(Window* window) {
    // Static, so the reference returned for no content outlives the call.
    static const QImage none;
    // Only null is caught before kind is read: the window must still exist.
    return window != nullptr && window->kind == WindowKind::Main ? window->content : none;
}

int QtPaintCount(Window* window) {
    return window != nullptr ? window->paints : 0;
}

void QtSetIdleHandler(std::function<bool()> handler) {
    idleHandler = std::move(handler);
}

void QtSetPaintObserver(std::function<void(Window*)> observer) {
    paintObserver = std::move(observer);
}

void QtSetDrawObserver(std::function<void(const QtDrawing&)> observer) {
    drawObserver = std::move(observer);
}

void QtSetBeepObserver(std::function<void()> observer) {
    beepObserver = std::move(observer);
}

const QFont& QtFixedFont() {
    return FaceFont(FixedFace());
}

void QtResetPlatform() {
    ResetWindowsAndClasses();
    ResetMessageQueue();
    ResetDrops();
    // Handlers outlive the windows, so one left set would carry over into the next run.
    idleHandler = nullptr;
    paintObserver = nullptr;
    drawObserver = nullptr;
    beepObserver = nullptr;
}
