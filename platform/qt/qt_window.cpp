// The window class, the main window and its frame and canvas, and the operations on windows.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>
#include <cstring>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_glyphs.h"

// An empty function tests false, so GetMessageA skips its idle branch and just waits for events.
std::function<bool()> idleHandler;
std::function<void(Window*)> paintObserver;

namespace {

// Each record sits on the heap so its address survives growth of the vector: windows keep a
// pointer to their class, and the stored definition points into the record's own strings.
std::vector<std::unique_ptr<RegisteredClass>> classes;
// Owns the window records. DestroyMainWindow leaves its record here with alive false, so a message
// still queued for that window can be tested and dropped by DispatchMessageA.
std::vector<std::unique_ptr<Window>> windows;
// Widgets waiting to be deleted. A window can be destroyed from inside a handler of its own frame,
// so the delete waits until GetMessageA next goes round its loop.
std::vector<QWidget*> buried;

// QLineEdit's own limit, and the most it can be given.
constexpr uintptr_t kLineEditMaxLength = 32767;

const RegisteredClass* FindClass(const char* name) {
    if (name == nullptr) return nullptr;
    for (const auto& registered : classes)
        if (SameResourceName(registered->name.c_str(), name)) return registered.get();
    return nullptr;
}

// Moves the frame so that its outer rectangle, decoration included, is `outer`, and bounds it below by
// the minimum the window procedure gives. The decoration is known only once a window manager has
// framed the window, so the geometry is applied again when the frame's margins change.
void ApplyOuterGeometry(Window* window) {
    // There is no handle before the native window exists; the margins then count as zero and
    // FollowFrameMargins corrects the geometry later.
    const QWindow* handle = window->frame->windowHandle();
    const QMargins margins = handle != nullptr ? handle->frameMargins() : QMargins();
    // Recorded before the move and resize below: these can raise events that lead back into
    // FollowFrameMargins, which stops when the margins equal the ones already used.
    window->marginsUsed = margins;
    // The window procedure decides the smallest outer size; the frame's is that less the decoration.
    MinMaxInfo limits;
    // The procedure fills in limits through the pointer in lParam. During creation this message
    // reaches it before WM_CREATE, so its handler must not rely on anything set up there.
    window->windowClass->definition.windowProc(window, WM_GETMINMAXINFO, 0,
                                               reinterpret_cast<intptr_t>(&limits));
    window->frame->setMinimumSize(qMax(0, limits.minTrackWidth - margins.left() - margins.right()),
                                  qMax(0, limits.minTrackHeight - margins.top() - margins.bottom()));
    const QRect& outer = window->requestedOuter;
    // Qt's move places a top-level window with its frame, but resize sets the size without it, so
    // only the size gives up the margins. An outer 640 x 480 with margins of 4 left, right and
    // below and 30 above becomes 632 x 446.
    window->frame->move(outer.topLeft());
    window->frame->resize(qMax(1, outer.width() - margins.left() - margins.right()),
                          qMax(1, outer.height() - margins.top() - margins.bottom()));
}

// Called from the frame's move, resize and show events, as the decoration may become known at any
// of them. It acts only while a requested rectangle is still pending.
void FollowFrameMargins(Window* window) {
    if (window == nullptr || !window->alive || !window->outerPending || window->frame == nullptr) return;
    // A maximised window keeps the size the window manager gave it.
    if (window->frame->isMaximized() || window->frame->isFullScreen()) {
        window->outerPending = false;
        return;
    }
    const QWindow* handle = window->frame->windowHandle();
    // Unchanged margins leave nothing to correct, and outerPending stays set so that a later event
    // can still do it.
    if (handle == nullptr || handle->frameMargins() == window->marginsUsed) return;
    ApplyOuterGeometry(window);
    // Once a real frame has been allowed for, the user's moves and resizes are left alone.
    if (!window->marginsUsed.isNull()) window->outerPending = false;
}

// Win32's virtual-key codes for the keys Qt names; a key without one gets 0xFF, "no mapping".
uint32_t VirtualKeyOf(const QKeyEvent* event) {
    const int key = event->key();
    // Qt's letter and digit keys run in sequence, as do the virtual-key codes: Key_C is two past
    // Key_A and gives 'A' + 2, 0x43. Likewise F5 gives 0x70 + 4, 0x74.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint32_t>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint32_t>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70u + static_cast<uint32_t>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Backspace: return 0x08;
    // Qt reports Shift+Tab as a key of its own, Backtab; both are the one Tab key here.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0xFF;
    }
}

