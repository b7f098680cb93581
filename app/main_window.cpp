// Start-up, the main window procedure with its creation, paint and destruction, and the message loop.
#include "app/main_window.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/follow.h"
#include "app/graphics.h"
#include "app/image_file.h"
#include "app/navigation.h"
#include "app/scrolling.h"
#include "app/symbols_file.h"
#include "image/image_guard.h"
#include "platform/common/accelerators.h"
#include "views/decoder.h"
#include "views/views.h"

namespace {

// The window is sized in cells of the fixed font; these stand in when its metrics can't be read
// (the quit request is then already posted, but the window is still moved and shown).
constexpr int32_t kFallbackCharWidth = 8;
constexpr int32_t kFallbackLineHeight = 16;

constexpr int32_t kWindowColumns = 77;
constexpr int32_t kWindowLines = 29;
constexpr int32_t kWindowX = 32;
constexpr int32_t kWindowY = 32;

const char* failedStartupStep = nullptr;

// The outer size the window opens at, in cells of the fixed font; 0 before they are measured.
int32_t OpeningWidth() {
    return kWindowColumns * AppState.charWidth;
}
int32_t OpeningHeight() {
    return kWindowLines * AppState.lineHeight;
}

int StartupFails(const char* step) {
    failedStartupStep = step;
    return 0;
}

void OnCreate(Window* window) {
    DeviceContext* dc = GetDC(window);
    if (dc == nullptr) QuitOnFailure("GetDC");
    Font* previousFont = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    if (previousFont == nullptr) QuitOnFailure("SelectObject");
    TextMetrics metrics;
    if (GetTextMetricsA(dc, &metrics)) {
        // The maximum width, not the average: each cell must hold the widest glyph.
        AppState.charWidth = metrics.tmMaxCharWidth;
        AppState.lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    } else {
        QuitOnFailure("GetTextMetricsA");
        AppState.charWidth = kFallbackCharWidth;
        AppState.lineHeight = kFallbackLineHeight;
    }
    if (SelectObject(dc, previousFont) == nullptr) QuitOnFailure("SelectObject");
    ReleaseDC(window, dc);
    // The scroll bar keeps to the strip right of the widest row, which ends at column 1 + kRowWidth.
    PlaceScrollBar(window, (1 + kRowWidth) * AppState.charWidth);
    if (!MoveWindow(window, kWindowX, kWindowY, OpeningWidth(), OpeningHeight(), true))
        QuitOnFailure("MoveWindow");
}

void OnPaint(Window* window) {
    PaintRecord paint;
    DeviceContext* dc = BeginPaint(window, &paint);
    if (dc == nullptr) QuitOnFailure("BeginPaint");
    // Every paint context starts with the platform's default font: the class keeps no context.
    Font* previousFont = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    if (previousFont == nullptr) QuitOnFailure("SelectObject");
    // One guarded operation: when the file was cut short the size is lowered first, and the page
    // start must then be clamped to it again before the page is drawn.
    RunImageOperation([dc] {
        ClampTopOffset();
        if (AppState.imageBase != nullptr) PaintCurrentView(dc);
    });
    // After the clamp: the bar shows the page as it is drawn.
    UpdateScrollBar(window);
    if (SelectObject(dc, previousFont) == nullptr) QuitOnFailure("SelectObject");
    EndPaint(window, &paint);
}

// The window is never made smaller than it opens: the header, the 24 rows and the scroll bar beside
// them all stay in view.
void OnGetMinMaxInfo(MinMaxInfo* limits) {
    if (limits == nullptr) return;
    limits->minTrackWidth = OpeningWidth();
    limits->minTrackHeight = OpeningHeight();
}

// A file dropped on the window loads as one chosen in the dialog; of several, the first, since the
// window shows one image.
void OnDropFiles(Window* window, DroppedFiles* drop) {
    char path[PATH_MAX] = {};
    const uint32_t count = DragQueryFileA(drop, kDragQueryCount, nullptr, 0);
    const uint32_t needed = count > 0 ? DragQueryFileA(drop, 0, nullptr, 0) : 0;
    if (count > 0) DragQueryFileA(drop, 0, path, sizeof path);
    DragFinish(drop);
    if (count == 0) return;
    if (needed >= sizeof path)
        ReportLoadFailure(window, "", path, strerror(ENAMETOOLONG));
    else
        OpenImageFile(window, path, nullptr);
}

} // namespace

