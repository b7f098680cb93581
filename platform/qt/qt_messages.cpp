// The message queue over Qt's event loop, the quit request, and the loading of the accelerator
// tables.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <deque>

#include "platform/qt/qt_backend.h"

namespace {

std::deque<Message> queue;
bool quitRequested = false;
int quitCode = 0;

void WakeEventLoop() {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

} // namespace

void PostToQueue(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    queue.push_back(Message{window, message, wParam, lParam});
    // Qt may be about to sleep in its poll: the system's loop must see the message now.
    WakeEventLoop();
}

void ResetMessageQueue() {
    queue.clear();
    quitRequested = false;
    quitCode = 0;
    ForgetAcceleratorTables();
}

// Qt delivers input, paints and timers while the queue is empty; the key, character and command
// messages that its handlers queue come back here one at a time. The quit request is read only once
// the queue is empty, so messages already queued are still processed.
int GetMessageA(Message* message) {
    if (message == nullptr || qApp == nullptr) return -1;
    for (;;) {
        DeleteBuriedWidgets();
        if (!queue.empty()) {
            *message = queue.front();
            queue.pop_front();
            return 1;
        }
        if (quitRequested) {
            quitRequested = false;
            *message = Message{nullptr, WM_QUIT, static_cast<uintptr_t>(quitCode), 0};
            return 0;
        }
        if (idleHandler) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!queue.empty() || quitRequested) continue;
            if (AnyPaintPending()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                continue;
            }
            if (idleHandler()) continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// A key-down that has a character is followed by its character message, ahead of any later input.
void TranslateMessage(const Message* message) {
    if (message == nullptr || message->message != WM_KEYDOWN) return;
    const int character = static_cast<int>((message->lParam >> 16) & 0x1FF) - 1;
    if (character < 0) return;
    queue.push_front(Message{message->window, WM_CHAR, static_cast<uintptr_t>(character), 1});
}

intptr_t DispatchMessageA(const Message* message) {
    if (message == nullptr || message->window == nullptr || !message->window->alive) return 0;
    return SendMessageA(message->window, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    quitRequested = true;
    quitCode = exitCode;
    WakeEventLoop();
}

// ---- Accelerators ------------------------------------------------------------------------
// Matched and translated by the common layer (platform/common/accelerators.h); this backend tells
// it which windows are alive and hands the command to the window's procedure.

namespace {

bool QtWindowAlive(Window* window) {
    return window != nullptr && window->alive;
}

constexpr AcceleratorHost kQtAcceleratorHost = {QtWindowAlive, SendMessageA};

} // namespace

AcceleratorTable* LoadAcceleratorsA(InstanceHandle instance, const char* name) {
    return LoadAcceleratorTable(instance, name, &kQtAcceleratorHost);
}
