// The run over one file that every invocation shares, the loop over several files, and the
// error lines: what quorlan64-dump does around the page or result each invocation prints.
#include "cli/dump_run.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "cli/dump.h"
#include "cli/output.h"
#include "image/byte_order.h"
#include "platform/common/named_reason.h"
#include "platform/grid/char_grid.h"
#include "views/views.h"

namespace {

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
    const StoredFirstWord first = ReadStoredFirstWord();
    ByteOrder order = first.order;
    if (order == ByteOrder::Unknown) {
        char text[128];
        if (first.count < 4)
            snprintf(text, sizeof text, "byte order not recognised (shorter than 4 bytes); read as v64");
        else
            snprintf(text, sizeof text,
                     "byte order not recognised (first bytes %.2X %.2X %.2X %.2X); read as v64",
                     first.bytes[0], first.bytes[1], first.bytes[2], first.bytes[3]);
        Note(path, text);
        order = ByteOrder::V64;
    }
    AppState.byteOrder = order;
}

} // namespace

bool LoadDumpFile(const DumpOptions& options, const char* path) {
    ResetAppState();
    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    char reason[256];
    // No title of its own: the window's title rule names the image after the path's last component.
    if (!LoadImageFile(path, nullptr, reason, sizeof reason)) {
        ReportError(path, reason[0] != '\0' ? reason : "cannot be loaded");
        return false;
    }
    UseByteOrder(options, path);
    AppState.viewMode = options.viewMode;
    AppState.rowStride = ViewOf(options.viewMode).stride;
    AppState.decoder = options.decoder;
    AppState.registerNames = options.registerNames;
    AppState.pseudoInstructions = options.pseudoInstructions;
    return true;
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
    PutErrorLine(line, n);
}

int ReportError(const char* what, const char* reason) {
    // Room for any path the system takes, so that only a name no file can have is shortened.
    char line[PATH_MAX + 512];
    FormatNamedReason(line, sizeof line, "", what, strlen(what), reason);
    ReportLine(line);
    return 2;
}

int DumpFileAt(const DumpOptions& options, EachFile each, int index) {
    const char* path = options.files[index];
    if (options.fileCount < 2) return each(options, path, nullptr);
    // As grep names them: the path as given, then a colon; filtered as every name printed is,
    // so that a name cannot move the cursor or forge a line.
    char prefix[4096 + 2];
    size_t n = 0;
    for (const char* p = path; *p != '\0' && n < sizeof prefix - 2; ++p)
        prefix[n++] = Printed(uint8_t(*p), false);
    prefix[n++] = ':';
    prefix[n] = '\0';
    return each(options, path, prefix);
}

int DumpEachFile(const DumpOptions& options) {
    EachFile each = DumpMatchesOf;
    if (options.mode == DumpMode::Info) each = DumpInfoOf;
    if (options.mode == DumpMode::Header) each = DumpHeaderOf;
    if (options.mode == DumpMode::Refs) each = DumpReferencesOf;
    if (options.mode == DumpMode::Scan) each = DumpBlocksOf;
    FileCodes codes;
    const int workers = options.fileCount > 1 ? FileWorkers(options.fileCount) : 1;
    if (workers > 1) {
        DumpFilesInParallel(options, each, workers, &codes);
    } else {
        for (int i = 0; i < options.fileCount && !OutputFailed(); ++i)
            codes.Add(DumpFileAt(options, each, i));
    }
    return Flushed(codes.Code());
}

int DumpText(const char* text) {
    PutText(text);
    return Flushed(0);
}