int InitMainWindow(InstanceHandle instance, int showCommand) {
    failedStartupStep = nullptr;
    AppState.instance = instance;
    AppState.accelerators = LoadAcceleratorsA(instance, "Quorlan64Accelerators");
    if (AppState.accelerators == nullptr) return StartupFails("LoadAcceleratorsA");

    WindowClass windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW;
    windowClass.windowProc = MainWindowProc;
    windowClass.instance = instance;
    windowClass.background = COLOR_WINDOW + 1;
    windowClass.menuName = "Quorlan64Menu";
    windowClass.className = kMainWindowClass;
    if (RegisterClassExA(&windowClass) == 0) return StartupFails("RegisterClassExA");

    // The position and size are placeholders: WM_CREATE moves the window to its cell-based size.
    Window* window = CreateWindowExA(kMainWindowClass, kMainWindowTitle, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, instance);
    if (window == nullptr) return StartupFails("CreateWindowExA");
    AppState.mainWindow = window;
    // A file dropped on the window is loaded; the result is not checked, the window works without.
    DragAcceptFiles(window, true);

    ShowWindow(window, showCommand);
    if (!UpdateWindow(window)) return StartupFails("UpdateWindow");
    return 1;
}

const char* FailedStartupStep() {
    return failedStartupStep;
}

intptr_t MainWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT: OnPaint(window); return 0;
    case WM_KEYDOWN:
        if (!HandleGraphicsKey(window, static_cast<uint32_t>(wParam), (lParam & kKeyShiftHeld) != 0))
            HandleKeyDown(window, static_cast<uint32_t>(wParam));
        return 0;
    case WM_COMMAND: HandleCommand(window, static_cast<int>(LowWord(wParam))); return 0;
    case WM_MOUSEWHEEL: HandleMouseWheel(window, wParam); return 0;
    case WM_VSCROLL: HandleVerticalScroll(window, wParam); return 0;
    case WM_LBUTTONDBLCLK: HandleDoubleClick(window, lParam); return 0;
    case WM_DROPFILES: OnDropFiles(window, reinterpret_cast<DroppedFiles*>(wParam)); return 0;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MinMaxInfo*>(lParam)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

int RunMessageLoop() {
    Message message;
    for (;;) {
        const int got = GetMessageA(&message);
        if (got == -1) {
            ReleaseImage();
            return 0;
        }
        if (got == 0) {
            ReleaseImage();
            return static_cast<int>(message.wParam);
        }
        if (TranslateAcceleratorA(AppState.mainWindow, AppState.accelerators, &message) == 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

int ProgramAnswerWithoutWindow(int argc, char** argv) {
    static CommandLine line;
    ReadCommandLine(argc, argv, &line);
    return AnswerWithoutWindow(line);
}

// Every quit request carries 0, so the loop's code alone would report a failed platform call as
// success: the first failed call decides the exit code and is named on stderr.
int ProgramMain(InstanceHandle instance, int showCommand, int argc, char** argv) {
    static CommandLine line;
    ReadCommandLine(argc, argv, &line);
    const int answer = AnswerWithoutWindow(line);
    if (answer >= 0) return answer;
    if (InitMainWindow(instance, showCommand) == 0) {
        std::fprintf(stderr, "quorlan64: %s failed\n", FailedStartupStep());
        return 1;
    }
    // Shown first, so that a file that cannot be loaded is reported over the empty window.
    if (line.symbols != nullptr) LoadSymbolsFrom(AppState.mainWindow, line.symbols);
    if (line.file != nullptr) OpenImageFile(AppState.mainWindow, line.file, nullptr);
    const int loopCode = RunMessageLoop();
    if (FirstFailedCall() != nullptr) {
        std::fprintf(stderr, "quorlan64: %s failed\n", FirstFailedCall());
        return 1;
    }
    return loopCode;
}
