// --refs: the rows that refer to an address, each as the Program view prints it and its kind, as
// JSON Lines, or only their number.
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "cli/dump.h"
#include "cli/dump_rows.h"
#include "cli/dump_run.h"
#include "cli/output.h"
#include "image/image_guard.h"
#include "platform/call_failure.h"
#include "search/reference_lines.h"
#include "search/references.h"
#include "views/names.h"
#include "views/views.h"

namespace {

// As the matches of --find-all: a batch of references is found, and its rows painted, in one guarded
// run, so that a file cut short meanwhile makes that batch start again, not what was printed.
constexpr size_t kReferenceBatch = 1024;

// One pass of the search: target, from, paint and page go in; references, count, next and, when
// paint is set, rows and lengths come out. Entry i of the three arrays belongs to the same
// reference.
struct ReferenceBatch {
    uint32_t target = 0;
    uint32_t from = 0;
    uint32_t next = 0;
    bool paint = false;
    Page page;
    Reference references[kReferenceBatch];
    char rows[kReferenceBatch][kLineRoom];
    int lengths[kReferenceBatch];
    size_t count = 0;
};

// Reads its starting point from batch->from and leaves that unchanged, so a second run after an
// interrupted one overwrites the same entries from the start.
void FindReferenceBatch(const Image& image, ReferenceBatch* batch) {
    batch->count = FindReferences(image, batch->page.loadAddress, batch->target, batch->from,
                                  batch->references, kReferenceBatch, &batch->next);
    if (!batch->paint) return;
    TextLine line;
    DeviceContext dc = MakeLineDC(&line);
    for (size_t i = 0; i < batch->count; ++i) {
        // One TextLine serves the whole batch: it is pointed at each row's own buffer in turn, and
        // its ink goes back to 0 so that nothing carries over from the row before.
        line.text = batch->rows[i];
        line.line = kFirstRowLine;
        line.ink = 0;
        PaintReferenceRow(&dc, image, batch->page, kFirstRowLine, batch->references[i].offset);
        batch->lengths[i] = TextLineLength(line);
    }
}

// Starts with a comma, so it can only follow a field already written; the offset, which may open
// the object, is therefore formatted separately.
void PutHexField(const char* name, uint32_t value) {
    char field[40];
    snprintf(field, sizeof field, ", \"%s\": \"%08X\"", name, value);
    PutText(field);
}

void PutJsonReference(const char* path, const Reference& reference, uint32_t loadAddress) {
    PutText("{");
    if (path != nullptr) {
        PutText("\"file\": ");
        PutJsonString(path);
        PutText(", ");
    }
    char offset[32];
    snprintf(offset, sizeof offset, "\"offset\": \"%08X\"", reference.offset);
    PutText(offset);
    // A 32-bit sum: offset 00001000 in an image loaded at 80000400 gives address 80001400.
    PutHexField("address", reference.offset + loadAddress);
    char kind[32];
    snprintf(kind, sizeof kind, ", \"kind\": \"%s\"", ReferenceKindName(reference.kind));
    PutText(kind);
    PutHexField("target", reference.target);
    if (reference.kind == ReferenceKind::Pair) PutHexField("hi", reference.hi);
    PutText("}\n");
}

void PutReferenceLine(const char* prefix, const char* row, int length, ReferenceKind kind) {
    char line[kLineRoom + 16];
    // The formatter is given one byte less than the buffer, which keeps a place for the newline
    // written at n.
    const int n = FormatReferenceLine(line, sizeof line - 1, row, length, kind);
    line[n] = '\n';
    PutLines(prefix, line, size_t(n) + 1);
}

} // namespace

namespace {

// The address --refs names: its digits, or the name's address in --symbols's file.
bool NamedTarget(const DumpOptions& options, uint32_t* target) {
    // Without a name, the target keeps the numeric address the caller stored in it.
    if (options.refsName == nullptr) return true;
    if (AppState.names != nullptr && FindNamedAddress(*AppState.names, options.refsName, target)) return true;
    char what[32 + 4096];
    snprintf(what, sizeof what, "--refs=%s", options.refsName);
    char reason[64 + 4096];
    snprintf(reason, sizeof reason, "no such name in %s", options.symbolsPath);
    ReportError(what, reason);
    return false;
}

} // namespace

int DumpReferencesOf(const DumpOptions& options, const char* path, const char* prefix) {
    if (!LoadDumpFile(options, path)) return 2;
    uint32_t base = 0;
    uint32_t target = options.refsTarget;
    // The order matters: the name lookup needs the symbols loaded first. From here on, each way
    // out releases the image.
    if (!LoadSymbols(options) || !LoadAddressOf(options, path, &base) || !NamedTarget(options, &target)) {
        ReleaseImage();
        return 2;
    }
    AppState.loadAddress = base;
    // Static, so the lambda below can use it without a capture and its 1024 rows stay off the
    // stack. It outlives the call, so the inputs are set anew for each file.
    static ReferenceBatch batch;
    batch.target = target;
    batch.from = 0;
    batch.paint = !options.count && !options.json;
    batch.page = AppPage();
    uint64_t total = 0;
    for (;;) {
        RunImageOperation([] { FindReferenceBatch(AppImage(), &batch); });
        // Tested before anything of this batch is counted or printed.
        if (FirstFailedCall() != nullptr) {
            char reason[128];
            snprintf(reason, sizeof reason, "%s failed while drawing", FirstFailedCall());
            ReportError(path, reason);
            ReleaseImage();
            return 2;
        }
        total += batch.count;
        for (size_t i = 0; i < batch.count && !options.count; ++i) {
            if (options.json)
                PutJsonReference(prefix != nullptr ? path : nullptr, batch.references[i], base);
            else
                PutReferenceLine(prefix, batch.rows[i], batch.lengths[i], batch.references[i].kind);
        }
        // A full batch may have more after it, so exactly 2048 references take three passes, the
        // last finding none.
        if (batch.count < kReferenceBatch || OutputFailed()) break;
        batch.from = batch.next;
    }
    if (options.count) PutCountLine(prefix, total);
    ReleaseImage();
    // Exit code 0 means at least one reference, 1 none, and 2, returned above, a failure.
    return total > 0 ? 0 : 1;
}
