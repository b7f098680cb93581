// The window's pages on the command line: a page, every row from an offset, the File Info text and
// Search Next, drawn by the window's own painters: a page on the character grid, every row on a line
// device context that writes straight into the output.
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "app/app_state.h"
#include "app/navigation.h"
#include "cli/dump.h"
#include "cli/dump_run.h"
#include "cli/output.h"
#include "image/file_info.h"
#include "image/image_file.h"
#include "image/image_guard.h"
#include "image/load_address.h"
#include "platform/grid/char_grid.h"
#include "search/offset_conversion.h"
#include "search/search.h"
#include "views/views.h"

namespace {

// The page's header is text line 1, its rows lines 2 to 25.
constexpr int kHeaderLine = 1;
constexpr int kFirstRowLine = 2;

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

// The Program view's load address: --base's, or the one the header's entry point gives.
bool LoadAddressOf(const DumpOptions& options, const char* path, uint32_t* base) {
    *base = options.base;
    if (!options.baseFromEntry || EntryLoadAddress(base)) return true;
    ReportError(path, "--base=entry: the image is too short to hold an entry point");
    return false;
}

// ---- The whole image --------------------------------------------------------------------------

// A line of a whole-image dump is drawn straight into the output: the page columns from 1 on, one
// byte a cell, then a line feed, with room left for the copies of 16 bytes that run past its end.
constexpr size_t kLineRoom = kGridColumns + 16;
constexpr uint32_t kBlockRows = 512;
static_assert(kBlockRows * kLineRoom <= kOutputRoom);

// The line's cells without the blanks after the last drawn character, the view's byte columns
// filtered unless raw, and a line feed. Gives the bytes it takes.
size_t FinishLine(const TextLine& line, int32_t byteColumn, int32_t byteColumns, bool raw) {
    char* const text = line.text;
    const size_t length = size_t(TextLineLength(line));
    const int32_t from = byteColumn - line.first;
    if (!raw && byteColumns > 0 && size_t(from) < length) FilterInPlace(text + from, size_t(byteColumns));
    text[length] = '\n';
    return length + 1;
}

// The page's header line, the whole of it filtered unless raw, as every text the dump prints.
void PutHeaderLine(DeviceContext* dc, TextLine* line, const ViewEntry& view, bool raw) {
    line->text = OutputRoom(kLineRoom);
    line->line = kHeaderLine;
    line->ink = 0;
    PaintHeader(dc, view.header);
    Commit(FinishLine(*line, 1, raw ? 0 : line->ink, raw));
}

// The rows of one guarded step. A read of a page that the file no longer backs cuts the step, which
// then runs again from the row it was cut in, the rows before it kept as they were drawn: the same
// rows as a step per row would print. The progress is volatile, so that what the cut leaves of it
// is what the rows before it stored.
struct RowBlock {
    const ViewEntry* view = nullptr;
    DeviceContext* dc = nullptr;
    TextLine* line = nullptr;
    char* out = nullptr;
    uint64_t end = 0; // one past the last row's offset
    bool raw = false;
    volatile uint64_t next = 0; // the first row not drawn yet
    volatile size_t written = 0;
};

RowBlock block;

// The rows of the block in view I. The progress is kept in locals as well, which the cut discards:
// the volatile copies are only stored to, so that no row waits on reading back what the row before
// it stored; the image's size is read once, as only a cut, which begins the step again, changes it.
// Each view has its own copy of the loop, in which its row painter is called directly.
template <size_t I> void DrawRowsOf(RowBlock* rows) {
    constexpr const ViewEntry& view = kViews[I];
    TextLine& line = *rows->line;
    line.line = kFirstRowLine;
    size_t written = rows->written;
    const uint64_t size = LogicalSize();
    for (uint64_t a = rows->next; a < rows->end && a < size; a += view.stride) {
        line.text = rows->out + written;
        line.ink = 0;
        view.paintRow(rows->dc, kFirstRowLine, uint32_t(a));
        written += FinishLine(line, view.byteColumn, view.byteColumns, rows->raw);
        rows->written = written;
        rows->next = a + view.stride;
    }
}

template <size_t... I>
constexpr std::array<void (*)(RowBlock*), sizeof...(I)> RowDrawers(std::index_sequence<I...>) {
    return {&DrawRowsOf<I>...};
}

constexpr auto kRowDrawers = RowDrawers(std::make_index_sequence<std::size(kViews)>{});

void DrawBlock(RowBlock* rows) {
    kRowDrawers[size_t(rows->view - kViews)](rows);
}

} // namespace

int DumpInfoOf(const DumpOptions& options, const char* path, const char* prefix) {
    if (!LoadDumpFile(options, path)) return 2;
    char text[512];
    int length = 0;
    RunImageOperation([&text, &length, &options] {
        length = FormatFileInfo(text, sizeof text, Shown, options.raw ? nullptr : Shown);
    });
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
    uint32_t base = 0;
    if (!LoadAddressOf(options, options.file, &base)) return Finish(2);
    AppState.loadAddress = base;
    const ViewEntry& view = ViewOf(AppState.viewMode);
    TextLine line;
    DeviceContext dc = MakeLineDC(&line);
    PutHeaderLine(&dc, &line, view, options.raw);
    if (!DrawnWithoutFailure()) return Finish(2);
    block = RowBlock{};
    block.view = &view;
    block.dc = &dc;
    block.line = &line;
    block.raw = options.raw;
    ImagePass pass;
    // Rows start on even offsets, as every page does.
    uint64_t a = OffsetOf(options) & ~1u;
    while (a < LogicalSize() && !OutputFailed()) {
        const uint32_t rows = StepsOnOnePage(uint32_t(a), view.stride, kBlockRows);
        block.out = OutputRoom(size_t(rows) * kLineRoom);
        if (OutputFailed()) break;
        block.end = a + uint64_t(rows) * view.stride;
        block.next = a;
        block.written = 0;
        RunImageStep(&pass, uint32_t(a), uint32_t(block.end - a), [] { DrawBlock(&block); });
        Commit(block.written);
        // The file was cut short under this block: the dump ends where the file now does.
        if (block.next < block.end) break;
        a = block.end;
    }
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