// The character a key-down yields, as the platform's character messages give it: Ctrl with a
// letter is the letter's place in the alphabet whatever Shift says, Enter is a carriage return,
// and typed text is the byte that draws as it. -1 for a key that yields no character.
int CharacterOf(const QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // These keys are settled before Ctrl is looked at, so Ctrl+Enter also yields 13.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    if (modifiers & Qt::ControlModifier) {
        // Ctrl+C gives 1 + 2 = 3.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return 1 + (key - Qt::Key_A);
        // The keys from [ to _ follow on from the letters as in ASCII: Ctrl+[ is 0x5B - 0x40 = 27
        // and Ctrl+_ is 31.
        if (key >= Qt::Key_BracketLeft && key <= Qt::Key_Underscore) return key - Qt::Key_At;
        return -1;
    }
    const QString text = event->text();
    // Arrow keys, Shift and the like carry no text.
    if (text.isEmpty()) return -1;
    // Only the first code point counts; the conversion to UCS-4 joins a surrogate pair into one.
    const char32_t c = text.toUcs4().value(0);
    // Control codes pass through as they are; everything from the space up is looked up as a
    // glyph.
    if (c < 0x20) return static_cast<int>(c);
    return ByteOfGlyph(c);
}

} // namespace

// ---- Records ----------------------------------------------------------------------------------
Window* NewWindow(WindowKind kind) {
    windows.push_back(std::make_unique<Window>());
    Window* window = windows.back().get();
    window->kind = kind;
    return window;
}

// Frees the record itself, so no pointer to the window may be used afterwards. A pointer that is
// not in the list is ignored.
void ForgetWindow(Window* window) {
    for (auto it = windows.begin(); it != windows.end(); ++it)
        if (it->get() == window) {
            windows.erase(it);
            return;
        }
}

// The gate to pass before touching frame, canvas or content. It is false while CreateWindowExA has
// not yet stored the frame, and false again once DestroyMainWindow has marked the window dead.
bool IsMainWindow(const Window* window) {
    return window != nullptr && window->kind == WindowKind::Main && window->alive && window->frame != nullptr;
}

// Takes ownership. A widget must be buried once only, or it would be deleted twice; the callers
// here clear their frame pointer straight after.
void BuryWidget(QWidget* widget) {
    if (widget != nullptr) buried.push_back(widget);
}

void DeleteBuriedWidgets() {
    std::vector<QWidget*> dead;
    // The list is emptied before anything is deleted, so a widget buried by a destructor goes into
    // the fresh list, not the one being walked, and is deleted at the next call.
    dead.swap(buried);
    for (QWidget* widget : dead)
        delete widget;
}

QPoint ClientOrigin(const Window* window) {
    if (window == nullptr || !window->alive) return QPoint();
    // The canvas is used, not the frame, so the menu bar and decoration lie outside the client
    // area.
    if (window->kind == WindowKind::Main && window->canvas != nullptr)
        return window->canvas->mapToGlobal(QPoint());
    if (window->kind == WindowKind::Dialog && window->dialog != nullptr)
        return window->dialog->mapToGlobal(QPoint());
    if (window->widget != nullptr) return window->widget->mapToGlobal(QPoint());
    return QPoint();
}

QWidget* OwnerWidget(Window* window) {
    if (window == nullptr || !window->alive) return nullptr;
    switch (window->kind) {
    case WindowKind::Main: return window->frame;
    case WindowKind::Dialog: return window->dialog;
    // A control answers with the top-level widget that contains it.
    case WindowKind::Control: return window->widget != nullptr ? window->widget->window() : nullptr;
    }
    return nullptr;
}

void ScheduleBlit(Window* window) {
    if (!IsMainWindow(window)) return;
    // Stays set until Canvas::paintEvent runs, so that AnyPaintPending holds back the idle handler
    // while new pixels have yet to reach the canvas. Qt merges repeated updates into one paint
    // event.
    window->blitPending = true;
    window->canvas->update();
}

