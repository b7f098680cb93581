// Windows, the message queue, menus, accelerators, dialogs and message boxes on the character grid,
// with the hooks through which the tests see and drive them.
#include "platform/grid/grid_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "app/app_state.h"
#include "platform/resource_types.h"

struct Menu {
    struct Item {
        int commandId;
        uint32_t flags;
    };
    std::vector<Item> items;
};

struct AcceleratorTable {
    const AcceleratorTemplate* source;
};

enum class WindowKind { TopLevel, Dialog, Control };

struct Window {
    WindowKind kind = WindowKind::TopLevel;
    bool alive = true;
    std::string text;

    // A top-level window.
    WindowProc windowProc = nullptr;
    bool visible = false;
    int showCommand = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool invalid = false;
    bool eraseOnPaint = false;
    int paints = 0;
    int erasingPaints = 0;
    bool hasMenu = false;
    Menu menu;
    std::unique_ptr<CharGrid> grid;
    DeviceContext paintDC;
    DeviceContext windowDC;

    // A dialog.
    DialogProc dialogProc = nullptr;
    std::string templateName;
    std::vector<Window*> controls;
    Window* owner = nullptr;
    bool ended = false;
    intptr_t endValue = 0;
    int focusId = 0;

    // A dialog control.
    Window* parent = nullptr;
    const DialogControlTemplate* control = nullptr;
    int group = 0;
    bool checked = false;
    size_t textLimit = SIZE_MAX; // an edit field's, set by EM_LIMITTEXT
};

