// Start-up, the main window procedure and the message loop.
#pragma once

#include <cstdint>

#include "platform/platform.h"

int InitMainWindow(InstanceHandle instance, int showCommand);
intptr_t MainWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Runs until the quit message; releases the image and gives the exit code.
int RunMessageLoop();