// A paint is on its way while a shown, non-empty main window is invalid or has a blit scheduled.
bool AnyPaintPending() {
    for (const auto& window : windows) {
        // A hidden or minimised window may get no paint event; counting it as pending would make
        // GetMessageA keep waiting and never reach the idle handler. The same goes for a canvas
        // without area.
        if (!IsMainWindow(window.get()) || !window->frame->isVisible() || window->frame->isMinimized())
            continue;
        if (window->canvas->width() <= 0 || window->canvas->height() <= 0) continue;
        if (window->invalid || window->blitPending) return true;
    }
    return false;
}

void ReactivateOwner(Window* owner) {
    QWidget* widget = OwnerWidget(owner);
    if (widget == nullptr || !widget->isVisible()) return;
    widget->activateWindow();
    // Keys are handled by the canvas, so activating the frame alone would not be enough.
    if (IsMainWindow(owner)) owner->canvas->setFocus(Qt::ActiveWindowFocusReason);
}

// ---- The Qt classes of the main window ---------------------------------------------------------
// The close box asks the window's procedure, which leaves it to the default processing: the
// window is destroyed by DefWindowProcA, never by Qt.
void MainFrame::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the frame itself. If the procedure destroys the
    // window in the next call, the frame is only buried, so this object outlives its own handler.
    event->ignore();
    if (window_->alive) window_->windowClass->definition.windowProc(window_, WM_CLOSE, 0, 0);
}

void MainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FollowFrameMargins(window_);
}

void MainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FollowFrameMargins(window_);
}

void MainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FollowFrameMargins(window_);
}

Canvas::Canvas(Window* window) : window_(window) {
    // Tells Qt not to fill the background first, as paintEvent covers the whole exposed area with
    // the content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void Canvas::paintEvent(QPaintEvent* event) {
    if (!window_->alive) return;
    // Cleared before the paint is delivered, so a blit that the procedure asks for meanwhile, as
    // ReleaseDC does, is not lost.
    window_->blitPending = false;
    // While this is set, DeliverPaint and EndPaint schedule no blit of their own: the copy below
    // shows the result, and another update would make each paint cause the next.
    window_->inPaintEvent = true;
    if (window_->invalid) DeliverPaint(window_);
    window_->inPaintEvent = false;
    // The procedure may have destroyed the window during WM_PAINT.
    if (!window_->alive) return;
    QPainter painter(this);
    // Source and target rectangles are the same because EnsureContentSize keeps the content at the
    // canvas's size; only the exposed part is copied.
    painter.drawImage(event->rect(), window_->content, event->rect());
    painter.end();
    // Also called when the event merely copied the content and no WM_PAINT was delivered.
    if (paintObserver) paintObserver(window_);
}

// The class asks for a whole repaint with erasing whenever the width or the height changes.
void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!window_->alive) return;
    EnsureContentSize(window_);
    // The bar is a child placed by hand, outside any Qt layout, so it has to follow each resize
    // here.
    LayOutScrollBar(window_);
}

namespace {

intptr_t ModifiersHeld(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ShiftModifier) ? kKeyShiftHeld : 0) |
           ((modifiers & Qt::ControlModifier) ? kKeyCtrlHeld : 0);
}

} // namespace

// Alt with a letter that names a menu never comes here: the menu bar takes it first. Alt with any
// other key is a system key, with no character; Alt alone is the menu bar's.
void Canvas::keyPressEvent(QKeyEvent* event) {
    if (!window_->alive || event->key() == Qt::Key_Alt) {
        event->ignore();
        return;
    }
    const intptr_t held = ModifiersHeld(event->modifiers());
    if (event->modifiers() & Qt::AltModifier) {
        // No character is packed in here, and TranslateMessage turns down anything but WM_KEYDOWN,
        // so a system key produces no WM_CHAR.
        const intptr_t lParam = 1 | held | (static_cast<intptr_t>(KF_ALTDOWN) << 16);
        PostToQueue(window_, WM_SYSKEYDOWN, VirtualKeyOf(event), lParam);
        event->ignore();
        return;
    }
    const int character = CharacterOf(event);
    // The character travels one higher, so that 0 means none: Enter is stored as 14 and read back
    // as 13, and -1 becomes 0. TranslateMessage reads nine bits because byte 255 is stored as 256.
    const intptr_t lParam = 1 | held | (static_cast<intptr_t>(character + 1) << 16);
    PostToQueue(window_, WM_KEYDOWN, VirtualKeyOf(event), lParam);
    event->accept();
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!window_->alive || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // The position is in canvas pixels, y in the high and x in the low 16 bits: x 10, y 20 gives
    // 0x0014000A. PostWheel, by contrast, sends screen coordinates.
    const intptr_t lParam = static_cast<intptr_t>(
        (static_cast<uint32_t>(static_cast<uint16_t>(at.y())) << 16) | static_cast<uint16_t>(at.x()));
    PostToQueue(window_, WM_LBUTTONDBLCLK, MouseKeysHeld(event->modifiers(), event->buttons()), lParam);
    event->accept();
}

