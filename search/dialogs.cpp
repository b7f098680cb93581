// The two dialog procedures (to be written).
#include "search/dialogs.h"

intptr_t OffsetDialogProc(Window*, uint32_t, uintptr_t, intptr_t) { return 0; }
intptr_t SearchDialogProc(Window*, uint32_t, uintptr_t, intptr_t) { return 0; }
