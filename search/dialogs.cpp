// The procedures of the View Address Offset, Load Address, Search, References and Go to Name dialogs.
#include "search/dialogs.h"

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/follow.h"
#include "app/reference_lists.h"
#include "image/load_address.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "search/offset_conversion.h"
#include "search/search.h"
#include "views/names.h"

namespace {

// Eight hexadecimal digits reach every 32-bit offset, and the count includes the terminating zero.
constexpr int kOffsetDigitsRead = 9;

// "0x" and eight digits, the longest text a load address has.
constexpr int kLoadAddressCharacters = 10;

const char kLoadAddressHint[] = "Hex digits (0x optional),\nentry, or empty for none";
const char kNoEntryPoint[] = "The image is too short\nto hold an entry point";

// The note that says why OK took nothing; two lines of the width the note's box shows.
char refusalNote[64];

// The load address the field names, into loadAddress; the reason it names none, or null.
const char* TakeLoadAddress(const char* text) {
    const LoadAddressText typed = ReadLoadAddress(text, true);
    uint32_t address = 0;
    switch (typed.kind) {
    case LoadAddressKind::Invalid: {
        char reason[kLoadAddressRefusalLength + 1];
        FormatLoadAddressRefusal(typed, reason, sizeof reason);
        wsprintfA(refusalNote, sizeof refusalNote, "Not a load address:\n%s", reason);
        return refusalNote;
    }
    case LoadAddressKind::None: break;
    case LoadAddressKind::Address: address = typed.address; break;
    case LoadAddressKind::Entry:
        if (!EntryLoadAddress(&address)) return kNoEntryPoint;
        if (!IsWordAddress(address)) {
            wsprintfA(refusalNote, sizeof refusalNote, "The entry point %.8lX\nis not a multiple of 4",
                      address + kProgramImageOffset);
            return refusalNote;
        }
        break;
    }
    AppState.loadAddress = address;
    return nullptr;
}

} // namespace

intptr_t OffsetDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    char buffer[16] = {};
    switch (message) {
    case WM_INITDIALOG:
        // The field takes no more characters than OK reads, so what it shows is what it reads.
        SendMessageA(GetDlgItem(dialog, IDC_OFFSET), EM_LIMITTEXT, kOffsetDigitsRead - 1, 0);
        wsprintfA(buffer, sizeof buffer, "%lX", uint32_t(AppState.topOffset));
        if (!SetWindowTextA(GetDlgItem(dialog, IDC_OFFSET), buffer)) QuitOnFailure("SetWindowTextA");
        return 1;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case IDOK:
            if (GetWindowTextA(GetDlgItem(dialog, IDC_OFFSET), buffer, kOffsetDigitsRead) <= 0) buffer[0] = 0;
            AppState.topOffset = int32_t(ConvertOffset(buffer));
            EndDialog(dialog, 0);
            return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        default: return 0;
        }
    default: return 0;
    }
}

intptr_t LoadAddressDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    char buffer[16] = {};
    switch (message) {
    case WM_INITDIALOG:
        SendMessageA(GetDlgItem(dialog, IDC_LOAD_ADDRESS), EM_LIMITTEXT, kLoadAddressCharacters, 0);
        // 0 is no load address: the rows show image offsets.
        if (AppState.loadAddress != 0) wsprintfA(buffer, sizeof buffer, "%.8lX", AppState.loadAddress);
        if (!SetWindowTextA(GetDlgItem(dialog, IDC_LOAD_ADDRESS), buffer)) QuitOnFailure("SetWindowTextA");
        if (!SetWindowTextA(GetDlgItem(dialog, IDC_LOAD_ADDRESS_NOTE), kLoadAddressHint))
            QuitOnFailure("SetWindowTextA");
        return 1;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case IDOK: {
            if (GetWindowTextA(GetDlgItem(dialog, IDC_LOAD_ADDRESS), buffer, int(sizeof buffer)) <= 0)
                buffer[0] = 0;
            const char* refusal = TakeLoadAddress(buffer);
            if (refusal == nullptr) {
                EndDialog(dialog, 0);
            } else if (!SetWindowTextA(GetDlgItem(dialog, IDC_LOAD_ADDRESS_NOTE), refusal)) {
                QuitOnFailure("SetWindowTextA");
            }
            return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        default: return 0;
        }
    default: return 0;
    }
}

