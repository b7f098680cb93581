// The procedures of the View Address Offset and Search dialogs.
#pragma once

#include <cstdint>

#include "platform/platform.h"

intptr_t OffsetDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SearchDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
