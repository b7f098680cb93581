// Where the desktop window lets a test or a benchmark watch it and run steps in its message loop:
// each empty in the program, set only through the tests' library (platform/qt/testing/).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

// One drawing step of a main window's device contexts, reported as it is made: the content erased
// to the background as a paint begins, or a text run that TextOutA drew.
struct QtDrawing {
    enum class Kind { Erase, Text };
    Kind kind = Kind::Erase;
    Window* window = nullptr;
    // A text run: its top-left corner in pixels, its bytes (good only during the call) and colour,
    // and the cell of its font, lines a height plus the external leading apart.
    int32_t x = 0, y = 0;
    const char* text = nullptr;
    int count = 0;
    ColorRef color = 0;
    int32_t charWidth = 0;
    int32_t lineStep = 0;
};

// Called by GetMessageA whenever the queue is empty, no quit is pending and no paint is on its way;
// it returns whether it did something. Empty: GetMessageA just waits for events.
extern std::function<bool()> idleHandler;
// Called after every paint of a main window has reached its canvas.
extern std::function<void(Window*)> paintObserver;
// Called with every drawing step of every main window.
extern std::function<void(const QtDrawing&)> drawObserver;
// Called at every MessageBeep, after the bell.
extern std::function<void()> beepObserver;
