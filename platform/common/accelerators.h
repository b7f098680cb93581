// The accelerator tables and TranslateAcceleratorA, once for both backends: which key or character
// message an entry matches, with which Shift, Ctrl and Alt, for which window. A backend only loads
// the tables and delivers the key messages and the commands.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/resource_types.h"

// A key message's lParam says which of Shift and Ctrl were held with the key, beside the repeat
// count in its low word and KF_ALTDOWN in its high word: every backend sets them so.
constexpr intptr_t kKeyShiftHeld = intptr_t(1) << 25;
constexpr intptr_t kKeyCtrlHeld = intptr_t(1) << 26;

// What only the backend that loads a table knows: which windows are its own and alive, and how a
// message reaches a window's procedure.
struct AcceleratorHost {
    bool (*windowAlive)(Window* window);
    intptr_t (*send)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
};

struct AcceleratorTable {
    const AcceleratorTemplate* source = nullptr;
    const AcceleratorHost* host = nullptr;
};

// The table of the module's template of that name, the same table each time it is loaded for the
// same host; null when the module holds no such template.
AcceleratorTable* LoadAcceleratorTable(InstanceHandle instance, const char* name,
                                       const AcceleratorHost* host);
// Every table loaded so far is forgotten, and its handle no longer matches anything.
void ForgetAcceleratorTables();

// FSHIFT, FCONTROL and FALT as they were held with a key message: Alt for WM_SYSKEYDOWN or
// KF_ALTDOWN, Shift and Ctrl from the bits above.
uint8_t KeysHeldWith(const Message& message);

// The first entry of the table that the message matches, null for none. An entry without FVIRTKEY
// matches a character message of its code, whatever its flags (the character already says what
// Shift and Ctrl made of the key); one with FVIRTKEY matches a key-down (WM_KEYDOWN or
// WM_SYSKEYDOWN) of its virtual key with Shift, Ctrl and Alt held exactly as its flags say.
const AcceleratorEntry* MatchedAccelerator(const AcceleratorTemplate& table, const Message& message);
