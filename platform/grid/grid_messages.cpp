// The message queue, the quit request and the accelerator tables on the character grid.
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

AcceleratorTable* LoadAcceleratorsA(InstanceHandle instance, const char* name) {
    if (GridCallFails("LoadAcceleratorsA")) return nullptr;
    const AcceleratorTemplate* source = FindAcceleratorTemplate(instance, name);
    if (source == nullptr) return nullptr;
    for (auto& table : Grid().tables)
        if (table->source == source) return table.get();
    Grid().tables.push_back(std::make_unique<AcceleratorTable>(AcceleratorTable{source}));
    return Grid().tables.back().get();
}

namespace {

// The grid's keys carry no Shift or Ctrl of their own (a key with Ctrl is posted as the character it
// types): only Alt, which makes a key WM_SYSKEYDOWN, is told apart.
bool Matches(const AcceleratorEntry& entry, const Message* message) {
    if (entry.key != message->wParam) return false;
    if ((entry.flags & FVIRTKEY) == 0) return message->message == WM_CHAR;
    const bool alt = message->message == WM_SYSKEYDOWN;
    if (!alt && message->message != WM_KEYDOWN) return false;
    return (entry.flags & (FSHIFT | FCONTROL | FALT)) == (alt ? FALT : 0);
}

} // namespace

int TranslateAcceleratorA(Window* window, AcceleratorTable* table, const Message* message) {
    if (message == nullptr || table == nullptr) return 0;
    window = Live(window);
    if (window == nullptr) return 0;
    bool known = false;
    for (auto& owned : Grid().tables)
        known = known || owned.get() == table;
    if (!known) return 0;
    const AcceleratorTemplate* source = table->source;
    for (size_t i = 0; i < source->entryCount; ++i)
        if (Matches(source->entries[i], message)) {
            // The high word 1 marks a command that came from an accelerator.
            const uintptr_t wParam =
                static_cast<uintptr_t>(source->entries[i].commandId & 0xFFFF) | (1u << 16);
            SendMessageA(window, WM_COMMAND, wParam, 0);
            return 1;
        }
    return 0;
}
