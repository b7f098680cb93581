// Start-up, the main window procedure and the message loop.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr char kMainWindowClass[] = "Quorlan64Class";
constexpr char kMainWindowTitle[] = "Quorlan 64 - The Nintendo 64 Hackers Tool";

// Loads the accelerators, registers the class, creates, shows and updates the main window: 1 when
// all of that succeeded, 0 at the first step that failed (named by FailedStartupStep()).
int InitMainWindow(InstanceHandle instance, int showCommand);
// The platform call whose failure ended the last InitMainWindow, null when it succeeded.
const char* FailedStartupStep();

intptr_t MainWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Runs until the quit message or a failed read of the next message; releases the image and gives
// the loop's exit code (the quit message's code, 0 after a failed read).
int RunMessageLoop();
