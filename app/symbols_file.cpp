// Loading the symbol file whose names the Program view shows.
#include "app/symbols_file.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "app/app_state.h"
#include "app/image_file.h"
#include "platform/call_failure.h"
#include "platform/common/named_reason.h"
#include "platform/platform.h"
#include "views/names.h"

namespace {

// The table AppState.names points to once a file was loaded. A file is read into a table of its
// own first, so that a refused one leaves this one whole.
NameTable loadedNames;

constexpr char kSymbolsTitle[] = "Load Symbols";

void ReportSymbolsFailure(Window* window, const char* message) {
    MessageBoxA(window, message, -1, kSymbolsTitle, MB_OK | MB_ICONINFORMATION);
}

} // namespace

bool LoadSymbolFile(const char* path, char* error, size_t capacity) {
    NameTable read;
    if (!ReadNameTable(path, &read, error, capacity)) return false;
    loadedNames = std::move(read);
    AppState.names = &loadedNames;
    return true;
}

void OpenSymbols(Window* window) {
    char path[PATH_MAX] = {};
    char title[256] = {};
    OpenFileName settings =
        OpenDialogSettings(window, kSymbolsTitle, "Symbol files\0*.txt;*.sym;*.map\0All Files\0*.*\0\0", path,
                           sizeof path, title, sizeof title);
    if (GetOpenFileNameA(&settings) == 0) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            char message[512];
            FormatNamedReason(message, sizeof message, "", title, strlen(title), strerror(ENAMETOOLONG));
            ReportSymbolsFailure(window, message);
        }
        return;
    }
    LoadSymbolsFrom(window, path);
}

void LoadSymbolsFrom(Window* window, const char* path) {
    static char error[kNameErrorCapacity];
    if (!LoadSymbolFile(path, error, sizeof error)) {
        ReportSymbolsFailure(window, error);
        return;
    }
    if (!InvalidateRect(window, true)) QuitOnFailure("InvalidateRect");
}
