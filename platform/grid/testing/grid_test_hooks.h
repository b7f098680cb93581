// What the tests see of the character-grid platform and how they drive it: the main window's
// content, title, menu and paints, the message queue, message boxes, the open-file dialog's
// answer, dialog scripts and failures made on purpose. A library of the tests only: no program
// links it.
//
// The grid has no user and never waits: GetMessageA gives -1 when no message is queued, no quit
// request is pending and no shown window needs painting, instead of blocking. A program's message loop
// therefore ends when it runs out of work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/grid/char_grid.h"
#include "platform/grid/grid_records.h"
#include "platform/platform.h"

// ---- The whole platform ------------------------------------------------------------------
// Destroys every window without messages, forgets classes, the queue, the quit request, message
// boxes, the open-file answer, the dialog script, the paint hook and every planned failure. Every
// test starts with it; the program's own state is the test's to reset.
void ResetGridPlatform();

// ---- Failures on purpose -----------------------------------------------------------------
// The next `count` calls of the named operation (e.g. "InvalidateRect", "BeginPaint",
// "SelectObject", "DialogBoxParamA") fail with its failure value, after `after` more calls that
// still succeed. Planning the same operation again replaces its plan.
void FailCalls(const char* operation, int count = 1, int after = 0);
// Consumes one planned call of the operation: true when this call is to fail. The grid's operations
// ask it through the grid's one fault point (grid_faults.h) while something is planned.
bool PlannedCallFails(const char* operation);

// ---- The main window ---------------------------------------------------------------------
// The last top-level window created (alive or destroyed), null before the first.
Window* GridMainWindow();

struct GridWindowState {
    bool alive = false;
    bool visible = false;
    int showCommand = 0;
    int32_t x = 0, y = 0, width = 0, height = 0; // the outer rectangle
    bool invalid = false;                        // a paint is pending
    bool eraseOnPaint = false;                   // the pending paint erases first
    int paints = 0;                              // BeginPaint calls that succeeded
    int erasingPaints = 0;                       // those of them that erased
};
GridWindowState WindowState(Window* window);

// The window's content: what its paints drew, kept between paints like a screen.
CharGrid& WindowGrid(Window* window);
// The window's pixel at (x, y) of its client area, 0x00RRGGBB: what bitmaps drew there since the
// last erase, or the background; kGridBackgroundPixel outside the pixels a window keeps.
uint32_t WindowPixel(Window* window, int32_t x, int32_t y);
std::string WindowTitle(Window* window);
// MF_CHECKED or MF_UNCHECKED for the item of the window's menu, -1 when there is no such item.
int MenuItemCheck(Window* window, int commandId);
// The item's flags as the menu holds them now (MF_GRAYED, MF_CHECKED, ...), 0 when absent.
uint32_t MenuItemFlags(Window* window, int commandId);

GridScrollBar ScrollBarOf(Window* window);

// MessageBeep calls so far.
int GridBeepCount();

// Called after every paint, at EndPaint, with the window that was painted.
void SetPaintHook(std::function<void(Window*)> hook);

// ---- The message queue -------------------------------------------------------------------
// Input goes to the main window as it is when the message is read, so it may be posted before the
// window exists. PostKey posts WM_KEYDOWN; with a character code, TranslateMessage then posts the
// WM_CHAR that the key types (Enter 13, Ctrl+L 12, Ctrl+Shift+L 12 as well).
// `held` names the Shift, Ctrl and Alt held with the key (FSHIFT, FCONTROL, FALT), as the key
// message's lParam then says; with Alt the key is WM_SYSKEYDOWN and types no character, as on the
// desktop. PostKeyTo posts it to the given window instead of the main one.
void PostKey(uint32_t virtualKey, int character = -1, uint8_t held = 0);
void PostKeyTo(Window* window, uint32_t virtualKey, int character = -1, uint8_t held = 0);
void PostCharacter(uint32_t character);
void PostCommand(int commandId); // as a menu item is chosen
void PostWindowMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
// Runs the steps of a program's message loop, the accelerators of `accelerators` for `window`
// first, until nothing is left to do: true when idle, false when the quit message was read (its
// code then in LastQuitCode()).
bool PumpUntilIdle(Window* window, AcceleratorTable* accelerators);
int LastQuitCode();

