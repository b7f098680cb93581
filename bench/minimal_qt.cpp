// The startup benchmark's baseline: a bare Qt 6 Widgets program that shows one window and reports
// when its first paint has reached the window.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace {

long long painted = 0;

// The wall clock in microseconds, which the launching script reads too, and the peak memory.
long long NowMicroseconds() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void Report() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("painted_us=%lld rss_kb=%ld\n", painted, usage.ru_maxrss);
    std::fflush(stdout);
    std::_Exit(0);
}

class Window : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawText(16, 32, QStringLiteral("Hello"));
        // Timed at the end of the first paint, as the program's probe does.
        if (!reported_) {
            painted = NowMicroseconds();
            QTimer::singleShot(0, Report);
        }
        reported_ = true;
    }

  private:
    bool reported_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setGeometry(32, 32, 616, 464);
    window.show();
    return application.exec();
}