void Canvas::wheelEvent(QWheelEvent* event) {
    PostWheel(window_, event);
    event->accept();
}

// ---- Window class and window ----------------------------------------------------------------
uint16_t RegisterClassExA(const WindowClass* windowClass) {
    if (windowClass == nullptr || windowClass->className == nullptr || windowClass->windowProc == nullptr)
        return 0;
    // A name can be registered once; a second attempt returns 0 and leaves the first class as it
    // was.
    if (FindClass(windowClass->className) != nullptr) return 0;
    auto registered = std::make_unique<RegisteredClass>();
    registered->definition = *windowClass;
    registered->name = windowClass->className;
    if (windowClass->menuName != nullptr) registered->menuName = windowClass->menuName;
    // The copied definition still points at the caller's strings; it is turned to the record's own
    // so that the caller may release them. The record does not move when its unique_ptr does, so
    // these pointers hold.
    registered->definition.className = registered->name.c_str();
    registered->definition.menuName =
        windowClass->menuName != nullptr ? registered->menuName.c_str() : nullptr;
    // Added before the atom is worked out, hence the minus one there: the first class gets 0xC000,
    // the second 0xC001.
    classes.push_back(std::move(registered));
    // Atoms of registered classes start at 0xC000.
    return static_cast<uint16_t>(0xC000 + classes.size() - 1);
}

Window* CreateWindowExA(const char* className, const char* title, int32_t x, int32_t y, int32_t width,
                        int32_t height, InstanceHandle) {
    const RegisteredClass* windowClass = FindClass(className);
    if (windowClass == nullptr || qApp == nullptr) return nullptr;
    // By default Qt quits when the last window closes; here the program ends through
    // PostQuitMessage.
    QApplication::setQuitOnLastWindowClosed(false);

    Window* window = NewWindow(WindowKind::Main);
    // Set before the frame and canvas exist, as their event handlers call the procedure through
    // it.
    window->windowClass = windowClass;
    window->frame = new MainFrame(window);
    window->canvas = new Canvas(window);
    // The frame becomes the canvas's parent and owner, and the scroll bar is a child of the
    // canvas, so deleting the frame later deletes all three.
    window->frame->setCentralWidget(window->canvas);
    window->frame->setFocusProxy(window->canvas);
    window->frame->setWindowTitle(QString::fromUtf8(title != nullptr ? title : ""));
    if (windowClass->definition.menuName != nullptr) {
        const MenuTemplate* menu =
            FindMenuTemplate(windowClass->definition.instance, windowClass->definition.menuName);
        // A menu name without a template gives a window without a menu; creation goes on.
        if (menu != nullptr) BuildMenu(window, menu);
    }
    // A single CW_USEDEFAULT among the four drops the other values as well and leaves the
    // placement to Qt and the window manager.
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT && width != CW_USEDEFAULT && height != CW_USEDEFAULT) {
        window->requestedOuter = QRect(x, y, width, height);
        window->outerPending = true;
        ApplyOuterGeometry(window);
    }
    // The frame, canvas and menu are in place by now, though nothing is shown. A procedure that
    // answers -1 refuses the window, but still receives WM_DESTROY.
    if (windowClass->definition.windowProc(window, WM_CREATE, 0, 0) == -1) {
        DestroyMainWindow(window);
        return nullptr;
    }
    return window;
}

