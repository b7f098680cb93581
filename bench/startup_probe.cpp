// quorlan64 as it starts, reporting when its first paint has reached the window: the measured side
// of the startup benchmark. Given an image path, it then loads it and reports when its first page
// has been painted too.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

#include "app/app_state.h"
#include "app/image_file.h"
#include "platform/platform.h"
#include "platform/qt/testing/qt_test_hooks.h"

namespace {

long long NowMicroseconds() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

const char* imagePath = nullptr;
long long firstPaint = 0;
long long loadStart = 0;

void Finish() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("painted_us=%lld rss_kb=%ld", firstPaint, usage.ru_maxrss);
    if (loadStart != 0) std::printf(" load_to_page_us=%lld", NowMicroseconds() - loadStart);
    std::printf("\n");
    std::fflush(stdout);
    std::_Exit(0);
}

void LoadImage() {
    loadStart = NowMicroseconds();
    char reason[128];
    if (!LoadImageFile(imagePath, nullptr, reason, sizeof reason)) {
        std::fprintf(stderr, "startup_probe: %s: %s\n", imagePath, reason);
        std::_Exit(1);
    }
    InvalidateRect(AppState.mainWindow, true);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    imagePath = argc > 1 ? argv[1] : nullptr;
    int paints = 0;
    QtSetPaintObserver([&paints](Window*) {
        ++paints;
        if (paints == 1) {
            firstPaint = NowMicroseconds();
            QTimer::singleShot(0, imagePath != nullptr ? LoadImage : Finish);
        } else if (loadStart != 0 && AppState.imageBase != nullptr) {
            QTimer::singleShot(0, Finish);
        }
    });
    return ProgramMain(&ProgramResources, SW_SHOWDEFAULT);
}