namespace {

struct RegisteredClass {
    WindowClass windowClass;
    std::string className;
    std::string menuName;
    bool hasMenuName = false;
};

struct QueuedMessage {
    Message message;
    int character = -1; // a key-down's typed character, for TranslateMessage
};

struct FailurePlan {
    std::string operation;
    int after;
    int count;
};

struct GridPlatform {
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<RegisteredClass> classes;
    std::deque<std::unique_ptr<AcceleratorTable>> tables;
    std::deque<QueuedMessage> queue;
    bool quitPending = false;
    int quitCode = 0;
    int lastQuitCode = 0;
    Window* mainWindow = nullptr;
    QueuedMessage lastRead;
    std::vector<GridMessageBox> messageBoxes;
    bool hasOpenFileAnswer = false;
    std::string openFileAnswer;
    std::vector<GridOpenFileCall> openFileCalls;
    uint32_t openFileError = 0;
    DialogScript dialogScript;
    std::vector<GridDialogRecord> dialogRecords;
    std::function<void(Window*)> paintHook;
};

GridPlatform& Grid() {
    static GridPlatform grid;
    return grid;
}

// Kept apart from the rest so that a call that fails nothing costs one test of an integer: the
// command line draws millions of text runs through this platform.
std::vector<FailurePlan> failurePlans;
size_t plannedOperations = 0;

constexpr int32_t kDefaultX = 100, kDefaultY = 100, kDefaultWidth = 800, kDefaultHeight = 600;
constexpr uint32_t kButtonTypeMask = 0x000F;
constexpr int kMessageBoxOk = 1;
// The dialog manager's own command ids for the OK and Cancel buttons, Enter and Esc.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
// A loop that reads this many messages without running dry is a window procedure that never
// validates its paint; stopping beats hanging the test run.
constexpr long kPumpLimit = 10000000;

bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'a' && ca <= 'z') ca -= 'a' - 'A';
        if (cb >= 'a' && cb <= 'z') cb -= 'a' - 'A';
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// A destroyed top-level window stays in memory until the next reset, a dialog until it ends, so a
// handle is usable only when it is still one of ours and its window has not been destroyed.
Window* Live(Window* window) {
    if (window == nullptr) return nullptr;
    for (auto& owned : Grid().windows)
        if (owned.get() == window) return window->alive ? window : nullptr;
    return nullptr;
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

void DropQueuedMessagesOf(Window* window) {
    auto& queue = Grid().queue;
    for (auto it = queue.begin(); it != queue.end();)
        it = it->message.window == window ? queue.erase(it) : it + 1;
}

// ---- Dialog routing ----------------------------------------------------------------------

Window* ControlOf(Window* dialog, int controlId) {
    dialog = LiveOfKind(dialog, WindowKind::Dialog);
    if (dialog == nullptr) return nullptr;
    for (Window* control : dialog->controls)
        if (control->control->id == controlId) return control;
    return nullptr;
}

uint32_t ButtonType(const Window* control) {
    return control->control->style & kButtonTypeMask;
}

bool IsPushButton(const Window* control) {
    return control->control->controlClass == ControlClass::Button &&
           (ButtonType(control) == BS_PUSHBUTTON || ButtonType(control) == BS_DEFPUSHBUTTON);
}

bool IsAutoRadio(const Window* control) {
    return control->control->controlClass == ControlClass::Button &&
           ButtonType(control) == BS_AUTORADIOBUTTON;
}

intptr_t SendToDialog(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const intptr_t handled = dialog->dialogProc(dialog, message, wParam, lParam);
    // The dialog manager's default for the close box: the Cancel command.
    if (handled == 0 && message == WM_CLOSE && !dialog->ended) {
        Window* cancel = ControlOf(dialog, kIdCancel);
        return dialog->dialogProc(dialog, WM_COMMAND, kIdCancel, reinterpret_cast<intptr_t>(cancel));
    }
    return handled;
}

void Notify(Window* control, uint32_t code) {
    Window* dialog = control->parent;
    if (dialog->ended) return;
    const uintptr_t wParam = (static_cast<uintptr_t>(code) << 16) | (control->control->id & 0xFFFF);
    SendToDialog(dialog, WM_COMMAND, wParam, reinterpret_cast<intptr_t>(control));
}

void SendButtonCommand(Window* dialog, int commandId) {
    if (dialog->ended) return;
    Window* button = ControlOf(dialog, commandId);
    SendToDialog(dialog, WM_COMMAND, static_cast<uintptr_t>(commandId & 0xFFFF) | (BN_CLICKED << 16),
                 reinterpret_cast<intptr_t>(button));
}

Window* OpenDialog(Window* dialog) {
    dialog = LiveOfKind(dialog, WindowKind::Dialog);
    return dialog != nullptr && !dialog->ended ? dialog : nullptr;
}

intptr_t Deliver(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (window->kind) {
    case WindowKind::TopLevel: return window->windowProc(window, message, wParam, lParam);
    case WindowKind::Dialog: return SendToDialog(window, message, wParam, lParam);
    case WindowKind::Control:
        if (message == EM_LIMITTEXT && window->control->controlClass == ControlClass::Edit) {
            window->textLimit = wParam == 0 ? SIZE_MAX : wParam;
            if (window->text.size() > window->textLimit) window->text.resize(window->textLimit);
        }
        return 0;
    }
    return 0;
}

void Destroy(Window* window) {
    if (window->kind == WindowKind::TopLevel) window->windowProc(window, WM_DESTROY, 0, 0);
    window->alive = false;
    window->invalid = false;
    window->eraseOnPaint = false;
    DropQueuedMessagesOf(window);
}

} // namespace

// ---- Failures on purpose -----------------------------------------------------------------

void FailCalls(const char* operation, int count, int after) {
    for (auto it = failurePlans.begin(); it != failurePlans.end(); ++it)
        if (it->operation == operation) {
            failurePlans.erase(it);
            break;
        }
    if (count > 0) failurePlans.push_back({operation, after, count});
    plannedOperations = failurePlans.size();
}

bool GridCallFails(const char* operation) {
    if (plannedOperations == 0) return false;
    for (auto it = failurePlans.begin(); it != failurePlans.end(); ++it) {
        if (it->operation != operation) continue;
        if (it->after > 0) {
            --it->after;
            return false;
        }
        if (--it->count == 0) failurePlans.erase(it);
        plannedOperations = failurePlans.size();
        return true;
    }
    return false;
}

// ---- The whole platform ------------------------------------------------------------------

void ResetGridPlatform() {
    Grid() = GridPlatform{};
    failurePlans.clear();
    plannedOperations = 0;
    ResetAppState();
}

// ---- Window class and window -------------------------------------------------------------

