// What quorlan64-dump prints: the pages the window paints, drawn by the window's own painters on the
// character grid, and the header, search and conversion results of the command line's own.
#include "cli/dump.h"

#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/navigation.h"
#include "cli/output.h"
#include "image/byte_order.h"
#include "image/cartridge_header.h"
#include "image/convert.h"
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

// A remark on standard error that does not stop the dump.
void Note(const char* what, const char* text) {
    ReportError(what, text);
}

// The read rule the options name, for the image just loaded. Every cartridge begins with the same
// word, so for auto the way the file stores that word tells how it stores the rest.
void UseByteOrder(const DumpOptions& options, const char* path) {
    if (!options.detectByteOrder) {
        AppState.byteOrder = options.byteOrder;
        return;
    }
    uint8_t first[4] = {};
    size_t n = 0;
    RunImageOperation([&first, &n] {
        n = AppState.imageSize < 4 ? AppState.imageSize : 4;
        memcpy(first, AppState.imageBase, n);
    });
    ByteOrder order = DetectByteOrder(first, n);
    if (order == ByteOrder::Unknown) {
        char text[128];
        if (n < 4)
            snprintf(text, sizeof text, "byte order not recognised (shorter than 4 bytes); read as v64");
        else
            snprintf(text, sizeof text,
                     "byte order not recognised (first bytes %.2X %.2X %.2X %.2X); read as v64", first[0],
                     first[1], first[2], first[3]);
        Note(path, text);
        order = ByteOrder::V64;
    }
    AppState.byteOrder = order;
}

// The state a window has when it paints: the grid font's cell, the image, the chosen view.
bool Load(const DumpOptions& options, const char* path) {
    ResetAppState();
    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    char reason[256];
    if (!LoadImageFile(path, FileTitleOf(path), reason, sizeof reason)) {
        ReportError(path, reason[0] != '\0' ? reason : "cannot be loaded");
        return false;
    }
    UseByteOrder(options, path);
    AppState.viewMode = options.viewMode;
    AppState.rowStride = ViewOf(options.viewMode).stride;
    return true;
}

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

uint32_t BytesPresent(uint32_t first, uint32_t count) {
    uint32_t n = 0;
    for (uint32_t L = first; L < first + count; ++L)
        n += HasLogicalByte(L) ? 1 : 0;
    return n;
}