intptr_t SearchDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    switch (message) {
    case WM_INITDIALOG:
        // The field scrolls sideways and takes as many characters as searchText keeps: a typed
        // character is kept or refused, never left out while a later one is taken.
        SendMessageA(GetDlgItem(dialog, IDC_STRING), EM_LIMITTEXT, sizeof AppState.searchText - 1, 0);
        if (!SetWindowTextA(GetDlgItem(dialog, IDC_STRING), AppState.searchText))
            QuitOnFailure("SetWindowTextA");
        if (!CheckRadioButton(dialog, IDC_HEXA, IDC_ASCII,
                              AppState.searchMode == kSearchHexa ? IDC_HEXA : IDC_ASCII))
            QuitOnFailure("CheckRadioButton");
        return 1;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case IDOK:
            AppState.searchMode = IsDlgButtonChecked(dialog, IDC_HEXA) == 1 ? kSearchHexa : kSearchAscii;
            if (GetWindowTextA(GetDlgItem(dialog, IDC_STRING), AppState.searchText,
                               int(sizeof AppState.searchText)) <= 0)
                AppState.searchText[0] = 0;
            // Nothing found: the page stays, and the platform's beep says so.
            if (!SearchForward()) MessageBeep(MB_OK);
            EndDialog(dialog, 0);
            return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        default: return 0;
        }
    default: return 0;
    }
}

namespace {

// The list's selected line, LB_ERR when none.
intptr_t SelectedLine(Window* dialog, int listId) {
    return SendDlgItemMessageA(dialog, listId, LB_GETCURSEL, 0, 0);
}

bool ChoosesLine(uintptr_t wParam, int listId) {
    return LowWord(wParam) == IDOK || (LowWord(wParam) == uint32_t(listId) && HighWord(wParam) == LBN_DBLCLK);
}

} // namespace

intptr_t ReferencesDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    switch (message) {
    case WM_INITDIALOG: {
        char title[64 + kMaxNameLength];
        FormatReferencesTitle(title, sizeof title);
        if (!SetWindowTextA(dialog, title)) QuitOnFailure("SetWindowTextA");
        ListReferences(dialog, IDC_REFERENCE_LIST);
        SendDlgItemMessageA(dialog, IDC_REFERENCE_LIST, LB_SETCURSEL, 0, 0);
        return 1;
    }
    case WM_COMMAND: {
        if (LowWord(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return 1;
        }
        if (!ChoosesLine(wParam, IDC_REFERENCE_LIST)) return 0;
        int32_t offset = 0;
        if (!ListedReferenceOffset(SelectedLine(dialog, IDC_REFERENCE_LIST), &offset)) {
            MessageBeep(MB_OK);
            return 1;
        }
        ShowRowAsFollowed(offset);
        EndDialog(dialog, 0);
        return 1;
    }
    default: return 0;
    }
}

intptr_t GoToNameDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    switch (message) {
    case WM_INITDIALOG:
        // A name longer than the longest a symbol file holds contains none of them.
        SendMessageA(GetDlgItem(dialog, IDC_NAME_FILTER), EM_LIMITTEXT, kMaxNameLength, 0);
        ListNamesContaining(dialog, IDC_NAME_LIST, "");
        return 1;
    case WM_COMMAND: {
        if (LowWord(wParam) == IDC_NAME_FILTER && HighWord(wParam) == EN_CHANGE) {
            char typed[kMaxNameLength + 1];
            if (GetWindowTextA(GetDlgItem(dialog, IDC_NAME_FILTER), typed, int(sizeof typed)) <= 0)
                typed[0] = 0;
            ListNamesContaining(dialog, IDC_NAME_LIST, typed);
            return 1;
        }
        if (LowWord(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return 1;
        }
        if (!ChoosesLine(wParam, IDC_NAME_LIST)) return 0;
        uint32_t address = 0;
        if (!ListedNameAddress(SelectedLine(dialog, IDC_NAME_LIST), &address) ||
            !HasLogicalByte(address - AppState.loadAddress)) {
            // No name chosen, or one the image does not hold: the user may choose another.
            MessageBeep(MB_OK);
            return 1;
        }
        ShowRowAsFollowed(int32_t(address - AppState.loadAddress));
        EndDialog(dialog, 0);
        return 1;
    }
    default: return 0;
    }
}