// ---- Message boxes and the open-file dialog ----------------------------------------------
const std::vector<GridMessageBox>& MessageBoxes();

// The answer of every later open-file dialog: the path the user picks, or null for Cancel. The path
// is handed back as it is, existing or not: a file may vanish between the dialog and the open.
void SetOpenFileAnswer(const char* path);
const std::vector<GridOpenFileCall>& OpenFileCalls();
// The same for every later save-file dialog: the name the user ends with (the overwrite prompt, if
// any, answered yes), or null for Cancel; the dialog's default extension is added as the platform
// adds it.
void SetSaveFileAnswer(const char* path);
const std::vector<GridOpenFileCall>& SaveFileCalls();

// ---- Dropped files and the clipboard -----------------------------------------------------
// Drops these paths on the main window as a file manager would: queues WM_DROPFILES with a drop
// that holds them, when the window accepts files. Gives whether it did.
bool DropFiles(const std::vector<std::string>& paths);
// Drops that were queued and not yet released with DragFinish.
size_t OpenDrops();
// What SetClipboardText last wrote, and how many times it was called.
const std::string& ClipboardText();
int ClipboardWrites();
// The packed bitmap SetClipboardData last took (its header, then its bits), and how many it took.
const std::string& ClipboardPicture();
int ClipboardPictureWrites();

// ---- Dialogs -----------------------------------------------------------------------------
// The user's part in every later modal dialog: called once the dialog procedure has had
// WM_INITDIALOG, while the dialog is open. When the script returns (or with no script) and the
// dialog is still open, the grid presses Esc; a dialog that ignores that too is closed by the grid
// with 0 and counted in DialogRecords(). A dialog's handle and those of its controls are good only
// while DialogBoxParamA runs.
void SetDialogScript(DialogScript script);

// What a script can do, as a user would. TypeText selects the field's whole text and types over it:
// an ES_UPPERCASE field turns letters into upper case, a field that does not scroll sideways
// takes only the characters that fit its width (one per 4 dialog units inside a 4-unit margin on
// each side), and none takes more than its EM_LIMITTEXT. Each change notifies the procedure with
// EN_CHANGE.
void TypeText(Window* dialog, int controlId, const char* text);
// A push button sends its id; an auto radio button checks itself, unchecks the other radio buttons
// of its group and notifies BN_CLICKED.
void ClickButton(Window* dialog, int controlId);
void PressEnter(Window* dialog);    // the default push button's command (IDOK when none)
void PressEscape(Window* dialog);   // IDCANCEL
void PressCloseBox(Window* dialog); // WM_CLOSE, which the dialog turns into IDCANCEL
// A list box's items and its selection (-1 for none), as the user sees them. A click on item
// index selects it, as Up, Down, Page Up, Page Down, Home and End move the selection (a page being
// ListRowsShown rows); each takes the focus to the list and, when the selection changed, notifies
// LBN_SELCHANGE. A double-click is a click and then LBN_DBLCLK. Each notifies only a list with
// LBS_NOTIFY, and a click past the last item does nothing.
std::vector<std::string> ListItems(Window* dialog, int controlId);
int ListSelection(Window* dialog, int controlId);
int ListPageRows(Window* dialog, int controlId);
void ClickListItem(Window* dialog, int controlId, int index);
void DoubleClickListItem(Window* dialog, int controlId, int index);
void PressListKey(Window* dialog, int controlId, uint32_t virtualKey);
// Lets time pass for the dialog's timers: each round fires every timer set (WM_TIMER), until none
// is set, the dialog ends or `rounds` have run. Gives the rounds run.
int LetTimePass(Window* dialog, int rounds = INT32_MAX);
std::string ControlText(Window* dialog, int controlId);
bool ButtonChecked(Window* dialog, int controlId);
int FocusedControl(Window* dialog); // the control id with the keyboard focus, 0 when none
bool DialogOpen(Window* dialog);
std::string DialogName(Window* dialog); // the template name it was run with

const std::vector<GridDialogRecord>& DialogRecords();