// The File Info text is the format's own words with the file's name and the header's bytes put in
// (a header byte past a short image's end is left out). Only what was put in is filtered, so an
// image byte 0x0A prints as '.' while the text keeps its own line feeds; raw keeps the header's
// bytes as they are, but never the name, which came from outside the image. Each byte stays one
// character, so the text is filtered where it lies.
void FilterInfo(char* text, size_t length, bool raw) {
    struct Piece {
        const char* words;
        size_t insertedBytes;
        bool fromImage;
    };
    // clang-format off
    const Piece pieces[] = {
        {"File Name: ",              strlen(AppState.fileTitle), false},
        {"\n\nCartridge Name: ",     BytesPresent(32, 20),       true},
        {"\n\nCountry Code: ",       BytesPresent(62, 1),        true},
        {"\n\nCartridge ID: ",       BytesPresent(60, 2),        true},
        {"\n\nManufacturer Code: ",  BytesPresent(59, 1),        true},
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
        for (size_t i = 0; i < length; ++i)
            if (text[i] != '\n') text[i] = Printed(uint8_t(text[i]), false);
        return;
    }
    at = 0;
    for (const Piece& piece : pieces) {
        at += strlen(piece.words);
        for (size_t i = 0; i < piece.insertedBytes; ++i)
            text[at + i] = Printed(uint8_t(text[at + i]), raw && piece.fromImage);
        at += piece.insertedBytes;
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

// The Program view's load address: --base's, or the header's entry point less the 0x1000 bytes of
// header and boot code before the program, which the boot code copies to the entry point.
bool LoadAddressOf(const DumpOptions& options, const char* path, uint32_t* base) {
    *base = options.base;
    if (!options.baseFromEntry) return true;
    bool present = false;
    uint32_t entry = 0;
    RunImageOperation([&present, &entry] {
        present = HasInstructionWord(8);
        if (present) entry = InstructionWord(8);
    });
    if (!present) {
        ReportError(path, "--base=entry: the image is too short to hold an entry point");
        return false;
    }
    *base = entry - 0x1000;
    return true;
}

// ---- One file of several ---------------------------------------------------------------------

// Each gives 0 for a result, 1 for none (no match) and 2 for an error; the image is released.

int InfoOf(const DumpOptions& options, const char* path, const char* prefix) {
    if (!Load(options, path)) return 2;
    char text[512];
    int length = 0;
    RunImageOperation([&text, &length] { length = FormatFileInfo(text, sizeof text); });
    if (length < 0) length = 0;
    if (size_t(length) >= sizeof text) length = int(sizeof text) - 1;
    FilterInfo(text, size_t(length), options.raw);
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

// With several files the JSON objects are JSON Lines, each naming its file in a field of its own;
// a name prefix would make them unreadable as JSON.
void PutJsonNamed(const char* path, const char* object, size_t length) {
    PutText("{\"file\": ");
    PutJsonString(path);
    if (length > 2 && object[0] == '{' && object[1] != '}') PutText(", ");
    PutLines(nullptr, object + 1, length - 1);
}

int HeaderFieldsOf(const DumpOptions& options, const char* path, const char* prefix) {
    if (!Load(options, path)) return 2;
    static CartridgeHeader header;
    RunImageOperation([] {
        header = CartridgeHeader{};
        ReadCartridgeHeader(&header);
    });
    static char text[kHeaderTextCapacity];
    int length = options.json ? FormatCartridgeHeaderJson(header, text, sizeof text)
                              : FormatCartridgeHeaderText(header, text, sizeof text);
    if (length < 0) length = 0;
    if (size_t(length) >= sizeof text) length = int(sizeof text) - 1;
    if (options.json && prefix != nullptr && length > 0)
        PutJsonNamed(path, text, size_t(length));
    else
        PutLines(prefix, text, size_t(length));
    ReleaseImage();
    return 0;
}

// Every match at once would need a buffer the size of the image; a batch of them is found in one
// guarded run, so that a file cut short meanwhile makes that batch start again, not the matches
// already printed.
constexpr int kMatchBatch = 4096;

struct MatchBatch {
    uint8_t pattern[kPatternCapacity];
    size_t m = 0;
    uint32_t from = 0;
    uint32_t offsets[kMatchBatch];
    int count = 0;
    bool full = false;
};

void FindBatch(MatchBatch* batch) {
    batch->count = 0;
    batch->full = false;
    uint32_t at = batch->from;
    uint32_t match = 0;
    while (batch->count < kMatchBatch) {
        if (!FindPattern(at, batch->pattern, batch->m, &match)) return;
        batch->offsets[batch->count++] = match;
        // Overlapping matches count: the next may start one byte after this one.
        at = match + 1;
    }
    batch->full = true;
}

int MatchesOf(const DumpOptions& options, const char* path, const char* prefix) {
    if (!Load(options, path)) return 2;
    static MatchBatch batch;
    const size_t n = strlen(options.findText);
    // The Search dialog's two readings of its field, exactly as Search Next takes them.
    if (options.ascii) {
        memcpy(batch.pattern, options.findText, n);
        batch.m = n;
    } else {
        batch.m = ParseHexPattern(options.findText, n, batch.pattern);
    }
    batch.from = 0;
    uint64_t total = 0;
    for (;;) {
        RunImageOperation([] { FindBatch(&batch); });
        total += uint64_t(batch.count);
        if (!options.count)
            for (int i = 0; i < batch.count; ++i)
                PutOffsetLine(prefix, batch.offsets[i]);
        if (!batch.full || OutputFailed()) break;
        batch.from = batch.offsets[kMatchBatch - 1] + 1;
    }
    if (options.count) {
        char line[32];
        snprintf(line, sizeof line, "%llu\n", static_cast<unsigned long long>(total));
        PutLines(prefix, line, strlen(line));
    }
    ReleaseImage();
    return total > 0 ? 0 : 1;
}

} // namespace

void ReportLine(const char* text) {
    // What was printed so far comes first, so that a terminal shows the two in the order they arose.
    FlushOutput();
    static const char kProgram[] = "quorlan64-dump: ";
    char line[sizeof kProgram + 8192];
    size_t n = sizeof kProgram - 1;
    memcpy(line, kProgram, n);
    for (const char* p = text; *p != '\0' && n < sizeof line - 1; ++p)
        line[n++] = Printed(uint8_t(*p), false);
    line[n++] = '\n';
    // In one write, so that the line reaches a shared terminal or log whole.
    fwrite(line, 1, n, stderr);
}

int ReportError(const char* what, const char* reason) {
    char line[4096 + 512];
    snprintf(line, sizeof line, "%s: %s", what, reason);
    ReportLine(line);
    return 2;
}

int DumpPage(const DumpOptions& options) {
    if (!Load(options, options.file)) return 2;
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
    if (!Load(options, options.file)) return 2;
    uint32_t base = 0;
    if (!LoadAddressOf(options, options.file, &base)) return Finish(2);
    AppState.loadAddress = base;
    grid.Erase();
    DeviceContext dc = MakeGridDC(&grid);
    const ViewEntry& view = ViewOf(AppState.viewMode);
    PaintHeader(&dc, view.header);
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
    for (uint32_t a = OffsetOf(options) & ~1u; a < LogicalSize() && !OutputFailed();
         a += AppState.rowStride) {
        RunImageStep(&pass, a, AppState.rowStride, [&dc, &view, a] { view.paintRow(&dc, kFirstRowLine, a); });
        // The file was cut short under this row: the dump ends where the file now does.
        if (a >= LogicalSize()) break;
        if (extent + 1 < kGridColumns && cells[extent + 1].drawn)
            extent = LastDrawnColumn(grid, kFirstRowLine);
        PutGridLine(grid, kFirstRowLine, extent, options.raw);
    }
    if (!DrawnWithoutFailure()) return Finish(2);
    return Finish(0);
}

int DumpFind(const DumpOptions& options) {
    if (!Load(options, options.file)) return 2;
    AppState.topOffset = int32_t(OffsetOf(options));
    ClampTopOffset();
    strncpy(AppState.searchText, options.findText, sizeof AppState.searchText - 1);
    AppState.searchMode = options.ascii ? kSearchAscii : kSearchHexa;
    if (!SearchForward()) return Finish(1);
    PutOffsetLine(nullptr, uint32_t(AppState.topOffset));
    return Finish(0);
}

int DumpConvert(const DumpOptions& options) {
    // Loaded first as every other invocation loads it: the same files are refused with the same
    // words, and auto reads the first word to know the order the copy is read in.
    if (!Load(options, options.file)) return 2;
    ReleaseImage();
    char reason[4096 + 256];
    if (!ConvertImage(options.file, options.outputPath, options.convertTo, options.force, reason,
                      sizeof reason)) {
        ReportLine(reason[0] != '\0' ? reason : "the conversion failed");
        return 2;
    }
    return Flushed(0);
}

int DumpEachFile(const DumpOptions& options) {
    int (*each)(const DumpOptions&, const char*, const char*) = MatchesOf;
    if (options.mode == DumpMode::Info) each = InfoOf;
    if (options.mode == DumpMode::Header) each = HeaderFieldsOf;
    bool failed = false;
    bool anyResult = false;
    char prefix[4096 + 2];
    for (int i = 0; i < options.fileCount && !OutputFailed(); ++i) {
        const char* path = options.files[i];
        // As grep names them: the path as given, then a colon; filtered as every name printed is,
        // so that a name cannot move the cursor or forge a line.
        size_t n = 0;
        for (const char* p = path; *p != '\0' && n < sizeof prefix - 2; ++p)
            prefix[n++] = Printed(uint8_t(*p), false);
        prefix[n++] = ':';
        prefix[n] = '\0';
        const int code = each(options, path, options.fileCount > 1 ? prefix : nullptr);
        failed = failed || code == 2;
        anyResult = anyResult || code == 0;
    }
    return Flushed(failed ? 2 : anyResult ? 0 : 1);
}

int DumpText(const char* text) {
    PutText(text);
    return Flushed(0);
}
