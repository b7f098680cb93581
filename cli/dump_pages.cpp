// The window's pages on the command line: a page, every row from an offset, the File Info text and
// Search Next, drawn by the window's own painters: a page on the character grid, every row on a line
// device context that writes straight into the output.
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "app/navigation.h"
#include "app/symbols_file.h"
#include "cli/dump.h"
#include "cli/dump_rows.h"
#include "cli/dump_run.h"
#include "cli/output.h"
#include "image/file_info.h"
#include "image/image_guard.h"
#include "image/load_address.h"
#include "platform/grid/char_grid.h"
#include "search/offset_conversion.h"
#include "search/search.h"
#include "views/names.h"
#include "views/views.h"

namespace {

CharGrid grid;

// The offset dialog's field holds 8 characters; the rest of a longer text is never read.
uint32_t OffsetOf(const DumpOptions& options) {
    char field[9] = {};
    strncpy(field, options.offsetText, sizeof field - 1);
    return ConvertOffset(field);
}

// A failed drawing call would have ended the window; here it ends the dump before a wrong page.
bool DrawnWithoutFailure() {
    if (FirstFailedCall() == nullptr) return true;
    char reason[128];
    snprintf(reason, sizeof reason, "%s failed while drawing", FirstFailedCall());
    ReportError(AppState.fileTitle, reason);
    return false;
}

// The File Info text keeps its own line feeds; what is put in is filtered, so an image byte 0x0A
// prints as '.'. Raw keeps the header's bytes as they are, but never the name, which came from
// outside the image.
char Shown(uint8_t c) {
    return Printed(c, false);
}

// ---- The whole image --------------------------------------------------------------------------

// The page's header line, the whole of it filtered unless raw, as every text the dump prints.
void PutHeaderLine(DeviceContext* dc, TextLine* line, const ViewEntry& view, bool raw) {
    line->text = OutputRoom(kLineRoom);
    line->line = kHeaderLine;
    line->ink = 0;
    PaintHeader(dc, AppPage(), view.header);
    Commit(FinishLine(*line, 1, raw ? 0 : line->ink, raw));
}

} // namespace

// The Program view's load address: --base's, or the one the header's entry point gives.
bool LoadAddressOf(const DumpOptions& options, const char* path, uint32_t* base) {
    *base = options.base;
    if (!options.baseFromEntry) return true;
    if (!EntryLoadAddress(base)) {
        ReportError(path, "--base=entry: the image is too short to hold an entry point");
        return false;
    }
    if (IsWordAddress(*base)) return true;
    char reason[80];
    snprintf(reason, sizeof reason, "--base=entry: the entry point %08X is not a multiple of 4",
             *base + kProgramImageOffset);
    ReportError(path, reason);
    return false;
}

// --symbols's names, read once the image is loaded, whose load begins AppState afresh: a refused
// file prints "FILE:LINE: reason" as it is.
bool LoadSymbols(const DumpOptions& options) {
    if (options.symbolsPath == nullptr) return true;
    static char error[kNameErrorCapacity];
    if (LoadSymbolFile(options.symbolsPath, error, sizeof error)) return true;
    ReportLine(error);
    return false;
}

int DumpInfoOf(const DumpOptions& options, const char* path, const char* prefix) {
    if (!LoadDumpFile(options, path)) return 2;
    char text[512];
    int length = FormatFileInfo(text, sizeof text, Shown, options.raw ? nullptr : Shown);
    if (length < 0) length = 0;
    if (size_t(length) >= sizeof text) length = int(sizeof text) - 1;
    if (prefix != nullptr) {
        PutLines(prefix, text, size_t(length));
    } else {
        // The text has no line feed of its own at the end (a raw header byte may be one).
        PutBytes(text, size_t(length));
        PutBytes("\n", 1);
    }
    ReleaseImage();
    return 0;
}

int DumpPage(const DumpOptions& options) {
    if (!LoadDumpFile(options, options.file)) return 2;
    if (!LoadSymbols(options)) return Finish(2);
    uint32_t base = 0;
    if (!LoadAddressOf(options, options.file, &base)) return Finish(2);
    AppState.loadAddress = base;
    AppState.topOffset = int32_t(OffsetOf(options));
    DeviceContext dc = MakeGridDC(&grid);
    RunImageOperation([&dc] {
        grid.Erase();
        ClampTopOffset();
        PaintCurrentView(&dc);
    });
    if (!DrawnWithoutFailure()) return Finish(2);
    for (int line = kHeaderLine; line < kFirstRowLine + kPageRows; ++line)
        PutGridLine(grid, line, kGridColumns - 1, options.raw);
    return Finish(0);
}

int DumpAll(const DumpOptions& options) {
    if (!LoadDumpFile(options, options.file)) return 2;
    if (!LoadSymbols(options)) return Finish(2);
    uint32_t base = 0;
    if (!LoadAddressOf(options, options.file, &base)) return Finish(2);
    AppState.loadAddress = base;
    const ViewEntry& view = ViewOf(AppState.viewMode);
    TextLine line;
    DeviceContext dc = MakeLineDC(&line);
    PutHeaderLine(&dc, &line, view, options.raw);
    if (!DrawnWithoutFailure()) return Finish(2);
    // Rows start on even offsets, as every page does.
    uint64_t a = OffsetOf(options) & ~1u;
    Image image = AppImage();
    const Page page = AppPage();
    if (const int painters = RowPainters(); painters > 0)
        a = PutRowsInParallel(view, image, page, options.raw, a, RowPainting{painters});
    PutRows(view, &image, page, options.raw, a);
    if (!DrawnWithoutFailure()) return Finish(2);
    return Finish(0);
}

int DumpFind(const DumpOptions& options) {
    if (!LoadDumpFile(options, options.file)) return 2;
    AppState.topOffset = int32_t(OffsetOf(options));
    ClampTopOffset();
    strncpy(AppState.searchText, options.findText, sizeof AppState.searchText - 1);
    AppState.searchMode = options.ascii ? kSearchAscii : kSearchHexa;
    if (!SearchForward()) return Finish(1);
    PutOffsetLine(nullptr, uint32_t(AppState.topOffset));
    return Finish(0);
}
