// The desktop backend's records behind the platform's opaque handles, shared by its files.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/accelerators.h"
#include "platform/common/list_box.h"
#include "platform/common/menu_state.h"
#include "platform/common/text_dc.h"
#include "platform/platform.h"
#include "platform/qt/qt_observers.h"
#include "platform/resource_types.h"

class QAction;
class QButtonGroup;
class QTimer;
class QMimeData;
class QFont;
class QMenuBar;
class QMouseEvent;
class QWheelEvent;

struct FontFace;

struct Font {
    FontFace* face = nullptr;
};

// The items' state (platform/common/menu_state.h) and the bar that mirrors it: actions[i] shows
// state.items[i], a separator's action included.
struct Menu {
    QMenuBar* bar = nullptr;
    MenuState state;
    std::vector<QAction*> actions;
};

struct RegisteredClass {
    WindowClass definition;
    std::string name;
    std::string menuName;
};

// A surface to draw text on: a main window's content, with the font and the colour of the runs.
struct DeviceContext {
    Window* window = nullptr;
    Font* font = nullptr;
    ColorRef textColor = 0;
    TextDCState text; // a text device context's surface, drawn into instead of a window
};

class MainFrame;
class Canvas;
class ScrollBar;

enum class WindowKind { Main, Dialog, Control };

struct Window {
    WindowKind kind = WindowKind::Main;
    bool alive = true;

    // The main window: its frame with the menu bar and the canvas that is its client area. The
    // canvas shows `content`, which keeps what was drawn until it is drawn over or erased.
    const RegisteredClass* windowClass = nullptr;
    MainFrame* frame = nullptr;
    Canvas* canvas = nullptr;
    Menu menu;
    bool hasMenu = false;
    QImage content;
    bool invalid = true;
    bool eraseOnPaint = true;
    bool inPaintEvent = false;
    bool blitPending = false;
    int paints = 0;
    QRect requestedOuter;
    QMargins marginsUsed;
    bool outerPending = false;
    DeviceContext clientDc;
    DeviceContext paintDc;
    // The vertical scroll bar, a child of the canvas at its right edge once placed: what
    // SetScrollInfo last gave it and the leftmost client x it may take.
    ScrollBar* scrollBar = nullptr;
    int32_t scrollLeftmost = 0;
    ScrollInfo scroll;

    // A dialog: its procedure, its controls in template order and how it ended.
    QDialog* dialog = nullptr;
    DialogProc dialogProc = nullptr;
    std::vector<Window*> controls;
    std::vector<QButtonGroup*> radioGroups;
    intptr_t result = 0;
    bool ended = false;
    bool running = false;
    std::vector<std::pair<uintptr_t, QTimer*>> timers; // SetTimer's, children of the QDialog

    // A dialog control.
    Window* parent = nullptr;
    QWidget* widget = nullptr;
    int controlId = 0;
    ControlClass controlClass = ControlClass::Static;
    uint32_t style = 0;
    ListBoxState list; // a list box's items and selection, which its widget shows
};

// ---- Shared within the backend ----------------------------------------------------------------
// Windows: every record the backend made, alive or destroyed, until the platform is reset.
Window* NewWindow(WindowKind kind);
void ForgetWindow(Window* window);
bool IsMainWindow(const Window* window);
// Widgets of destroyed windows, deleted when the loop next asks for a message (never from inside
// one of their own event handlers).
void BuryWidget(QWidget* widget);
void DeleteBuriedWidgets();

// A key message carries what TranslateMessage and the accelerators need of the key in lParam:
// bits 0-15 the repeat count, bits 16-24 the character plus one (0: none, this backend's own), the
// Shift and Ctrl held (kKeyShiftHeld, kKeyCtrlHeld of platform/common/accelerators.h), and
// KF_ALTDOWN in the high word as the platform sets it.

// Messages queued for the system's loop.
void PostToQueue(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void ResetMessageQueue();

// Painting. A blit shows the content on the screen; a paint first asks the procedure to draw.
void ScheduleBlit(Window* window);
bool AnyPaintPending();
void DeliverPaint(Window* window);
void EnsureContentSize(Window* window);
void EraseContent(Window* window);
FontFace* FixedFace();
QColor ColorOf(ColorRef color);
int32_t FaceCharWidth(const FontFace* face);
int32_t FaceLineHeight(const FontFace* face);
const QFont& FaceFont(const FontFace* face);
DeviceContext* PrepareDeviceContext(Window* window, DeviceContext* dc);

// Menus.
void BuildMenu(Window* window, const MenuTemplate* menu);

// The mouse: a wheel turn over the window or its bar as WM_MOUSEWHEEL, and the keys and buttons
// held as the MK_ flags of the mouse messages.
void PostWheel(Window* window, const QWheelEvent* event);
uintptr_t MouseKeysHeld(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The scroll bar follows the canvas's size.
void LayOutScrollBar(Window* window);

// Dropped files: the local paths of a drop's URLs, none when it holds no local file.
std::vector<QByteArray> DroppedPaths(const QMimeData* data);
// Queues WM_DROPFILES for the window with a drop record of the paths.
void PostDroppedFiles(Window* window, std::vector<QByteArray> paths);
// Forgets the drops that no DragFinish released.
void ResetDrops();

// Dialog controls: a control's notification to its open dialog, code in the high word of the
// WM_COMMAND; a list box's widget, which shows control->list; and that widget brought up to date
// after a message changed the list.
void NotifyDialog(Window* control, uint32_t code);
QWidget* MakeListBox(Window* control, QWidget* parent);
void MirrorListBox(Window* control);

// Destroys the main window as the platform's default processing of WM_CLOSE does.
void DestroyMainWindow(Window* window);
// Forgets every window and class, for a program run again in the same process.
void ResetWindowsAndClasses();

// The client area's top-left corner on the screen.
QPoint ClientOrigin(const Window* window);
QWidget* OwnerWidget(Window* window);
// A modal window that closes gives the activation back to its owner, as the platform does.
void ReactivateOwner(Window* owner);

// ---- The Qt classes ---------------------------------------------------------------------------
class MainFrame : public QMainWindow {
  public:
    explicit MainFrame(Window* window) : window_(window) {}

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    Window* window_;
};

class Canvas : public QWidget {
  public:
    explicit Canvas(Window* window);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

  private:
    Window* window_;
};

// The bar never takes the keyboard, and a wheel turned over it turns the window's page as it does
// over the rows.
class ScrollBar : public QScrollBar {
  public:
    ScrollBar(Window* window, QWidget* parent);

  protected:
    void wheelEvent(QWheelEvent* event) override;

  private:
    Window* window_;
};
