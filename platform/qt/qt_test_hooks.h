// What tests and benchmarks reach of the desktop window: its frame, canvas, content and cells,
// and the hooks that let them run steps inside the program's own message loop.
#pragma once

#include <functional>
#include <string>

#include "platform/grid/char_grid.h"
#include "platform/platform.h"

class QAction;
class QFont;
class QImage;
class QMainWindow;
class QWidget;

// The parts of a main window; null for a window that is not (or no longer) a main window.
QMainWindow* QtFrameOf(Window* window);
QWidget* QtCanvasOf(Window* window);
QAction* QtMenuActionOf(Window* window, int commandId);
// What the client area shows, pixel by pixel and cell by cell.
const QImage& QtContentOf(Window* window);
const CharGrid& QtGridOf(Window* window);
// Line `line` of the cells from column `firstColumn` on, trailing blanks trimmed.
std::string QtGridLine(Window* window, int line, int firstColumn = 1);
// WM_PAINT messages delivered to the window so far.
int QtPaintCount(Window* window);

// Called by GetMessageA whenever the queue is empty, no quit is pending and no paint is on its
// way; it returns whether it did something. Unset, GetMessageA just waits for events.
void QtSetIdleHandler(std::function<bool()> handler);
// Called after every paint of a main window has reached its canvas.
void QtSetPaintObserver(std::function<void(Window*)> observer);

// The fixed font of SYSTEM_FIXED_FONT.
const QFont& QtFixedFont();

// Forgets every window, class, queued message and hook: the next program run starts afresh.
void QtResetPlatform();
