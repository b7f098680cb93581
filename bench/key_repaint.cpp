// How long a key press, a notch of the mouse wheel and a followed jump take to reach the screen in a
// 64 MiB image: from the input event until the program's own loop is idle again, its paint drawn and
// handed to the window system. The baseline, measured in the same run, is a repaint that only shows
// the content again (no WM_PAINT).
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_state.h"
#include "app/image_file.h"
#include "platform/platform.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "resources/resource_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kImageSize = 64u << 20;
constexpr int kPresses = 200;

struct Series {
    std::string name;
    std::vector<double> milliseconds;
    int unmoved = 0; // inputs after which the page start was the same: a move that did not happen
};

void Print(const Series& series) {
    std::vector<double> sorted = series.milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&sorted](double q) { return sorted[static_cast<size_t>(q * (sorted.size() - 1))]; };
    std::printf("%-28s median %7.3f ms   p95 %7.3f ms   max %7.3f ms   (%zu inputs", series.name.c_str(),
                at(0.5), at(0.95), sorted.back(), sorted.size());
    // The baseline moves nothing on purpose.
    if (series.name.rfind("baseline", 0) != 0) std::printf(", %d moved nothing", series.unmoved);
    std::printf(")\n");
}

// The console's word w as the copier's order stores it, read as one little-endian number.
uint32_t StoredWord(uint32_t w) {
    return std::rotr(w, 16);
}

// A 64 MiB image of words that decode to a mix of instructions, made once in the temp folder. The
// first row of every Program page is a J to the first row of another page, so that a followed
// jump always lands on a page that has one to follow again.
std::string MakeImage() {
    char path[] = "/tmp/q64-key-repaint-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) std::exit(1);
    constexpr uint32_t kPageWords = 24;
    constexpr uint32_t kPages = kImageSize / 4 / kPageWords;
    std::vector<uint32_t> chunk(kPageWords << 12);
    uint32_t x = 0x12345678;
    const auto next = [&x] {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        return x;
    };
    for (uint32_t written = 0; written < kImageSize; written += static_cast<uint32_t>(chunk.size() * 4)) {
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = i % kPageWords == 0 ? StoredWord(0x08000000u | (next() % kPages) * kPageWords)
                                           : StoredWord(next());
        if (write(fd, chunk.data(), chunk.size() * 4) != static_cast<ssize_t>(chunk.size() * 4)) std::exit(1);
    }
    close(fd);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string image = MakeImage();

    std::vector<Series> results;
    results.reserve(10); // `current` points into it: the baseline and each input's series
    Series* current = nullptr;
    Clock::time_point pressed;
    bool waiting = false;
    bool painted = false;
    QtSetPaintObserver([&painted](Window*) { painted = true; });

    // The steps run whenever the loop is idle: load, then per series the inputs, one at a time.
    const auto pageDown = [](QWidget* canvas) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &down);
    };
    // Toward the user, as far as the end and back: a notch moves three rows.
    int notches = 0;
    const auto wheelNotch = [&notches](QWidget* canvas) {
        const QPointF at(20 * AppState.charWidth, 10 * AppState.lineHeight);
        const int turn = (notches++ / 100) % 2 == 0 ? -120 : 120;
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &wheel);
    };
    // A double-click on the page's first row, which holds a J.
    const auto follow = [](QWidget* canvas) {
        const QPointF at(20 * AppState.charWidth, 2 * AppState.lineHeight + AppState.lineHeight / 2);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, canvas->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &click);
    };
    // The Graphics view's pages: the default (rgba16, 32 texels at zoom 8), and the widest picture,
    // 74 texels at zoom 8 (592 x 384 pixels blended), in the palette format.
    const struct {
        const char* name;
        int command;
        std::function<void(QWidget*)> input;
        uint32_t textureWidth; // 0: as it is
    } inputs[] = {{"Memory view, Page Down", ID_VIEW_MEMORY, pageDown, 0},
                  {"Program view, Page Down", ID_VIEW_PROGRAM, pageDown, 0},
                  {"Text view, Page Down", ID_VIEW_TEXT, pageDown, 0},
                  {"Program view, wheel notch", ID_VIEW_PROGRAM, wheelNotch, 0},
                  {"Program view, jump followed", ID_VIEW_PROGRAM, follow, 0},
                  {"Graphics view, Page Down", ID_VIEW_GRAPHICS, pageDown, 0},
                  {"Graphics ci8 x74, Page Down", ID_VIEW_GRAPHICS_FORMAT_CI8, pageDown, 74}};
    size_t view = 0;
    int presses = 0;
    int32_t topBefore = 0;
    bool loaded = false;
    bool baselineDone = false;
    // The loop is idle again once the paint has been drawn and handed to the window system.
    QtSetIdleHandler([&]() {
        if (waiting && painted && current != nullptr) {
            current->milliseconds.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
            current->unmoved += AppState.topOffset == topBefore;
        }
        waiting = false;
        painted = false;
        Window* window = AppState.mainWindow;
        QWidget* canvas = QtCanvasOf(window);
        if (!loaded) {
            char reason[128];
            if (!LoadImageFile(image.c_str(), nullptr, reason, sizeof reason)) {
                std::fprintf(stderr, "key_repaint: %s\n", reason);
                std::exit(1);
            }
            InvalidateRect(window, true);
            loaded = true;
            return true;
        }
        if (!baselineDone) {
            if (current == nullptr) {
                results.push_back(Series{"baseline: show content only", {}});
                current = &results.back();
            }
            if (static_cast<int>(current->milliseconds.size()) < kPresses) {
                pressed = Clock::now();
                waiting = true;
                canvas->update();
                return true;
            }
            baselineDone = true;
            current = nullptr;
        }
        if (view < std::size(inputs)) {
            if (current == nullptr) {
                if (inputs[view].textureWidth != 0) AppState.textureWidth = inputs[view].textureWidth;
                SendMessageA(window, WM_COMMAND, static_cast<uintptr_t>(inputs[view].command), 0);
                results.push_back(Series{inputs[view].name, {}});
                current = &results.back();
                presses = 0;
                return true;
            }
            if (presses < kPresses) {
                ++presses;
                pressed = Clock::now();
                waiting = true;
                topBefore = AppState.topOffset;
                inputs[view].input(canvas);
                return true;
            }
            ++view;
            current = nullptr;
            return true;
        }
        PostQuitMessage(0);
        return true;
    });
    const int code = ProgramMain(&ProgramResources, SW_SHOWDEFAULT);
    unlink(image.c_str());
    std::printf("input to painted page, 64 MiB image, platform %s:\n",
                qPrintable(QGuiApplication::platformName()));
    for (const Series& series : results)
        Print(series);
    return code;
}
