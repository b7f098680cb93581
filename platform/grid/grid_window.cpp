// The window class, top-level windows and the operations on windows, on the character grid.
#include <algorithm>
#include <cstring>

#include "platform/grid/grid_backend.h"

namespace {

constexpr int32_t kDefaultX = 100, kDefaultY = 100, kDefaultWidth = 800, kDefaultHeight = 600;

// erase gives the iterator after the removed entry, so the step by one is taken only for entries
// that stay. Messages queued with a null window stay too, as GetMessageA gives them a window only
// when it reads them.
void DropQueuedMessagesOf(Window* window) {
    auto& queue = Grid().queue;
    for (auto it = queue.begin(); it != queue.end();)
        it = it->message.window == window ? queue.erase(it) : it + 1;
}

// WM_DESTROY goes out while the window still counts as alive, so its procedure can use calls that
// go through Live. The queue is cleared last, which also drops what the procedure posted to this
// window meanwhile. The record stays in the list, marked dead.
void Destroy(Window* window) {
    if (window->kind == WindowKind::TopLevel) window->windowProc(window, WM_DESTROY, 0, 0);
    window->alive = false;
    window->invalid = false;
    window->eraseOnPaint = false;
    DropQueuedMessagesOf(window);
}

} // namespace

// ---- Records ----------------------------------------------------------------------------------

GridFaultCheck gridFaultCheck = nullptr;

GridPlatform& Grid() {
    static GridPlatform grid;
    return grid;
}

// Compares addresses only and reads nothing through the pointer, so a pointer that is no window of
// the grid can be asked about.
bool Owned(const Window* window) {
    if (window == nullptr) return false;
    for (auto& owned : Grid().windows)
        if (owned.get() == window) return true;
    return false;
}

// Owned has to come first: alive may be read only once the pointer is known to be in the list.
Window* Live(Window* window) {
    return Owned(window) && window->alive ? window : nullptr;
}

Window* LiveOfKind(Window* window, WindowKind kind) {
    window = Live(window);
    return window != nullptr && window->kind == kind ? window : nullptr;
}

Window* NewWindow(WindowKind kind) {
    Grid().windows.push_back(std::make_unique<Window>());
    Window* window = Grid().windows.back().get();
    window->kind = kind;
    return window;
}

intptr_t Deliver(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (window->kind) {
    case WindowKind::TopLevel: return window->windowProc(window, message, wParam, lParam);
    case WindowKind::Dialog: return SendToDialog(window, message, wParam, lParam);
    case WindowKind::Control: {
        if (message == EM_LIMITTEXT && window->control->controlClass == ControlClass::Edit) {
            // A wParam of 0 lifts the limit. A lower limit cuts the text at once: 5 on an
            // 8-character text leaves the first 5, and no EN_CHANGE is sent.
            window->textLimit = wParam == 0 ? SIZE_MAX : wParam;
            if (window->text.size() > window->textLimit) window->text.resize(window->textLimit);
        }
        intptr_t result = 0;
        if (IsListBox(window) && ListBoxMessage(&window->list, message, wParam, lParam, &result))
            return result;
        return 0;
    }
    }
    return 0;
}

// ---- Window class and window -------------------------------------------------------------

uint16_t RegisterClassExA(const WindowClass* windowClass) {
    if (GridCallFails("RegisterClassExA")) return 0;
    if (windowClass == nullptr || windowClass->className == nullptr || windowClass->windowProc == nullptr)
        return 0;
    auto& classes = Grid().classes;
    for (const auto& registered : classes)
        if (SameResourceName(registered.className.c_str(), windowClass->className)) return 0;
    RegisteredClass registered{*windowClass, windowClass->className, "", windowClass->menuName != nullptr};
    if (registered.hasMenuName) registered.menuName = windowClass->menuName;
    classes.push_back(registered);
    // The first class gets 0xC000, the second 0xC001; 0 is left to mean failure.
    return static_cast<uint16_t>(0xC000 + classes.size() - 1);
}