void ShowWindow(Window* window, int showCommand) {
    if (!IsMainWindow(window)) {
        if (window != nullptr && window->alive && window->widget != nullptr)
            window->widget->setVisible(showCommand != 0);
        return;
    }
    // The show commands: 0 hide, 2, 6 and 7 minimise, 3 maximise, the others show as it is.
    switch (showCommand) {
    // Hiding and minimising return at once, as the window must not then be raised, activated or
    // given the focus.
    case 0: window->frame->hide(); return;
    case 2:
    case 6:
    case 7: window->frame->showMinimized(); return;
    case 3: window->frame->showMaximized(); break;
    default: window->frame->show(); break;
    }
    window->frame->raise();
    window->frame->activateWindow();
    window->canvas->setFocus(Qt::ActiveWindowFocusReason);
}

bool UpdateWindow(Window* window) {
    if (!IsMainWindow(window)) return window != nullptr && window->alive;
    // Delivers WM_PAINT at once, without the queue, but only into the content: the canvas shows it
    // at the next paint event, which DeliverPaint schedules.
    if (window->invalid && window->frame->isVisible()) DeliverPaint(window);
    return true;
}

bool MoveWindow(Window* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    if (window == nullptr || !window->alive) return false;
    if (window->kind == WindowKind::Main) {
        if (window->frame == nullptr) return false;
        window->requestedOuter = QRect(x, y, width, height);
        // Armed again, so that margins which change later correct this new rectangle too.
        window->outerPending = true;
        ApplyOuterGeometry(window);
        if (repaint) InvalidateRect(window, true);
        return true;
    }
    // Dialogs and controls take the rectangle as Qt geometry, with no allowance for decoration and
    // no use of repaint.
    QWidget* widget = window->kind == WindowKind::Dialog ? window->dialog : window->widget;
    if (widget == nullptr) return false;
    widget->setGeometry(x, y, width, height);
    return true;
}

bool SetWindowTextA(Window* window, const char* text) {
    if (window == nullptr || !window->alive || text == nullptr) return false;
    const QString utf8 = QString::fromUtf8(text);
    switch (window->kind) {
    case WindowKind::Main: window->frame->setWindowTitle(utf8); return true;
    case WindowKind::Dialog: window->dialog->setWindowTitle(utf8); return true;
    case WindowKind::Control:
        if (auto* edit = qobject_cast<QLineEdit*>(window->widget)) {
            // A field shows the bytes it holds as the glyphs the views draw them with.
            edit->setText(GlyphText(text, std::strlen(text)));
        } else if (auto* button = qobject_cast<QAbstractButton*>(window->widget)) {
            button->setText(utf8);
        } else if (auto* label = qobject_cast<QLabel*>(window->widget)) {
            label->setText(utf8);
        } else if (window->widget != nullptr) {
            window->widget->setWindowTitle(utf8);
        }
        return true;
    }
    return false;
}

int GetWindowTextA(Window* window, char* text, int maxCount) {
    if (text == nullptr || maxCount <= 0) return 0;
    // Terminated before the checks that can fail, so a caller with a usable buffer reads an empty
    // string when 0 comes back.
    text[0] = '\0';
    if (window == nullptr || !window->alive) return 0;
    QByteArray bytes;
    switch (window->kind) {
    case WindowKind::Main: bytes = window->frame->windowTitle().toUtf8(); break;
    case WindowKind::Dialog: bytes = window->dialog->windowTitle().toUtf8(); break;
    case WindowKind::Control:
        if (auto* edit = qobject_cast<QLineEdit*>(window->widget)) {
            // The way back from the glyphs SetWindowTextA put in the field to bytes, with one
            // place kept for the terminator.
            const size_t count = BytesOfGlyphText(edit->text(), text, static_cast<size_t>(maxCount - 1));
            text[count] = '\0';
            return static_cast<int>(count);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(window->widget)) bytes = button->text().toUtf8();
        if (auto* label = qobject_cast<QLabel*>(window->widget)) bytes = label->text().toUtf8();
        break;
    }
    // The limit counts UTF-8 bytes, not characters: with maxCount 8, a title of 12 bytes yields 7
    // and the terminator.
    const int count = qMin(static_cast<int>(bytes.size()), maxCount - 1);
    std::memcpy(text, bytes.constData(), static_cast<size_t>(count));
    text[count] = '\0';
    return count;
}

