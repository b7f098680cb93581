// The message queue, the quit request and the loading of the accelerator tables on the character
// grid.
#include "platform/common/accelerators.h"
#include "platform/grid/grid_backend.h"

// Posted messages first, then the quit request, then paints: the order in which the desktop
// platform hands them out.
int GetMessageA(Message* message) {
    if (GridCallFails("GetMessageA")) return -1;
    if (message == nullptr) return -1;
    GridPlatform& grid = Grid();
    while (!grid.queue.empty()) {
        QueuedMessage next = grid.queue.front();
        grid.queue.pop_front();
        if (next.message.window == nullptr) next.message.window = grid.mainWindow;
        if (Live(next.message.window) == nullptr) continue;
        *message = next.message;
        grid.lastRead = next;
        return 1;
    }
    grid.lastRead = QueuedMessage{};
    if (grid.quitPending) {
        grid.quitPending = false;
        *message = Message{nullptr, WM_QUIT, static_cast<uintptr_t>(grid.quitCode), 0};
        return 0;
    }
    for (auto& window : grid.windows)
        if (window->alive && window->kind == WindowKind::TopLevel && window->visible && window->invalid) {
            *message = Message{window.get(), WM_PAINT, 0, 0};
            return 1;
        }
    return -1;
}

// The character comes next, before anything queued after the key.
void TranslateMessage(const Message* message) {
    GridPlatform& grid = Grid();
    if (message == nullptr || message->message != WM_KEYDOWN || grid.lastRead.character < 0) return;
    const Message& read = grid.lastRead.message;
    if (read.window != message->window || read.message != message->message ||
        read.wParam != message->wParam || read.lParam != message->lParam)
        return;
    grid.queue.push_front(
        {Message{message->window, WM_CHAR, static_cast<uintptr_t>(grid.lastRead.character), 1}, -1});
    grid.lastRead.character = -1;
}

intptr_t DispatchMessageA(const Message* message) {
    if (message == nullptr || message->message == WM_QUIT) return 0;
    Window* window = Live(message->window);
    if (window == nullptr) return 0;
    return Deliver(window, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    Grid().quitPending = true;
    Grid().quitCode = exitCode;
}

// ---- Accelerators ------------------------------------------------------------------------
// Matched and translated by the common layer (platform/common/accelerators.h); the grid tells it
// which windows are its own and alive and hands the command to the window's procedure.

namespace {

bool GridWindowAlive(Window* window) {
    return Live(window) != nullptr;
}

constexpr AcceleratorHost kGridAcceleratorHost = {GridWindowAlive, SendMessageA};

} // namespace

AcceleratorTable* LoadAcceleratorsA(InstanceHandle instance, const char* name) {
    if (GridCallFails("LoadAcceleratorsA")) return nullptr;
    return LoadAcceleratorTable(instance, name, &kGridAcceleratorHost);
}