// A class that names a menu the module does not hold gives no window, as a window without its menu
// could not be used.
Window* CreateWindowExA(const char* className, const char* title, int32_t x, int32_t y, int32_t width,
                        int32_t height, InstanceHandle) {
    if (GridCallFails("CreateWindowExA")) return nullptr;
    if (className == nullptr) return nullptr;
    const RegisteredClass* found = nullptr;
    for (const auto& registered : Grid().classes)
        if (SameResourceName(registered.className.c_str(), className)) found = &registered;
    if (found == nullptr) return nullptr;

    // Looked up before the window is made, so a failure leaves no record in the list.
    const MenuTemplate* menu = nullptr;
    if (found->hasMenuName) {
        menu = FindMenuTemplate(found->windowClass.instance, found->menuName.c_str());
        if (menu == nullptr) return nullptr;
    }
    Window* window = NewWindow(WindowKind::TopLevel);
    window->windowProc = found->windowClass.windowProc;
    window->text = title != nullptr ? title : "";
    window->x = x == CW_USEDEFAULT ? kDefaultX : x;
    window->y = y == CW_USEDEFAULT ? kDefaultY : y;
    window->width = width == CW_USEDEFAULT ? kDefaultWidth : width;
    window->height = height == CW_USEDEFAULT ? kDefaultHeight : height;
    // The first paint erases, but GetMessageA and UpdateWindow hold it back until the window is
    // visible.
    window->invalid = true;
    window->eraseOnPaint = true;
    window->grid = std::make_unique<CharGrid>();
    window->pixels.assign(size_t(kGridPixelWidth) * kGridPixelHeight, kGridBackgroundPixel);
    if (menu != nullptr) BuildMenu(window, menu);
    Grid().mainWindow = window;
    // Sent once the fields above are set, as the procedure may already use the window. An answer
    // of -1 refuses it, and Destroy then sends WM_DESTROY before the caller gets null.
    if (window->windowProc(window, WM_CREATE, 0, 0) == -1) {
        Destroy(window);
        return nullptr;
    }
    return window;
}

void ShowWindow(Window* window, int showCommand) {
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return;
    // No paint is sent here: one still pending becomes due once the window is visible, and hiding
    // keeps it pending.
    window->visible = showCommand != 0;
    window->showCommand = showCommand;
}

bool UpdateWindow(Window* window) {
    if (GridCallFails("UpdateWindow")) return false;
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return false;
    // Goes straight to the procedure, ahead of queued messages. The procedure has to clear
    // invalid, through BeginPaint or DefWindowProcA, or GetMessageA hands out the paint again.
    if (window->visible && window->invalid) window->windowProc(window, WM_PAINT, 0, 0);
    return true;
}

// A new size repaints the whole client area with erasing, as a class that redraws on resizing does.
bool MoveWindow(Window* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    if (GridCallFails("MoveWindow")) return false;
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return false;
    // Compared before the fields are overwritten below. A mere change of x and y invalidates
    // nothing.
    const bool resized = width != window->width || height != window->height;
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    if (repaint && resized) {
        window->invalid = true;
        window->eraseOnPaint = true;
    }
    return true;
}

bool SetWindowTextA(Window* window, const char* text) {
    if (GridCallFails("SetWindowTextA")) return false;
    window = Live(window);
    if (window == nullptr) return false;
    window->text = text != nullptr ? text : "";
    if (window->kind == WindowKind::Control && window->control->controlClass == ControlClass::Edit) {
        // Cut before the notification, so a handler of EN_CHANGE reads the text as it was kept.
        if (window->text.size() > window->textLimit) window->text.resize(window->textLimit);
        Notify(window, EN_CHANGE);
    }
    return true;
}

int GetWindowTextA(Window* window, char* text, int maxCount) {
    if (GridCallFails("GetWindowTextA")) return 0;
    window = Live(window);
    if (window == nullptr || text == nullptr || maxCount <= 0) return 0;
    // One place is kept for the closing zero: with maxCount 5, "status" gives "stat" and 4.
    const size_t count = std::min(window->text.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(text, window->text.data(), count);
    text[count] = '\0';
    return static_cast<int>(count);
}

bool InvalidateRect(Window* window, bool erase) {
    if (GridCallFails("InvalidateRect")) return false;
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return false;
    window->invalid = true;
    // A request to erase lasts until the next paint; a later call without erase does not take it
    // back.
    window->eraseOnPaint = window->eraseOnPaint || erase;
    return true;
}

intptr_t SendMessageA(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    window = Live(window);
    if (window == nullptr) return 0;
    return Deliver(window, message, wParam, lParam);
}

intptr_t SendDlgItemMessageA(Window* dialog, int controlId, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    Window* control = ControlOf(dialog, controlId);
    return control != nullptr ? SendMessageA(control, message, wParam, lParam) : 0;
}

// WM_CLOSE re-enters a top-level window's procedure with WM_DESTROY, through Destroy. WM_PAINT is
// marked as done without drawing, since GetMessageA would otherwise return it without end.
intptr_t DefWindowProcA(Window* window, uint32_t message, uintptr_t, intptr_t) {
    window = Live(window);
    if (window == nullptr) return 0;
    switch (message) {
    case WM_CLOSE: Destroy(window); return 0;
    case WM_PAINT:
        window->invalid = false;
        window->eraseOnPaint = false;
        return 0;
    default: return 0;
    }
}
