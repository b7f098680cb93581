// The list box's rules, the same in both backends.
#include "platform/common/list_box.h"

#include <cstring>

#include "platform/platform.h"
#include "platform/resource_types.h"

namespace {

// The index is unsigned, so a caller's -1 arrives as a huge value and fails this one comparison;
// no separate test for negatives is needed.
bool HasItem(const ListBoxState& list, uintptr_t index) {
    return index < list.items.size();
}

} // namespace

bool ListBoxMessage(ListBoxState* list, uint32_t message, uintptr_t wParam, intptr_t lParam,
                    intptr_t* result) {
    switch (message) {
    case LB_ADDSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        list->items.emplace_back(text != nullptr ? text : "");
        *result = static_cast<intptr_t>(list->items.size() - 1);
        return true;
    }
    case LB_RESETCONTENT:
        list->items.clear();
        list->selection = -1;
        *result = 0;
        return true;
    case LB_SETCURSEL:
        // An index of -1 clears the selection through this path too, so LB_ERR is the result of a
        // deliberate clear as well as of a bad index.
        if (!HasItem(*list, wParam)) {
            list->selection = -1;
            *result = LB_ERR;
        } else {
            list->selection = static_cast<int>(wParam);
            *result = list->selection;
        }
        return true;
    case LB_GETCURSEL: *result = list->selection; return true;
    case LB_GETCOUNT: *result = static_cast<intptr_t>(list->items.size()); return true;
    case LB_GETTEXTLEN:
        *result = HasItem(*list, wParam) ? static_cast<intptr_t>(list->items[wParam].size()) : LB_ERR;
        return true;
    case LB_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        // The message carries no buffer size: the caller must provide the item's length plus one
        // byte, and LB_GETTEXTLEN gives that length without the zero.
        if (!HasItem(*list, wParam) || buffer == nullptr) {
            *result = LB_ERR;
            return true;
        }
        const std::string& item = list->items[wParam];
        std::memcpy(buffer, item.data(), item.size());
        buffer[item.size()] = '\0';
        *result = static_cast<intptr_t>(item.size());
        return true;
    }
    default: return false;
    }
}

int ListBoxKeyTarget(const ListBoxState& list, uint32_t virtualKey, int pageRows) {
    const int last = static_cast<int>(list.items.size()) - 1;
    if (last < 0) return -1;
    const int at = list.selection;
    // One row of the old page stays in view: 10 visible rows move by 9. For pageRows of 1 or less
    // the step is still 1.
    const int page = pageRows > 1 ? pageRows - 1 : 1;
    int to = 0;
    switch (virtualKey) {
    case VK_UP: to = at - 1; break;
    case VK_DOWN: to = at + 1; break;
    case VK_PRIOR: to = at - page; break;
    // With no selection `at` is -1; counting from row 0 instead makes a step of 9 land on row 9,
    // not 8.
    case VK_NEXT: to = (at < 0 ? 0 : at) + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = last; break;
    default: return -1;
    }
    if (at < 0 && virtualKey != VK_END && virtualKey != VK_NEXT) to = 0;
    // With 5 items, row 3 plus a step of 9 gives 12, held to 4. At an end the result is the
    // current row, which ListBoxChoose reports as no change.
    return to < 0 ? 0 : (to > last ? last : to);
}

bool ListBoxChoose(ListBoxState* list, int index) {
    // The sign is tested before the cast, which would turn a negative index into a large one; the
    // -1 of ListBoxKeyTarget is therefore refused here.
    if (index < 0 || static_cast<size_t>(index) >= list->items.size() || index == list->selection)
        return false;
    list->selection = index;
    return true;
}

bool ListBoxNotifies(uint32_t style) {
    return (style & LBS_NOTIFY) != 0;
}
