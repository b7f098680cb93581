// What tests and benchmarks reach of the desktop window: its frame, canvas and content, what its
// device contexts draw, and the hooks that let them run steps inside the program's own message loop.
// A library of the tests and benchmarks only: the window's program does not link it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"
#include "platform/qt/qt_observers.h"

class QAction;
class QFont;
class QImage;
class QMainWindow;
class QScrollBar;
class QWidget;

// The parts of a main window; null for a window that is not (or no longer) a main window.
QMainWindow* QtFrameOf(Window* window);
QWidget* QtCanvasOf(Window* window);
QAction* QtMenuActionOf(Window* window, int commandId);
// The window's vertical scroll bar, null before PlaceScrollBar.
QScrollBar* QtScrollBarOf(Window* window);
// What the client area shows, pixel by pixel.
const QImage& QtContentOf(Window* window);
// WM_PAINT messages delivered to the window so far.
int QtPaintCount(Window* window);

// Called by GetMessageA whenever the queue is empty, no quit is pending and no paint is on its
// way; it returns whether it did something. Unset, GetMessageA just waits for events.
void QtSetIdleHandler(std::function<bool()> handler);
// Called after every paint of a main window has reached its canvas.
void QtSetPaintObserver(std::function<void(Window*)> observer);

// Called with every drawing step of every main window.
void QtSetDrawObserver(std::function<void(const QtDrawing&)> observer);

// Called at every MessageBeep, after the bell.
void QtSetBeepObserver(std::function<void()> observer);

// The fixed font of SYSTEM_FIXED_FONT.
const QFont& QtFixedFont();

// Forgets every window, class, queued message and hook: the next program run starts afresh.
void QtResetPlatform();
