// The operations the system calls on its platform: windows, messages, menus, painting,
// dialogs, message boxes and formatting. Declared once here; platform/qt implements them for
// the desktop window, platform/grid on a character grid for the command line and the tests, and
// platform/common what the two share. The link decides which backend a program gets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

// ---- Messages ---------------------------------------------------------------------------
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;

// Virtual-key codes of the navigation keys.
constexpr uint32_t VK_PRIOR = 0x21;
constexpr uint32_t VK_NEXT = 0x22;
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;

using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
using DialogProc = intptr_t (*)(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct Message {
    Window* window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

inline uint32_t LowWord(uintptr_t value) {
    return static_cast<uint32_t>(value & 0xFFFF);
}
inline uint32_t HighWord(uintptr_t value) {
    return static_cast<uint32_t>((value >> 16) & 0xFFFF);
}

// ---- Window class and window -------------------------------------------------------------
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_BYTEALIGNCLIENT = 0x1000;
constexpr uint32_t CS_BYTEALIGNWINDOW = 0x2000;
constexpr int COLOR_WINDOW = 5;
constexpr int32_t CW_USEDEFAULT = INT32_MIN;
constexpr int SW_SHOWDEFAULT = 10;

struct WindowClass {
    uint32_t style = 0;
    WindowProc windowProc = nullptr;
    InstanceHandle instance = nullptr;
    int background = 0; // a system colour index + 1
    const char* menuName = nullptr;
    const char* className = nullptr;
};

// Gives a non-zero class atom, 0 on failure.
uint16_t RegisterClassExA(const WindowClass* windowClass);
// Creates the main window of a registered class; WM_CREATE reaches the class's window procedure
// during the call. Null on failure.
Window* CreateWindowExA(const char* className, const char* title, int32_t x, int32_t y, int32_t width,
                        int32_t height, InstanceHandle instance);
void ShowWindow(Window* window, int showCommand);
// Delivers a pending paint at once. False on failure.
bool UpdateWindow(Window* window);
// Moves and sizes the window by its outer frame (frame, caption and menu bar included).
bool MoveWindow(Window* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
// Sent to a main window's procedure by a backend whose windows the user can resize, whenever it sizes
// one (MoveWindow, a frame that changes): lParam is a MinMaxInfo* whose minimum tracking size, an
// outer size as MoveWindow takes it, the procedure may raise from 0; the user cannot then make the
// window smaller. 0 leaves the platform's own minimum.
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
struct MinMaxInfo {
    int32_t minTrackWidth = 0;
    int32_t minTrackHeight = 0;
};
bool SetWindowTextA(Window* window, const char* text);
// Copies at most maxCount - 1 characters and a terminating zero; gives the count copied.
int GetWindowTextA(Window* window, char* text, int maxCount);
// Asks for the whole client area to be painted again, the background erased first when erase
// is true. Invalidations add up until the next paint; one erasing request makes it erase.
bool InvalidateRect(Window* window, bool erase);
intptr_t SendMessageA(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t DefWindowProcA(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- Message loop ------------------------------------------------------------------------
// 1 for a message, 0 for the quit message (its exit code in wParam), -1 on error.
int GetMessageA(Message* message);
void TranslateMessage(const Message* message);
intptr_t DispatchMessageA(const Message* message);
void PostQuitMessage(int exitCode);

// ---- Resources: accelerators and menus ---------------------------------------------------
AcceleratorTable* LoadAcceleratorsA(InstanceHandle instance, const char* name);
// Non-zero when the message was one of the window's own and matched an entry of the table, as
// resource_types.h says entries match; the command was then sent to the window. The common layer
// defines it for both backends.
int TranslateAcceleratorA(Window* window, AcceleratorTable* table, const Message* message);

constexpr uint32_t MF_UNCHECKED = 0x0000;
constexpr uint32_t MF_CHECKED = 0x0008;
Menu* GetMenu(Window* window);
// Gives the previous check state, or -1 when the menu has no such item.
int CheckMenuItem(Menu* menu, int commandId, uint32_t check);

// ---- Painting ----------------------------------------------------------------------------
using ColorRef = uint32_t; // 0x00BBGGRR
constexpr ColorRef CLR_INVALID = 0xFFFFFFFF;
constexpr int SYSTEM_FIXED_FONT = 16;

struct PaintRecord {
    DeviceContext* dc = nullptr;
    bool erase = false;
};

struct TextMetrics {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
};

DeviceContext* GetDC(Window* window);
void ReleaseDC(Window* window, DeviceContext* dc);
// Null (the failure value) when the window has nothing to paint with.
DeviceContext* BeginPaint(Window* window, PaintRecord* paint);
void EndPaint(Window* window, const PaintRecord* paint);
Font* GetStockObject(int object);
// Gives the previously selected font, null on failure.
Font* SelectObject(DeviceContext* dc, Font* font);
bool GetTextMetricsA(DeviceContext* dc, TextMetrics* metrics);
// Gives the colour it replaces, CLR_INVALID on failure.
ColorRef SetTextColor(DeviceContext* dc, ColorRef color);
// Draws count characters with their top-left corner at (x, y) on an opaque background: every cell
// the run covers takes its character, the cells after its end keep theirs. False on failure.
bool TextOutA(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count);

// ---- Device-independent bitmaps ------------------------------------------------------------
// A bitmap in memory as the system describes it: biWidth pixels a row, |biHeight| rows, the first
// row in memory the top one when biHeight is negative (top-down) and the bottom one otherwise. Only
// biBitCount 32 with BI_RGB is drawn: each pixel four bytes, blue, green, red and one unused, rows
// packed one after the other.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t DIB_RGB_COLORS = 0;
struct BitmapInfoHeader {
    uint32_t biSize = sizeof(BitmapInfoHeader);
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 32;
    uint32_t biCompression = BI_RGB;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);
struct BitmapInfo {
    BitmapInfoHeader bmiHeader;
};
// Draws the part of a bitmap w pixels wide and h high whose top left is (xSrc, ySrc) with its top
// left at (xDest, yDest) of the device context, clipped to the surface, unscaled. bits holds the
// scan lines startScan to startScan + lines - 1 of the bitmap, counted from its first row in
// memory; pixels of the part outside them are left as they were. Gives the scan lines drawn, 0 on
// failure (no surface of pixels, a format other than 32-bit BI_RGB).
int SetDIBitsToDevice(DeviceContext* dc, int32_t xDest, int32_t yDest, uint32_t w, uint32_t h, int32_t xSrc,
                      int32_t ySrc, uint32_t startScan, uint32_t lines, const void* bits,
                      const BitmapInfo* info, uint32_t colorUse);

// ---- Dialogs and message boxes -----------------------------------------------------------
// Runs the named dialog template modally; gives the value passed to EndDialog, -1 when the
// dialog cannot be created.
intptr_t DialogBoxParamA(InstanceHandle instance, const char* templateName, Window* owner,
                         DialogProc dialogProc, intptr_t initValue);
bool EndDialog(Window* dialog, intptr_t result);
Window* GetDlgItem(Window* dialog, int controlId);
// Checks checkId and unchecks the others of firstId..lastId. False on failure.
bool CheckRadioButton(Window* dialog, int firstId, int lastId, int checkId);
// 1 when checked, 0 when not.
uint32_t IsDlgButtonChecked(Window* dialog, int buttonId);
// Sent to an edit field: from then on it takes at most wParam characters (0: no limit of its own),
// whether typed or set; a character typed past the limit is refused.
constexpr uint32_t EM_LIMITTEXT = 0x00C5;
// An edit field tells its dialog of every change of its text, typed or set, with this code in the
// high word of a WM_COMMAND whose low word is the field's id and whose lParam is the field.
constexpr uint32_t EN_CHANGE = 0x0300;

// A list box (ControlClass::ListBox) holds lines of text in the order they were added and at most
// one selected. Its messages, sent with SendMessageA (or SendDlgItemMessageA):
//   LB_ADDSTRING    lParam a zero-ended text: adds it last; gives its index.
//   LB_RESETCONTENT removes every item and the selection.
//   LB_SETCURSEL    selects item wParam and scrolls it into view, or none with -1; gives LB_ERR for
//                   -1 and an index past the last (which selects none), wParam otherwise.
//   LB_GETCURSEL    the selected index, LB_ERR when none.
//   LB_GETCOUNT     the number of items.
//   LB_GETTEXTLEN   item wParam's length, LB_ERR past the last.
//   LB_GETTEXT      item wParam into lParam, a buffer of at least LB_GETTEXTLEN + 1 bytes, with a
//                   terminating zero; gives its length, LB_ERR past the last.
// Up, Down, Page Up, Page Down, Home and End move its selection while it has the keyboard focus, a
// click selects the item under the pointer and a double-click chooses it: a list with LBS_NOTIFY
// tells its dialog with LBN_SELCHANGE when the user changed the selection (never for
// LB_SETCURSEL) and with LBN_DBLCLK after a double-click on an item, in the high word of a
// WM_COMMAND as EN_CHANGE is. Enter and Esc are the dialog's, as in any control. It shows its items
// in the fixed font of the pages, as they are mostly rows of them.
constexpr uint32_t LB_ADDSTRING = 0x0180;
constexpr uint32_t LB_RESETCONTENT = 0x0184;
constexpr uint32_t LB_SETCURSEL = 0x0186;
constexpr uint32_t LB_GETCURSEL = 0x0188;
constexpr uint32_t LB_GETTEXT = 0x0189;
constexpr uint32_t LB_GETTEXTLEN = 0x018A;
constexpr uint32_t LB_GETCOUNT = 0x018B;
constexpr intptr_t LB_ERR = -1;
constexpr uint32_t LBN_SELCHANGE = 1;
constexpr uint32_t LBN_DBLCLK = 2;
// SendMessageA to the dialog's control controlId; 0 when the dialog has no such control.
intptr_t SendDlgItemMessageA(Window* dialog, int controlId, uint32_t message, uintptr_t wParam,
                             intptr_t lParam);

constexpr uint32_t MB_OK = 0x0000;
constexpr uint32_t MB_ICONINFORMATION = 0x0040;
// Shows a modal message box. textLength is the text's length in bytes, or -1 when the text is
// zero-terminated (image bytes in a text may include zeros; every byte shows as its glyph).
int MessageBoxA(Window* owner, const char* text, int textLength, const char* caption, uint32_t style);

// ---- Open-file dialog --------------------------------------------------------------------
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x0002;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x0800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;

struct OpenFileName {
    Window* owner = nullptr;
    const char* filter = nullptr; // pairs of description and pattern, each zero-ended, then a zero
    uint32_t filterIndex = 0;
    char* file = nullptr; // the chosen path, zero-ended: maxFile bytes hold maxFile - 1 of it
    uint32_t maxFile = 0;
    char* fileTitle = nullptr; // the chosen file's name without its folder, zero-ended
    uint32_t maxFileTitle = 0;
    const char* title = nullptr;
    uint32_t flags = 0;
    const char* initialDir = nullptr; // the folder the dialog starts in; null: the platform's choice
    // The save dialog's: added with a dot to a chosen name that has no extension; null: none.
    const char* defaultExtension = nullptr;
};

// Non-zero when a file was chosen. Zero for Cancel, and when the chosen path does not fit `file`
// or its name does not fit `fileTitle`: CommDlgExtendedError() then tells the two apart, and
// fileTitle holds as much of the name as fits, so that the refusal can name the file.
int GetOpenFileNameA(OpenFileName* settings);
// The save-file dialog, with the same settings and results: the name `file` holds when it is called
// is the one it proposes (in initialDir), the file chosen need not exist, and with
// OFN_OVERWRITEPROMPT the user is asked before an existing file is chosen. It only names a file: it
// neither makes nor writes one.
int GetSaveFileNameA(OpenFileName* settings);
// Why the last GetOpenFileNameA or GetSaveFileNameA gave zero: 0 for Cancel, FNERR_BUFFERTOOSMALL for a
// choice that did not fit its buffers.
constexpr uint32_t FNERR_BUFFERTOOSMALL = 0x3003;
uint32_t CommDlgExtendedError();

// ---- The mouse, the scroll bar, Alt with a key and the beep --------------------------------
// Alt with a key gives WM_SYSKEYDOWN instead of WM_KEYDOWN, with KF_ALTDOWN in the high word of
// lParam and no character; the accelerators' virtual-key entries with FALT match it.
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t KF_ALTDOWN = 0x2000;
constexpr uint32_t VK_BACK = 0x08;

// The wheel turned over the window: the turn in the high word of wParam, signed, in 1/120 of a notch
// (WHEEL_DELTA a notch; finer wheels and touchpads give less at a time), the keys and buttons held
// (MK_*) in its low word; lParam the pointer's screen position, x in the low word.
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr int32_t WHEEL_DELTA = 120;
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;

// The left button pressed twice in quick succession over the client area: the keys held (MK_*) in
// wParam, the client position in lParam, x in the low word and y in the high word, each signed. The
// backends send it to every main window, whatever its class style.
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;

// The window's vertical scroll bar was used: an SB_ code in the low word of wParam; for
// SB_THUMBTRACK (the thumb dragged) and SB_THUMBPOSITION (let go) the thumb's position in the high
// word. Save for the thumb under a dragging pointer, the bar shows only what SetScrollInfo says: the
// window decides where the page is.
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint32_t SB_LINEUP = 0;
constexpr uint32_t SB_LINEDOWN = 1;
constexpr uint32_t SB_PAGEUP = 2;
constexpr uint32_t SB_PAGEDOWN = 3;
constexpr uint32_t SB_THUMBPOSITION = 4;
constexpr uint32_t SB_THUMBTRACK = 5;
constexpr uint32_t SB_TOP = 6;
constexpr uint32_t SB_BOTTOM = 7;
constexpr uint32_t SB_ENDSCROLL = 8;

constexpr int SB_VERT = 1;
constexpr uint32_t SIF_RANGE = 0x0001;
constexpr uint32_t SIF_PAGE = 0x0002;
constexpr uint32_t SIF_POS = 0x0004;
constexpr uint32_t SIF_DISABLENOSCROLL = 0x0008;

// The range min..max holds every position of the bar; a page is `page` of them, and the thumb's
// position runs from min to max - page + 1. A range no larger than a page hides the bar, or, with
// SIF_DISABLENOSCROLL, shows it disabled.
struct ScrollInfo {
    uint32_t mask = 0; // which of the fields below to take
    int32_t min = 0;
    int32_t max = 0;
    uint32_t page = 0;
    int32_t pos = 0;
};

// The window's vertical scroll bar stands at the right edge of its client area, as wide as the
// platform draws scroll bars but never left of client x `leftmost`, over the whole height. Until
// SetScrollInfo gives it a range it is hidden.
void PlaceScrollBar(Window* window, int32_t leftmost);
// Sets what `mask` names of the bar (SB_VERT); gives the thumb's position then, 0 for a window
// without a bar.
int SetScrollInfo(Window* window, int bar, const ScrollInfo* info, bool redraw);

// The platform's short sound of attention; false when it cannot make it.
bool MessageBeep(uint32_t type);

// ---- Formatting --------------------------------------------------------------------------
// printf-style formatting into a fixed buffer of capacity bytes; supports %c %s %d %u %X %lX with
// the precisions the system uses (%.2X %.4X %.8X %.8lX). Gives the number of characters written,
// not counting the terminating zero; a %c of zero is written like any other byte.
int wsprintfA(char* buffer, size_t capacity, const char* format, ...);

// ---- Work on images: dropped files, the clipboard, radio marks, text surfaces --------------
// WM_DROPFILES reaches a window that accepts files when files are dropped on it; wParam is the
// drop (a DroppedFiles*), good until DragFinish.
constexpr uint32_t WM_DROPFILES = 0x0233;
void DragAcceptFiles(Window* window, bool accept);
// With index kDragQueryCount, the number of files dropped. Otherwise file index's path: at most
// size - 1 bytes of it and a zero into path; gives the path's length without the zero, the length
// it needs when path is null, 0 for an index past the last.
constexpr uint32_t kDragQueryCount = 0xFFFFFFFF;
uint32_t DragQueryFileA(DroppedFiles* drop, uint32_t index, char* path, uint32_t size);
void DragFinish(DroppedFiles* drop);

// Replaces what the clipboard holds with length bytes of UTF-8 text. False when it cannot be
// written.
bool SetClipboardText(Window* owner, const char* text, size_t length);
// Replaces what the clipboard holds with a picture: for CF_DIB, length bytes of a packed
// device-independent bitmap, its BitmapInfoHeader followed by its bits (32-bit BI_RGB, as
// SetDIBitsToDevice draws; the unused byte of each pixel is taken as its alpha). False for another
// format, a bitmap the bytes do not hold whole, or a clipboard that cannot be written.
constexpr uint32_t CF_DIB = 8;
bool SetClipboardData(Window* owner, uint32_t format, const void* data, size_t length);

// Checks `check` among the menu items from `first` to `last` (command ids, MF_BYCOMMAND; the items
// between them in menu order, separators passed over) and unchecks the others; the checked one
// becomes a radio item and shows a bullet. False when first or last is no item of the menu, or
// last comes before first.
constexpr uint32_t MF_BYCOMMAND = 0x0000;
bool CheckMenuRadioItem(Menu* menu, int first, int last, int check, uint32_t flags);

// Grays the item with this command id (MF_GRAYED), so that it cannot be chosen, or makes it one that
// can be again (MF_ENABLED). Gives its previous state, MF_GRAYED or MF_ENABLED, and -1 when the menu
// has no such item.
constexpr uint32_t MF_ENABLED = 0x0000;
int EnableMenuItem(Menu* menu, int commandId, uint32_t enable);

// A dialog's timer: once its modal loop runs, the dialog's procedure receives WM_TIMER with wParam
// id every `elapse` milliseconds, 0 meaning as soon as the loop has nothing else to do, until
// KillTimer or the dialog's end. Setting an id that is set restarts it. Gives id, 0 when the window
// is no open dialog. A test's dialog on the grid receives it only when its script lets time pass.
constexpr uint32_t WM_TIMER = 0x0113;
uintptr_t SetTimer(Window* dialog, uintptr_t id, uint32_t elapse);
// False when the dialog has no such timer.
bool KillTimer(Window* dialog, uintptr_t id);

// A message box style of this layer's own: the text in the fixed font of the pages, for text laid
// out in columns. Every message box copies its whole text to the clipboard with Ctrl+C.
constexpr uint32_t MB_FIXEDFONT = 0x01000000;

// A device context that draws into a text surface (platform/common/text_surface.h) instead of a
// window: each character of a run into the cell its position names in the cells of the font
// selected into it. It starts with the default font and text colour. Null on failure; DeleteDC
// releases it.
DeviceContext* CreateTextDC(TextSurface* surface);
bool DeleteDC(DeviceContext* dc);

// ---- Provided by the program -------------------------------------------------------------
// The desktop backend's main() creates its application object and runs ProgramMain with the
// program's resources as the module instance and the command line (argv[0] the program's name)
// without the window system's own options, which the backend leaves to it; what ProgramMain returns
// is the exit code. Before it starts the window system it asks ProgramAnswerWithoutWindow with the
// same arguments, which answers a command line that needs no window (--help, --version, a line it
// refuses: its exit code) or gives -1.
struct ModuleResources;
extern const ModuleResources ProgramResources;
int ProgramAnswerWithoutWindow(int argc, char** argv);
int ProgramMain(InstanceHandle instance, int showCommand, int argc = 0, char** argv = nullptr);
