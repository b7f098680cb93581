// The program on the character grid as the test benches run it: the platform and the program's
// state put back together, and the program's own message loop over its window and accelerators.
#pragma once

#include "app/app_state.h"
#include "platform/grid/testing/grid_test_hooks.h"

// Every test of the program on the grid starts with it: the grid forgets its windows and plans,
// the program's record goes back to its start-up values.
inline void ResetGridProgram() {
    ResetGridPlatform();
    ResetAppState();
}

// The program's message loop steps until nothing is left to do; see PumpUntilIdle.
inline bool PumpProgram() {
    return PumpUntilIdle(AppState.mainWindow, AppState.accelerators);
}