uint16_t RegisterClassExA(const WindowClass* windowClass) {
    if (GridCallFails("RegisterClassExA")) return 0;
    if (windowClass == nullptr || windowClass->className == nullptr || windowClass->windowProc == nullptr)
        return 0;
    auto& classes = Grid().classes;
    for (const auto& registered : classes)
        if (SameName(registered.className.c_str(), windowClass->className)) return 0;
    RegisteredClass registered{*windowClass, windowClass->className, "", windowClass->menuName != nullptr};
    if (registered.hasMenuName) registered.menuName = windowClass->menuName;
    classes.push_back(registered);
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
        if (SameName(registered.className.c_str(), className)) found = &registered;
    if (found == nullptr) return nullptr;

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
    window->invalid = true;
    window->eraseOnPaint = true;
    window->grid = std::make_unique<CharGrid>();
    if (menu != nullptr) {
        window->hasMenu = true;
        for (size_t p = 0; p < menu->popupCount; ++p)
            for (size_t i = 0; i < menu->popups[p].itemCount; ++i)
                window->menu.items.push_back(
                    {menu->popups[p].items[i].commandId, menu->popups[p].items[i].flags});
    }
    Grid().mainWindow = window;
    if (window->windowProc(window, WM_CREATE, 0, 0) == -1) {
        Destroy(window);
        return nullptr;
    }
    return window;
}

void ShowWindow(Window* window, int showCommand) {
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return;
    window->visible = showCommand != 0;
    window->showCommand = showCommand;
}

bool UpdateWindow(Window* window) {
    if (GridCallFails("UpdateWindow")) return false;
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return false;
    if (window->visible && window->invalid) window->windowProc(window, WM_PAINT, 0, 0);
    return true;
}

// A new size repaints the whole client area with erasing, as a class that redraws on resizing does.
bool MoveWindow(Window* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    if (GridCallFails("MoveWindow")) return false;
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return false;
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
        if (window->text.size() > window->textLimit) window->text.resize(window->textLimit);
        Notify(window, EN_CHANGE);
    }
    return true;
}

int GetWindowTextA(Window* window, char* text, int maxCount) {
    if (GridCallFails("GetWindowTextA")) return 0;
    window = Live(window);
    if (window == nullptr || text == nullptr || maxCount <= 0) return 0;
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
    window->eraseOnPaint = window->eraseOnPaint || erase;
    return true;
}

intptr_t SendMessageA(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    window = Live(window);
    if (window == nullptr) return 0;
    return Deliver(window, message, wParam, lParam);
}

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

// ---- Message loop ------------------------------------------------------------------------

// Posted messages first, then the quit request, then paints: the order in which the desktop
// platform hands them out.
int GetMessageA(Message* message) {
    if (GridCallFails("GetMessageA")) return -1;
    if (message == nullptr) return -1;
    GridPlatform& grid = Grid();
    while (!grid.queue.empty()) {
        QueuedMessage next = grid.queue.front();
        grid.queue.pop_front();
        if (next.message.window == nullptr) next.message.window = grid.mainWindow;
        if (Live(next.message.window) == nullptr) continue;
        *message = next.message;
        grid.lastRead = next;
        return 1;
    }
    grid.lastRead = QueuedMessage{};
    if (grid.quitPending) {
        grid.quitPending = false;
        *message = Message{nullptr, WM_QUIT, static_cast<uintptr_t>(grid.quitCode), 0};
        return 0;
    }
    for (auto& window : grid.windows)
        if (window->alive && window->kind == WindowKind::TopLevel && window->visible && window->invalid) {
            *message = Message{window.get(), WM_PAINT, 0, 0};
            return 1;
        }
    return -1;
}

// The character comes next, before anything queued after the key.
void TranslateMessage(const Message* message) {
    GridPlatform& grid = Grid();
    if (message == nullptr || message->message != WM_KEYDOWN || grid.lastRead.character < 0) return;
    const Message& read = grid.lastRead.message;
    if (read.window != message->window || read.message != message->message ||
        read.wParam != message->wParam || read.lParam != message->lParam)
        return;
    grid.queue.push_front(
        {Message{message->window, WM_CHAR, static_cast<uintptr_t>(grid.lastRead.character), 1}, -1});
    grid.lastRead.character = -1;
}

