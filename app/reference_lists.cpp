// The lists of the References and Go to Name dialogs.
#include "app/reference_lists.h"

#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/navigation.h"
#include "platform/common/text_surface.h"
#include "platform/platform.h"
#include "search/dialogs.h"
#include "search/reference_lines.h"
#include "search/references.h"
#include "views/names.h"

namespace {

// The batch one guarded run finds: a file cut short meanwhile makes that batch start again.
constexpr size_t kReferenceBatch = 1024;
// The one surface line used for every row: EraseRowLine blanks it, PaintReferenceRow draws on it
// and TextSurfaceLine reads it back, so all three must use this number.
constexpr int kRowLine = 2;

// What the open dialog lists; kept until the next list is made.
uint32_t referencedAddress = 0;
// Line n of the dialog's list stands for element n, so the list box must keep the order in which
// the lines are added.
std::vector<Reference> references;
std::vector<uint32_t> listedNames; // indices into the names' entries

// DialogBoxParamA returns only once the dialog has closed, and -1 means it could not be opened;
// the window is repainted in either case.
void RunListDialog(Window* window, const char* templateName, DialogProc procedure) {
    if (DialogBoxParamA(AppState.instance, templateName, window, procedure, 0) == -1)
        QuitOnFailure("DialogBoxParamA");
    if (!InvalidateRect(window, true)) QuitOnFailure("InvalidateRect");
}

// Blanks the row's line of the surface, so that a short row leaves nothing of a longer one.
void EraseRowLine(TextSurface* surface) {
    std::memset(surface->cells[kRowLine], ' ', sizeof surface->cells[kRowLine]);
}

// Folds only the ASCII letters, whatever the locale; other bytes compare as they are.
char LowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The bound is a sum because length - partLength would wrap when the part is the longer: with 3
// and 5, 0 + 5 <= 3 fails at once and the answer is false.
bool ContainsIgnoringCase(const char* text, size_t length, const char* part, size_t partLength) {
    if (partLength == 0) return true;
    for (size_t at = 0; at + partLength <= length; ++at) {
        size_t k = 0;
        while (k < partLength && LowerCase(text[at + k]) == LowerCase(part[k]))
            ++k;
        if (k == partLength) return true;
    }
    return false;
}

} // namespace

// Collects the references in batches, each continuing where the last stopped, until one comes back
// short: 2500 references take runs of 1024, 1024 and 452, and exactly 2048 take a third run that
// finds none.
size_t FindTopRowReferences() {
    references.clear();
    if (AppState.imageBase == nullptr) return 0;
    // Key moves leave topOffset unbounded until a clamp, so without this the address could lie
    // outside the image.
    ClampTopOffset();
    referencedAddress = static_cast<uint32_t>(AppState.topOffset) + AppState.loadAddress;
    Reference batch[kReferenceBatch];
    uint32_t from = 0;
    for (;;) {
        size_t count = 0;
        uint32_t next = 0;
        RunImageOperation([&] {
            count = FindReferences(AppImage(), AppState.loadAddress, referencedAddress, from, batch,
                                   kReferenceBatch, &next);
        });
        // Appended outside the guarded run: a batch that starts again overwrites its array and
        // count, and nothing enters the list twice.
        references.insert(references.end(), batch, batch + count);
        if (count < kReferenceBatch) break;
        from = next;
    }
    return references.size();
}

uint32_t ReferencedAddress() {
    return referencedAddress;
}

size_t ReferenceCount() {
    return references.size();
}

void FormatReferencesTitle(char* title, size_t capacity) {
    const int length = wsprintfA(title, capacity, "References to %.8lX", referencedAddress);
    size_t nameLength = 0;
    const char* name =
        AppState.names != nullptr ? FindName(*AppState.names, referencedAddress, &nameLength) : nullptr;
    // The 4 are the space, the two brackets and the terminator. The address title takes 22
    // characters, so a capacity of 32 leaves 6 for the name; with less than 4 to spare the title
    // stays without one, and the subtraction below cannot wrap.
    if (name == nullptr || size_t(length) + 4 > capacity) return;
    // The name as the rows show a target's: in angle brackets, cut to the room left.
    const size_t room = capacity - size_t(length) - 4;
    const size_t shown = nameLength < room ? nameLength : room;
    char* at = title + length;
    *at++ = ' ';
    *at++ = '<';
    std::memcpy(at, name, shown);
    at += shown;
    *at++ = '>';
    *at = '\0';
}

