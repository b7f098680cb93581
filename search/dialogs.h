// The procedures of the View Address Offset, Load Address and Search dialogs.
#pragma once

#include <cstdint>

#include "platform/platform.h"

intptr_t OffsetDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SearchDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// OK takes the typed load address only when it reads as one (see ReadLoadAddress); otherwise the
// dialog stays open and its note says why.
intptr_t LoadAddressDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
