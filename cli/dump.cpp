// What quorlan64-dump prints: the pages the window paints, drawn by the window's own painters on the
// character grid.
#include "cli/dump.h"

#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/navigation.h"
#include "cli/output.h"
#include "image/byte_order.h"
#include "image/file_info.h"
#include "image/image_file.h"
#include "image/image_guard.h"
#include "platform/grid/char_grid.h"
#include "search/offset_conversion.h"
#include "search/search.h"
#include "views/views.h"

namespace {

// The page's header is text line 1, its rows lines 2 to 25.
constexpr int kHeaderLine = 1;
constexpr int kFirstRowLine = 2;

CharGrid grid;

const char* FileTitleOf(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// The state a window has when it paints: the grid font's cell, the image, the chosen view.
bool Load(const DumpOptions& options) {
    ResetAppState();
    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    char reason[256];
    if (!LoadImageFile(options.file, FileTitleOf(options.file), reason, sizeof reason)) {
        ReportError(options.file, reason[0] != '\0' ? reason : "cannot be loaded");
        return false;
    }
    AppState.viewMode = options.viewMode;
    AppState.rowStride = options.viewMode == kViewMemory ? kStrideMemory
                         : options.viewMode == kViewText ? kStrideText
                                                         : kStrideProgram;
    return true;
}

// The offset dialog's field holds 8 characters; the rest of a longer text is never read.
uint32_t OffsetOf(const DumpOptions& options) {
    char field[9] = {};
    strncpy(field, options.offsetText, sizeof field - 1);
    return ConvertOffset(field);
}

const char* HeaderOf(uint32_t viewMode) {
    return viewMode == kViewMemory ? kMemoryHeader : viewMode == kViewText ? kTextHeader : kProgramHeader;
}

void PaintRow(DeviceContext* dc, int line, uint32_t a) {
    switch (AppState.viewMode) {
    case kViewMemory: PaintMemoryRow(dc, line, a); break;
    case kViewText: PaintTextRow(dc, line, a); break;
    default: PaintProgramRow(dc, line, a); break;
    }
}

// A failed drawing call would have ended the window; here it ends the dump before a wrong page.
bool DrawnWithoutFailure() {
    if (FirstFailedCall() == nullptr) return true;
    char reason[128];
    snprintf(reason, sizeof reason, "%s failed while drawing", FirstFailedCall());
    ReportError(AppState.fileTitle, reason);
    return false;
}

uint32_t BytesPresent(uint32_t first, uint32_t count) {
    uint32_t n = 0;
    for (uint32_t L = first; L < first + count; ++L)
        n += HasLogicalByte(L) ? 1 : 0;
    return n;
}

// The File Info text is the format's own words with the file's name and the header's bytes put in
// (a header byte past a short image's end is left out). Only what was put in is filtered, so an
// image byte 0x0A prints as '.' while the text keeps its own line feeds.
void PutInfoFiltered(const char* text, size_t length) {
    struct Piece {
        const char* words;
        size_t insertedBytes;
    };
    // clang-format off
    const Piece pieces[] = {
        {"File Name: ",              strlen(AppState.fileTitle)},
        {"\n\nCartridge Name: ",     BytesPresent(32, 20)},
        {"\n\nCountry Code: ",       BytesPresent(62, 1)},
        {"\n\nCartridge ID: ",       BytesPresent(60, 2)},
        {"\n\nManufacturer Code: ",  BytesPresent(59, 1)},
    };
    // clang-format on
    size_t at = 0;
    bool known = true;
    for (const Piece& piece : pieces) {
        const size_t n = strlen(piece.words);
        known = known && at + n + piece.insertedBytes <= length && memcmp(text + at, piece.words, n) == 0;
        at += n + piece.insertedBytes;
    }
    if (!known || at != length) {
        // Not the layout above: keep every line feed and filter everything else.
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '\n')
                PutBytes("\n", 1);
            else
                PutFiltered(text + i, 1, false);
        }
        return;
    }
    at = 0;
    for (const Piece& piece : pieces) {
        const size_t n = strlen(piece.words);
        PutBytes(text + at, n);
        PutFiltered(text + at + n, piece.insertedBytes, false);
        at += n + piece.insertedBytes;
    }
}