// Gets each line's text by letting the row painter draw into a text surface and reading the
// characters back.
void ListReferences(Window* dialog, int listId) {
    static TextSurface surface;
    DeviceContext* dc = CreateTextDC(&surface);
    if (dc == nullptr) {
        QuitOnFailure("CreateTextDC");
        return;
    }
    Font* previousFont = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    if (previousFont == nullptr) QuitOnFailure("SelectObject");
    const Page page = AppPage();
    for (const Reference& reference : references) {
        char cells[kTextSurfaceColumns];
        int rowLength = 0;
        RunImageOperation([&] {
            // The blanking and the zero length belong inside the run, so that a repeated run
            // starts afresh.
            EraseRowLine(&surface);
            rowLength = 0;
            // Leaves only the lambda: the line is still added, with an empty row, which keeps list
            // lines and references in step.
            if (!HasInstructionWord(reference.offset)) return;
            PaintReferenceRow(dc, AppImage(), page, kRowLine, reference.offset);
            rowLength = TextSurfaceLine(surface, kRowLine, 1, cells);
        });
        char line[kTextSurfaceColumns + 16];
        FormatReferenceLine(line, sizeof line, cells, rowLength, reference.kind);
        SendDlgItemMessageA(dialog, listId, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(line));
    }
    if (previousFont != nullptr && SelectObject(dc, previousFont) == nullptr) QuitOnFailure("SelectObject");
    DeleteDC(dc);
}

bool ListedReferenceOffset(intptr_t index, int32_t* offset) {
    if (index < 0 || size_t(index) >= references.size()) return false;
    *offset = static_cast<int32_t>(references[size_t(index)].offset);
    return true;
}

// Rebuilds the list and listedNames together from nothing, so it can be called again for each new
// text; an empty text lists every name.
void ListNamesContaining(Window* dialog, int listId, const char* text) {
    listedNames.clear();
    SendDlgItemMessageA(dialog, listId, LB_RESETCONTENT, 0, 0);
    if (AppState.names == nullptr) return;
    const NameTable& names = *AppState.names;
    const size_t textLength = std::strlen(text);
    for (size_t i = 0; i < names.entries.size(); ++i) {
        const NameEntry& entry = names.entries[i];
        const char* name = names.text.data() + entry.first;
        if (!ContainsIgnoringCase(name, entry.length, text, textLength)) continue;
        char line[16 + kMaxNameLength + 1];
        wsprintfA(line, sizeof line, "%.8lX  ", entry.address);
        // Eight digits and two spaces put the name at column 10. It is copied by its length, which
        // must not exceed kMaxNameLength for the line to hold it.
        std::memcpy(line + 10, name, entry.length);
        line[10 + entry.length] = '\0';
        SendDlgItemMessageA(dialog, listId, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(line));
        listedNames.push_back(uint32_t(i));
    }
    if (!listedNames.empty()) SendDlgItemMessageA(dialog, listId, LB_SETCURSEL, 0, 0);
}

bool ListedNameAddress(intptr_t index, uint32_t* address) {
    // The indices hold only for the table they were made from; another table needs a new list
    // first.
    if (AppState.names == nullptr || index < 0 || size_t(index) >= listedNames.size()) return false;
    *address = AppState.names->entries[listedNames[size_t(index)]].address;
    return true;
}

void ShowReferences(Window* window) {
    if (FindTopRowReferences() == 0) {
        // Nothing refers to it: the page stays, and the platform's beep says so, as for a search.
        MessageBeep(MB_OK);
        return;
    }
    RunListDialog(window, "ReferencesDialogBox", ReferencesDialogProc);
}

void ShowGoToName(Window* window) {
    if (AppState.imageBase == nullptr || AppState.names == nullptr || AppState.names->entries.empty()) {
        MessageBeep(MB_OK);
        return;
    }
    RunListDialog(window, "GoToNameDialogBox", GoToNameDialogProc);
}
