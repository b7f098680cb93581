// A list box's items and selection and the rules of its messages and keys, once for both
// backends: a backend keeps this state in its control and only mirrors it on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ListBoxState {
    std::vector<std::string> items;
    int selection = -1; // LB_ERR: none
};

// The LB_ messages (platform.h) on a list: true with *result when message is one of them. None of
// them notifies the dialog: only the user's choices do.
bool ListBoxMessage(ListBoxState* list, uint32_t message, uintptr_t wParam, intptr_t lParam,
                    intptr_t* result);

// Where a navigation key moves the selection of a list that shows pageRows rows at a time: Up and
// Down a row, Page Up and Page Down a page less one row, Home and End to either end, none past an
// end; from no selection Page Down moves as from the first row, End selects the last and every
// other key the first. -1 for a key that is
// no navigation key or a list without items.
int ListBoxKeyTarget(const ListBoxState& list, uint32_t virtualKey, int pageRows);

// Selects item index as a click or a key does: true when the selection changed, which a list with
// LBS_NOTIFY tells its dialog with LBN_SELCHANGE.
bool ListBoxChoose(ListBoxState* list, int index);

// Whether the list tells its dialog of the user's choices (LBN_SELCHANGE, LBN_DBLCLK).
bool ListBoxNotifies(uint32_t style);