bool InvalidateRect(Window* window, bool erase) {
    if (window == nullptr || !window->alive) return false;
    if (window->kind == WindowKind::Main) {
        if (window->canvas == nullptr) return false;
        window->invalid = true;
        // An earlier request to erase survives a later call without one; BeginPaint clears it.
        window->eraseOnPaint = window->eraseOnPaint || erase;
        ScheduleBlit(window);
        return true;
    }
    // For a control this updates the whole top-level widget around it; erase has no effect here.
    QWidget* widget = OwnerWidget(window);
    if (widget != nullptr) widget->update();
    return widget != nullptr;
}

// Calls the procedure directly and returns its answer, passing by the queue, so it runs ahead of
// messages already posted.
intptr_t SendMessageA(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (window == nullptr || !window->alive) return 0;
    switch (window->kind) {
    case WindowKind::Main: return window->windowClass->definition.windowProc(window, message, wParam, lParam);
    case WindowKind::Dialog:
        return window->dialogProc != nullptr ? window->dialogProc(window, message, wParam, lParam) : 0;
    case WindowKind::Control: {
        // Zero or anything above 32767 sets the field's widest limit; a wParam of 20 sets 20.
        if (auto* edit = qobject_cast<QLineEdit*>(window->widget); edit != nullptr && message == EM_LIMITTEXT)
            edit->setMaxLength(wParam == 0 || wParam > kLineEditMaxLength ? kLineEditMaxLength
                                                                          : static_cast<int>(wParam));
        intptr_t result = 0;
        // ListBoxMessage works on the record's list, returns whether it took the message and
        // leaves the answer in result. Whatever it does not take gets 0.
        if (window->controlClass == ControlClass::ListBox &&
            ListBoxMessage(&window->list, message, wParam, lParam, &result)) {
            MirrorListBox(window);
            return result;
        }
        return 0;
    }
    }
    return 0;
}

intptr_t SendDlgItemMessageA(Window* dialog, int controlId, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    // An unknown control needs no check here if GetDlgItem gives null for it, since SendMessageA
    // answers 0 for a null window.
    return SendMessageA(GetDlgItem(dialog, controlId), message, wParam, lParam);
}

intptr_t DefWindowProcA(Window* window, uint32_t message, uintptr_t, intptr_t) {
    if (window == nullptr || !window->alive) return 0;
    switch (message) {
    case WM_CLOSE:
        // Only a main window is destroyed by default; for other kinds WM_CLOSE does nothing here.
        if (window->kind == WindowKind::Main) DestroyMainWindow(window);
        return 0;
    // eraseOnPaint is left alone, so an erase that was asked for still happens at the next
    // BeginPaint.
    case WM_PAINT:
        // Painting nothing still validates: the window is not asked again.
        window->invalid = false;
        return 0;
    default: return 0;
    }
}

void DestroyMainWindow(Window* window) {
    if (window == nullptr || !window->alive || window->kind != WindowKind::Main) return;
    // The window is still whole while its procedure handles WM_DESTROY.
    window->windowClass->definition.windowProc(window, WM_DESTROY, 0, 0);
    // Marked dead before the frame is hidden, so that events raised by hiding it find a dead
    // window and do not reach the procedure.
    window->alive = false;
    window->frame->hide();
    // Buried, not deleted, because this may be running inside the frame's own closeEvent. The
    // canvas and scroll bar go with it as its children, so their pointers are cleared too.
    BuryWidget(window->frame);
    window->frame = nullptr;
    window->canvas = nullptr;
    window->scrollBar = nullptr;
    window->menu = Menu{};
    window->hasMenu = false;
}

// ---- Reset, for tests that run the program more than once in one process ---------------------
void ResetWindowsAndClasses() {
    // The procedures are not called here: no WM_DESTROY is sent, and alive is cleared first so
    // that late Qt events are ignored.
    for (auto& window : windows)
        if (window->kind == WindowKind::Main && window->frame != nullptr) {
            window->alive = false;
            BuryWidget(window->frame);
            window->frame = nullptr;
            window->canvas = nullptr;
            window->scrollBar = nullptr;
        }
    // The order matters: the widgets hold pointers to window records and the records to classes,
    // so each is freed before what it points to.
    DeleteBuriedWidgets();
    windows.clear();
    classes.clear();
}
