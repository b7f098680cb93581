// How long a key press takes to reach the screen in each view of a 64 MiB image: from the key event
// until the program's own loop is idle again, its paint drawn and handed to the window system. The baseline,
// measured in the same run, is a repaint that only shows the content again (no WM_PAINT).
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_state.h"
#include "image/image_file.h"
#include "platform/platform.h"
#include "platform/qt/qt_test_hooks.h"
#include "resources/resource_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kImageSize = 64u << 20;
constexpr int kPresses = 200;

struct Series {
    std::string name;
    std::vector<double> milliseconds;
};

void Print(const Series& series) {
    std::vector<double> sorted = series.milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&sorted](double q) { return sorted[static_cast<size_t>(q * (sorted.size() - 1))]; };
    std::printf("%-28s median %7.3f ms   p95 %7.3f ms   max %7.3f ms   (%zu presses)\n", series.name.c_str(),
                at(0.5), at(0.95), sorted.back(), sorted.size());
}

// A 64 MiB image of words that decode to a mix of instructions, made once in the temp folder.
std::string MakeImage() {
    char path[] = "/tmp/q64-key-repaint-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) std::exit(1);
    std::vector<uint32_t> chunk(1 << 16);
    uint32_t x = 0x12345678;
    for (uint32_t written = 0; written < kImageSize; written += static_cast<uint32_t>(chunk.size() * 4)) {
        for (uint32_t& word : chunk) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            word = x;
        }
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
    results.reserve(8); // `current` points into it
    Series* current = nullptr;
    Clock::time_point pressed;
    bool waiting = false;
    bool painted = false;
    QtSetPaintObserver([&painted](Window*) { painted = true; });

    // The steps run whenever the loop is idle: load, then per view the presses, one at a time.
    const struct {
        const char* name;
        int command;
    } views[] = {{"Memory view, Page Down", ID_VIEW_MEMORY},
                 {"Program view, Page Down", ID_VIEW_PROGRAM},
                 {"Text view, Page Down", ID_VIEW_TEXT}};
    size_t view = 0;
    int presses = 0;
    bool loaded = false;
    bool baselineDone = false;
    // The loop is idle again once the paint has been drawn and handed to the window system.
    QtSetIdleHandler([&]() {
        if (waiting && painted && current != nullptr)
            current->milliseconds.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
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
        if (view < std::size(views)) {
            if (current == nullptr) {
                SendMessageA(window, WM_COMMAND, static_cast<uintptr_t>(views[view].command), 0);
                results.push_back(Series{views[view].name, {}});
                current = &results.back();
                presses = 0;
                return true;
            }
            if (presses < kPresses) {
                ++presses;
                pressed = Clock::now();
                waiting = true;
                QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QCoreApplication::sendEvent(canvas, &down);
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
    std::printf("key press to painted page, 64 MiB image, platform %s:\n",
                qPrintable(QGuiApplication::platformName()));
    for (const Series& series : results)
        Print(series);
    return code;
}
