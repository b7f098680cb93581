// The procedures of the View Address Offset, Load Address, Search, References and Go to Name dialogs.
#pragma once

#include <cstdint>

#include "platform/platform.h"

intptr_t OffsetDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SearchDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// OK takes the typed load address only when it reads as one (see ReadLoadAddress); otherwise the
// dialog stays open and its note says why.
intptr_t LoadAddressDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The references app/reference_lists.h found, titled with their address: Go To, Enter or a
// double-click shows the chosen row as a follow does (Back returns to the page left).
intptr_t ReferencesDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The loaded names, filtered as the field is typed in: Go To, Enter or a double-click shows the row
// of the selected name's address (less the load address) as a follow does; a name outside the
// image, or none selected, beeps and the dialog stays open.
intptr_t GoToNameDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