int Flushed(int exitCode) {
    const int error = FlushOutput();
    if (error != 0) return ReportError("standard output", strerror(error));
    return exitCode;
}

int Finish(int exitCode) {
    ReleaseImage();
    return Flushed(exitCode);
}

} // namespace

int ReportError(const char* what, const char* reason) {
    fflush(stdout);
    fputs("quorlan64-dump: ", stderr);
    for (const char* p = what; *p != '\0'; ++p)
        fputc(Printed(uint8_t(*p), false), stderr);
    fprintf(stderr, ": %s\n", reason);
    return 2;
}

int DumpPage(const DumpOptions& options) {
    if (!Load(options)) return 2;
    AppState.topOffset = int32_t(OffsetOf(options));
    DeviceContext dc = MakeGridDC(&grid);
    RunImageOperation([&dc] {
        grid.Erase();
        ClampTopOffset();
        switch (AppState.viewMode) {
        case kViewMemory: PaintMemoryView(&dc); break;
        case kViewText: PaintTextView(&dc); break;
        default: PaintProgramView(&dc); break;
        }
    });
    if (!DrawnWithoutFailure()) return Finish(2);
    for (int line = kHeaderLine; line < kFirstRowLine + kPageRows; ++line)
        PutGridLine(grid, line, kGridColumns - 1, options.raw);
    return Finish(0);
}

int DumpAll(const DumpOptions& options) {
    if (!Load(options)) return 2;
    grid.Erase();
    DeviceContext dc = MakeGridDC(&grid);
    PaintHeader(&dc, HeaderOf(AppState.viewMode));
    if (!DrawnWithoutFailure()) return Finish(2);
    PutGridLine(grid, kHeaderLine, kGridColumns - 1, options.raw);
    // Rows start on even offsets, as every page does. All are drawn on the same line: the painters
    // draw every row at its full width, which the window's repaints without erasing rely on too,
    // so no row shows what the one before it left.
    // A view draws the same runs on every row, so the extent of the first row bounds the others;
    // a run that crossed it would show in the cell just past it.
    const GridCell* cells = grid.cells[kFirstRowLine];
    int extent = 0;
    ImagePass pass;
    for (uint32_t a = OffsetOf(options) & ~1u; a < LogicalSize(); a += AppState.rowStride) {
        RunImageStep(&pass, a, AppState.rowStride, [&dc, a] { PaintRow(&dc, kFirstRowLine, a); });
        // The file was cut short under this row: the dump ends where the file now does.
        if (a >= LogicalSize()) break;
        if (extent + 1 < kGridColumns && cells[extent + 1].drawn)
            extent = LastDrawnColumn(grid, kFirstRowLine);
        PutGridLine(grid, kFirstRowLine, extent, options.raw);
    }
    if (!DrawnWithoutFailure()) return Finish(2);
    return Finish(0);
}

int DumpInfo(const DumpOptions& options) {
    if (!Load(options)) return 2;
    char text[512];
    int length = FormatFileInfo(text, sizeof text);
    if (length < 0) length = 0;
    if (size_t(length) >= sizeof text) length = int(sizeof text) - 1;
    if (options.raw)
        PutBytes(text, size_t(length));
    else
        PutInfoFiltered(text, size_t(length));
    PutBytes("\n", 1);
    return Finish(0);
}

int DumpFind(const DumpOptions& options) {
    if (!Load(options)) return 2;
    AppState.topOffset = int32_t(OffsetOf(options));
    ClampTopOffset();
    strncpy(AppState.searchText, options.findText, sizeof AppState.searchText - 1);
    AppState.searchMode = options.ascii ? kSearchAscii : kSearchHexa;
    if (!SearchForward()) return Finish(1);
    char line[16];
    snprintf(line, sizeof line, "%.8X\n", uint32_t(AppState.topOffset));
    PutText(line);
    return Finish(0);
}

int DumpText(const char* text) {
    PutText(text);
    return Flushed(0);
}
