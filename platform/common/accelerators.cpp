// The accelerator tables, their matching rule and TranslateAcceleratorA, for both backends.
#include "platform/common/accelerators.h"

#include <deque>

namespace {

// A deque, so that a table's handle stays good while more are loaded.
std::deque<AcceleratorTable>& Tables() {
    static std::deque<AcceleratorTable> tables;
    return tables;
}

bool Loaded(const AcceleratorTable* table) {
    for (const AcceleratorTable& loaded : Tables())
        if (&loaded == table) return true;
    return false;
}

} // namespace

AcceleratorTable* LoadAcceleratorTable(InstanceHandle instance, const char* name,
                                       const AcceleratorHost* host) {
    const AcceleratorTemplate* source = FindAcceleratorTemplate(instance, name);
    if (source == nullptr || host == nullptr) return nullptr;
    for (AcceleratorTable& loaded : Tables())
        if (loaded.source == source && loaded.host == host) return &loaded;
    Tables().push_back(AcceleratorTable{source, host});
    return &Tables().back();
}

void ForgetAcceleratorTables() {
    Tables().clear();
}

uint8_t KeysHeldWith(const Message& message) {
    uint8_t held = 0;
    if ((message.lParam & kKeyShiftHeld) != 0) held |= FSHIFT;
    if ((message.lParam & kKeyCtrlHeld) != 0) held |= FCONTROL;
    if (message.message == WM_SYSKEYDOWN ||
        (HighWord(static_cast<uintptr_t>(message.lParam)) & KF_ALTDOWN) != 0)
        held |= FALT;
    return held;
}

const AcceleratorEntry* MatchedAccelerator(const AcceleratorTemplate& table, const Message& message) {
    const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    for (size_t i = 0; i < table.entryCount; ++i) {
        const AcceleratorEntry& entry = table.entries[i];
        if (entry.key != message.wParam) continue;
        if ((entry.flags & FVIRTKEY) == 0) {
            if (message.message == WM_CHAR) return &entry;
        } else if (keyDown && (entry.flags & (FSHIFT | FCONTROL | FALT)) == KeysHeldWith(message)) {
            return &entry;
        }
    }
    return nullptr;
}

// Only the messages of the window itself: a key typed into another window is that window's, and
// a dialog's keys never come through the program's loop.
int TranslateAcceleratorA(Window* window, AcceleratorTable* table, const Message* message) {
    if (message == nullptr || !Loaded(table)) return 0;
    if (window == nullptr || message->window != window || !table->host->windowAlive(window)) return 0;
    const AcceleratorEntry* entry = MatchedAccelerator(*table->source, *message);
    if (entry == nullptr) return 0;
    // The high word 1 marks a command that came from an accelerator.
    table->host->send(window, WM_COMMAND,
                      (uintptr_t(1) << 16) | static_cast<uint32_t>(entry->commandId & 0xFFFF), 0);
    return 1;
}