intptr_t DispatchMessageA(const Message* message) {
    if (message == nullptr || message->message == WM_QUIT) return 0;
    Window* window = Live(message->window);
    if (window == nullptr) return 0;
    return Deliver(window, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    Grid().quitPending = true;
    Grid().quitCode = exitCode;
}

// ---- Resources: accelerators and menus ---------------------------------------------------

AcceleratorTable* LoadAcceleratorsA(InstanceHandle instance, const char* name) {
    if (GridCallFails("LoadAcceleratorsA")) return nullptr;
    const AcceleratorTemplate* source = FindAcceleratorTemplate(instance, name);
    if (source == nullptr) return nullptr;
    for (auto& table : Grid().tables)
        if (table->source == source) return table.get();
    Grid().tables.push_back(std::make_unique<AcceleratorTable>(AcceleratorTable{source}));
    return Grid().tables.back().get();
}

int TranslateAcceleratorA(Window* window, AcceleratorTable* table, const Message* message) {
    if (message == nullptr || table == nullptr || message->message != WM_CHAR) return 0;
    window = Live(window);
    if (window == nullptr) return 0;
    bool known = false;
    for (auto& owned : Grid().tables)
        known = known || owned.get() == table;
    if (!known) return 0;
    const AcceleratorTemplate* source = table->source;
    for (size_t i = 0; i < source->entryCount; ++i)
        if (source->entries[i].characterCode == message->wParam) {
            // The high word 1 marks a command that came from an accelerator.
            const uintptr_t wParam =
                static_cast<uintptr_t>(source->entries[i].commandId & 0xFFFF) | (1u << 16);
            SendMessageA(window, WM_COMMAND, wParam, 0);
            return 1;
        }
    return 0;
}

Menu* GetMenu(Window* window) {
    if (GridCallFails("GetMenu")) return nullptr;
    window = LiveOfKind(window, WindowKind::TopLevel);
    return window != nullptr && window->hasMenu ? &window->menu : nullptr;
}

int CheckMenuItem(Menu* menu, int commandId, uint32_t check) {
    if (GridCallFails("CheckMenuItem")) return -1;
    if (menu == nullptr) return -1;
    for (auto& item : menu->items)
        if (item.commandId == commandId && (item.flags & MF_SEPARATOR) == 0) {
            const int previous = static_cast<int>(item.flags & MF_CHECKED);
            item.flags = (item.flags & ~MF_CHECKED) | (check & MF_CHECKED);
            return previous;
        }
    return -1;
}

// ---- Painting ----------------------------------------------------------------------------

DeviceContext* GetDC(Window* window) {
    if (GridCallFails("GetDC")) return nullptr;
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return nullptr;
    window->windowDC = MakeGridDC(window->grid.get());
    return &window->windowDC;
}

void ReleaseDC(Window*, DeviceContext*) {}

// A paint that could not begin still counts as done, so that a failing BeginPaint does not bring
// the same paint back forever.
DeviceContext* BeginPaint(Window* window, PaintRecord* paint) {
    window = LiveOfKind(window, WindowKind::TopLevel);
    const bool fails = GridCallFails("BeginPaint");
    if (window == nullptr) return nullptr;
    const bool erase = window->eraseOnPaint;
    window->invalid = false;
    window->eraseOnPaint = false;
    if (fails || paint == nullptr) return nullptr;
    if (erase) window->grid->Erase();
    ++window->paints;
    if (erase) ++window->erasingPaints;
    window->paintDC = MakeGridDC(window->grid.get());
    paint->dc = &window->paintDC;
    paint->erase = erase;
    return &window->paintDC;
}

void EndPaint(Window* window, const PaintRecord*) {
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return;
    if (auto hook = Grid().paintHook) hook(window);
}

// ---- Dialogs and message boxes -----------------------------------------------------------

intptr_t DialogBoxParamA(InstanceHandle instance, const char* templateName, Window* owner,
                         DialogProc dialogProc, intptr_t initValue) {
    if (GridCallFails("DialogBoxParamA")) return -1;
    const DialogTemplate* source = FindDialogTemplate(instance, templateName);
    if (source == nullptr || dialogProc == nullptr) return -1;

    Window* dialog = NewWindow(WindowKind::Dialog);
    dialog->dialogProc = dialogProc;
    dialog->templateName = templateName;
    dialog->text = source->caption != nullptr ? source->caption : "";
    dialog->owner = owner;
    int group = 0;
    Window* firstTabStop = nullptr;
    for (size_t i = 0; i < source->controlCount; ++i) {
        Window* control = NewWindow(WindowKind::Control);
        control->parent = dialog;
        control->control = &source->controls[i];
        control->text = control->control->text != nullptr ? control->control->text : "";
        if (i > 0 && (control->control->style & WS_GROUP) != 0) ++group;
        control->group = group;
        if (firstTabStop == nullptr && (control->control->style & WS_TABSTOP) != 0) firstTabStop = control;
        dialog->controls.push_back(control);
    }

    GridDialogRecord record{templateName, dialog->text, owner, initValue, 0, false};
    // TRUE from WM_INITDIALOG gives the focus to the control offered with it, the first tab stop.
    if (dialogProc(dialog, WM_INITDIALOG, reinterpret_cast<uintptr_t>(firstTabStop), initValue) != 0 &&
        firstTabStop != nullptr)
        dialog->focusId = firstTabStop->control->id;

    DialogScript script = Grid().dialogScript;
    if (!dialog->ended && script) script(dialog);
    if (!dialog->ended) PressEscape(dialog);
    if (!dialog->ended) {
        record.forced = true;
        dialog->ended = true;
        dialog->endValue = 0;
    }
    record.result = dialog->endValue;
    // A dialog's windows go once it has ended, so that long runs of dialogs do not pile up.
    auto& windows = Grid().windows;
    std::erase_if(windows, [dialog](const std::unique_ptr<Window>& window) {
        return window.get() == dialog || window->parent == dialog;
    });
    Grid().dialogRecords.push_back(record);
    return record.result;
}

bool EndDialog(Window* dialog, intptr_t result) {
    if (GridCallFails("EndDialog")) return false;
    dialog = LiveOfKind(dialog, WindowKind::Dialog);
    if (dialog == nullptr) return false;
    dialog->ended = true;
    dialog->endValue = result;
    return true;
}

Window* GetDlgItem(Window* dialog, int controlId) {
    if (GridCallFails("GetDlgItem")) return nullptr;
    return ControlOf(dialog, controlId);
}

bool CheckRadioButton(Window* dialog, int firstId, int lastId, int checkId) {
    if (GridCallFails("CheckRadioButton")) return false;
    dialog = LiveOfKind(dialog, WindowKind::Dialog);
    if (dialog == nullptr || checkId < firstId || checkId > lastId || ControlOf(dialog, checkId) == nullptr)
        return false;
    for (Window* control : dialog->controls) {
        const int id = control->control->id;
        if (id >= firstId && id <= lastId) control->checked = id == checkId;
    }
    return true;
}

uint32_t IsDlgButtonChecked(Window* dialog, int buttonId) {
    Window* button = ControlOf(dialog, buttonId);
    return button != nullptr && button->checked ? 1 : 0;
}

int MessageBoxA(Window* owner, const char* text, int textLength, const char* caption, uint32_t style) {
    if (GridCallFails("MessageBoxA")) return 0;
    GridMessageBox box;
    box.owner = owner;
    if (text != nullptr) {
        const size_t length = textLength < 0 ? std::strlen(text) : static_cast<size_t>(textLength);
        box.text.assign(text, length);
    }
    box.textLength = static_cast<int>(box.text.size());
    box.caption = caption != nullptr ? caption : "";
    box.style = style;
    Grid().messageBoxes.push_back(box);
    return kMessageBoxOk;
}

// ---- Open-file dialog --------------------------------------------------------------------

int GetOpenFileNameA(OpenFileName* settings) {
    Grid().openFileError = 0;
    if (GridCallFails("GetOpenFileNameA")) return 0;
    if (settings == nullptr) return 0;
    GridOpenFileCall call;
    call.owner = settings->owner;
    if (settings->filter != nullptr)
        for (const char* f = settings->filter; f[0] != '\0' || f[1] != '\0'; ++f)
            call.filter.push_back(*f);
    call.filterIndex = settings->filterIndex;
    call.maxFile = settings->maxFile;
    call.maxFileTitle = settings->maxFileTitle;
    call.hadFileTitle = settings->fileTitle != nullptr;
    call.title = settings->title != nullptr ? settings->title : "";
    call.flags = settings->flags;
    Grid().openFileCalls.push_back(call);

    const GridPlatform& grid = Grid();
    if (!grid.hasOpenFileAnswer || settings->file == nullptr) return 0;
    const std::string& path = grid.openFileAnswer;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // As the desktop's dialog does: a choice that does not fit is refused, its name cut to fit.
    bool fits = path.size() + 1 <= settings->maxFile;
    if (settings->fileTitle != nullptr && settings->maxFileTitle > 0) {
        const size_t kept = std::min(name.size(), static_cast<size_t>(settings->maxFileTitle - 1));
        std::memcpy(settings->fileTitle, name.data(), kept);
        settings->fileTitle[kept] = '\0';
        fits = fits && kept == name.size();
    }
    if (!fits) {
        if (settings->maxFile > 0) settings->file[0] = '\0';
        Grid().openFileError = FNERR_BUFFERTOOSMALL;
        return 0;
    }
    std::memcpy(settings->file, path.c_str(), path.size() + 1);
    return 1;
}

uint32_t CommDlgExtendedError() {
    return Grid().openFileError;
}

// ---- Test hooks --------------------------------------------------------------------------

Window* GridMainWindow() {
    return Grid().mainWindow;
}

GridWindowState WindowState(Window* window) {
    GridWindowState state;
    for (auto& owned : Grid().windows) {
        if (owned.get() != window) continue;
        state.alive = window->alive;
        state.visible = window->visible;
        state.showCommand = window->showCommand;
        state.x = window->x;
        state.y = window->y;
        state.width = window->width;
        state.height = window->height;
        state.invalid = window->invalid;
        state.eraseOnPaint = window->eraseOnPaint;
        state.paints = window->paints;
        state.erasingPaints = window->erasingPaints;
    }
    return state;
}

CharGrid& WindowGrid(Window* window) {
    static CharGrid none;
    for (auto& owned : Grid().windows)
        if (owned.get() == window && window->grid) return *window->grid;
    none.Erase();
    return none;
}

std::string WindowTitle(Window* window) {
    for (auto& owned : Grid().windows)
        if (owned.get() == window) return window->text;
    return "";
}

namespace {
const Menu::Item* MenuItemOf(Window* window, int commandId) {
    for (auto& owned : Grid().windows)
        if (owned.get() == window && window->hasMenu)
            for (const auto& item : window->menu.items)
                if (item.commandId == commandId && (item.flags & MF_SEPARATOR) == 0) return &item;
    return nullptr;
}
} // namespace

int MenuItemCheck(Window* window, int commandId) {
    const Menu::Item* item = MenuItemOf(window, commandId);
    return item == nullptr ? -1 : static_cast<int>(item->flags & MF_CHECKED);
}

uint32_t MenuItemFlags(Window* window, int commandId) {
    const Menu::Item* item = MenuItemOf(window, commandId);
    return item == nullptr ? 0 : item->flags;
}

void SetPaintHook(std::function<void(Window*)> hook) {
    Grid().paintHook = std::move(hook);
}

void PostKey(uint32_t virtualKey, int character) {
    Grid().queue.push_back({Message{nullptr, WM_KEYDOWN, virtualKey, 1}, character});
}

void PostCharacter(uint32_t character) {
    Grid().queue.push_back({Message{nullptr, WM_CHAR, character, 1}, -1});
}

void PostCommand(int commandId) {
    Grid().queue.push_back({Message{nullptr, WM_COMMAND, static_cast<uintptr_t>(commandId & 0xFFFF), 0}, -1});
}

void PostWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Grid().queue.push_back({Message{nullptr, message, wParam, lParam}, -1});
}

