// The grid backend's records behind the platform's opaque handles and its one state, shared by its
// files.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/list_box.h"
#include "platform/common/menu_state.h"
#include "platform/grid/char_grid.h"
#include "platform/grid/grid_faults.h"
#include "platform/grid/grid_records.h"
#include "platform/platform.h"
#include "platform/resource_types.h"

// The items' state is all a menu is on the grid: there is no bar to mirror it on.
struct Menu {
    MenuState state;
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
    bool acceptsFiles = false;
    Menu menu;
    std::unique_ptr<CharGrid> grid;
    std::vector<uint32_t> pixels; // kGridPixelWidth x kGridPixelHeight
    DeviceContext paintDC;
    DeviceContext windowDC;
    GridScrollBar scrollBar;

    // A dialog.
    DialogProc dialogProc = nullptr;
    std::string templateName;
    std::vector<Window*> controls;
    Window* owner = nullptr;
    bool ended = false;
    intptr_t endValue = 0;
    int focusId = 0;
    std::vector<uintptr_t> timers; // SetTimer's ids, fired only when a test's script lets time pass

    // A dialog control.
    Window* parent = nullptr;
    const DialogControlTemplate* control = nullptr;
    int group = 0;
    bool checked = false;
    size_t textLimit = SIZE_MAX; // an edit field's, set by EM_LIMITTEXT
    ListBoxState list;           // a list box's
};

struct RegisteredClass {
    WindowClass windowClass;
    std::string className;
    std::string menuName;
    bool hasMenuName = false;
};

struct DroppedFiles {
    std::vector<std::string> paths;
};

struct QueuedMessage {
    Message message;
    int character = -1; // a key-down's typed character, for TranslateMessage
};

// Everything the platform holds, so that one assignment resets it.
struct GridPlatform {
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<RegisteredClass> classes;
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
    bool hasSaveFileAnswer = false;
    std::string saveFileAnswer;
    std::vector<GridOpenFileCall> saveFileCalls;
    uint32_t openFileError = 0;
    DialogScript dialogScript;
    std::vector<GridDialogRecord> dialogRecords;
    std::function<void(Window*)> paintHook;
    int beeps = 0;
    std::vector<std::unique_ptr<DroppedFiles>> drops;
    std::string clipboard;
    int clipboardWrites = 0;
    std::string clipboardPicture; // the packed bitmap SetClipboardData last took
    int clipboardPictureWrites = 0;
};

GridPlatform& Grid();

// ---- Windows ----------------------------------------------------------------------------------
// A destroyed top-level window stays in memory until the next reset, a dialog until it ends, so a
// handle is usable only when it is still one of ours and its window has not been destroyed.
Window* Live(Window* window);
Window* LiveOfKind(Window* window, WindowKind kind);
// Whether the handle is one of ours, alive or not: what the tests may still inspect.
bool Owned(const Window* window);
Window* NewWindow(WindowKind kind);
// The message to the window's own procedure: the class's for a top-level window, the dialog's for
// a dialog; a control has none and acts only on the messages of its class (EM_LIMITTEXT).
intptr_t Deliver(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- Menus ------------------------------------------------------------------------------------
void BuildMenu(Window* window, const MenuTemplate* menu);

// ---- Dialogs ----------------------------------------------------------------------------------
// The dialog manager's own command ids for the OK and Cancel buttons, Enter and Esc.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

Window* ControlOf(Window* dialog, int controlId);
// An open dialog: alive and not yet ended; null otherwise.
Window* OpenDialog(Window* dialog);
bool IsPushButton(const Window* control);
bool IsAutoRadio(const Window* control);
bool IsDefaultPushButton(const Window* control);
intptr_t SendToDialog(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// A control's notification to its dialog, code in the high word of the command.
void Notify(Window* control, uint32_t code);
// A button's command as its click sends it, whether the dialog holds the button or not.
void SendButtonCommand(Window* dialog, int commandId);
bool IsListBox(const Window* control);
// The rows a list box shows at a time: one per 8 dialog units of its height inside a 2-unit border.
int ListRowsShown(const Window* list);
// The user's choice of item index in a list box: it takes the focus, selects the item and, when
// that changed the selection, tells the dialog with LBN_SELCHANGE if the list notifies.
void ChooseListItem(Window* list, int index);
