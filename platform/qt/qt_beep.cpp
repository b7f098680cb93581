// The platform's beep: the desktop's bell.
#include <QApplication>

#include "platform/qt/qt_backend.h"

std::function<void()> beepObserver;

bool MessageBeep(uint32_t) {
    if (qApp == nullptr) return false;
    QApplication::beep();
    if (beepObserver) beepObserver();
    return true;
}