bool PumpUntilIdle() {
    Message message;
    for (long read = 0; read < kPumpLimit; ++read) {
        const int got = GetMessageA(&message);
        if (got == -1) return true;
        if (got == 0) {
            Grid().lastQuitCode = static_cast<int>(message.wParam);
            return false;
        }
        if (TranslateAcceleratorA(AppState.mainWindow, AppState.accelerators, &message) == 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    std::fprintf(stderr,
                 "grid platform: the message loop never ran dry (a paint that is never validated?)\n");
    std::abort();
}

int LastQuitCode() {
    return Grid().lastQuitCode;
}

const std::vector<GridMessageBox>& MessageBoxes() {
    return Grid().messageBoxes;
}

void SetOpenFileAnswer(const char* path) {
    Grid().hasOpenFileAnswer = path != nullptr;
    Grid().openFileAnswer = path != nullptr ? path : "";
}

const std::vector<GridOpenFileCall>& OpenFileCalls() {
    return Grid().openFileCalls;
}

void SetDialogScript(DialogScript script) {
    Grid().dialogScript = std::move(script);
}

void TypeText(Window* dialog, int controlId, const char* text) {
    if (OpenDialog(dialog) == nullptr) return;
    Window* field = ControlOf(dialog, controlId);
    if (field == nullptr || field->control->controlClass != ControlClass::Edit) return;
    dialog->focusId = controlId;
    const uint32_t style = field->control->style;
    const size_t shown = (style & ES_AUTOHSCROLL) != 0
                             ? SIZE_MAX
                             : static_cast<size_t>(std::max(0, (field->control->width - 8) / 4));
    const size_t fits = std::min(shown, field->textLimit);
    if (!field->text.empty()) {
        field->text.clear();
        Notify(field, EN_CHANGE);
    }
    for (const char* c = text != nullptr ? text : ""; *c != '\0' && field->text.size() < fits; ++c) {
        char typed = *c;
        if ((style & ES_UPPERCASE) != 0 && typed >= 'a' && typed <= 'z')
            typed = static_cast<char>(typed - 'a' + 'A');
        field->text.push_back(typed);
        Notify(field, EN_CHANGE);
        if (OpenDialog(dialog) == nullptr) return;
    }
}

void ClickButton(Window* dialog, int controlId) {
    if (OpenDialog(dialog) == nullptr) return;
    Window* button = ControlOf(dialog, controlId);
    if (button == nullptr || button->control->controlClass != ControlClass::Button) return;
    if (IsAutoRadio(button)) {
        for (Window* other : dialog->controls)
            if (other->group == button->group && IsAutoRadio(other)) other->checked = other == button;
        dialog->focusId = controlId;
        Notify(button, BN_CLICKED);
        return;
    }
    if (IsPushButton(button)) {
        dialog->focusId = controlId;
        SendButtonCommand(dialog, controlId);
    }
}

void PressEnter(Window* dialog) {
    if (OpenDialog(dialog) == nullptr) return;
    Window* focused = ControlOf(dialog, dialog->focusId);
    int commandId = kIdOk;
    if (focused != nullptr && IsPushButton(focused)) {
        commandId = focused->control->id;
    } else {
        for (Window* control : dialog->controls)
            if (control->control->controlClass == ControlClass::Button &&
                ButtonType(control) == BS_DEFPUSHBUTTON) {
                commandId = control->control->id;
                break;
            }
    }
    SendButtonCommand(dialog, commandId);
}

void PressEscape(Window* dialog) {
    if (OpenDialog(dialog) == nullptr) return;
    SendButtonCommand(dialog, kIdCancel);
}

void PressCloseBox(Window* dialog) {
    if (OpenDialog(dialog) == nullptr) return;
    SendToDialog(dialog, WM_CLOSE, 0, 0);
}

std::string ControlText(Window* dialog, int controlId) {
    for (auto& owned : Grid().windows)
        if (owned.get() == dialog && dialog->kind == WindowKind::Dialog)
            for (Window* control : dialog->controls)
                if (control->control->id == controlId) return control->text;
    return "";
}

bool ButtonChecked(Window* dialog, int controlId) {
    return IsDlgButtonChecked(dialog, controlId) == 1;
}

int FocusedControl(Window* dialog) {
    Window* open = LiveOfKind(dialog, WindowKind::Dialog);
    return open != nullptr ? open->focusId : 0;
}

bool DialogOpen(Window* dialog) {
    return OpenDialog(dialog) != nullptr;
}

std::string DialogName(Window* dialog) {
    Window* open = LiveOfKind(dialog, WindowKind::Dialog);
    return open != nullptr ? open->templateName : "";
}

const std::vector<GridDialogRecord>& DialogRecords() {
    return Grid().dialogRecords;
}
