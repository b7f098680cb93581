// Start-up, the main window and the message loop (to be written).
#include "app/main_window.h"

int InitMainWindow(InstanceHandle, int) { return 0; }
intptr_t MainWindowProc(Window*, uint32_t, uintptr_t, intptr_t) { return 0; }
int RunMessageLoop() { return 0; }
int ProgramMain(InstanceHandle, int) { return 0; }
