// The message queue over Qt's event loop, the quit request, and the accelerator tables.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <deque>

#include "platform/qt/qt_backend.h"

namespace {

std::deque<Message> queue;
bool quitRequested = false;
int quitCode = 0;
std::vector<std::unique_ptr<AcceleratorTable>> acceleratorTables;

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
    acceleratorTables.clear();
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

AcceleratorTable* LoadAcceleratorsA(InstanceHandle instance, const char* name) {
    const AcceleratorTemplate* source = FindAcceleratorTemplate(instance, name);
    if (source == nullptr) return nullptr;
    acceleratorTables.push_back(std::make_unique<AcceleratorTable>());
    acceleratorTables.back()->source = source;
    return acceleratorTables.back().get();
}

namespace {

// The FSHIFT, FCONTROL and FALT an entry must have to match the key message.
uint8_t KeysHeldOf(const Message* message) {
    uint8_t held = 0;
    if (message->lParam & kKeyShiftHeld) held |= FSHIFT;
    if (message->lParam & kKeyCtrlHeld) held |= FCONTROL;
    if (message->message == WM_SYSKEYDOWN || (HighWord(static_cast<uintptr_t>(message->lParam)) & KF_ALTDOWN))
        held |= FALT;
    return held;
}

bool Matches(const AcceleratorEntry& entry, const Message* message) {
    if (entry.key != message->wParam) return false;
    if ((entry.flags & FVIRTKEY) == 0) return message->message == WM_CHAR;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return false;
    return (entry.flags & (FSHIFT | FCONTROL | FALT)) == KeysHeldOf(message);
}

} // namespace

// Character-code entries match the character messages of the window itself, virtual-key entries
// its key-downs; a dialog's keys never come through this loop.
int TranslateAcceleratorA(Window* window, AcceleratorTable* table, const Message* message) {
    if (window == nullptr || table == nullptr || table->source == nullptr || message == nullptr) return 0;
    if (message->window != window || !window->alive) return 0;
    for (size_t i = 0; i < table->source->entryCount; ++i) {
        const AcceleratorEntry& entry = table->source->entries[i];
        if (!Matches(entry, message)) continue;
        // The high word 1 marks a command from an accelerator.
        SendMessageA(window, WM_COMMAND, (1u << 16) | static_cast<uint32_t>(entry.commandId & 0xFFFF), 0);
        return 1;
    }
    return 0;
}
