// The command line's own tools, beside the window's pages: the whole header as text or JSON, every
// match of a search from the image's start, and a copy in another byte order.
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "cli/dump.h"
#include "cli/dump_run.h"
#include "cli/header_json.h"
#include "cli/output.h"
#include "image/cartridge_header.h"
#include "image/convert.h"
#include "image/header_text.h"
#include "image/image_guard.h"
#include "search/search.h"

namespace {

// With several files the JSON objects are JSON Lines, each naming its file in a field of its own;
// a name prefix would make them unreadable as JSON.
void PutJsonNamed(const char* path, const char* object, size_t length) {
    PutText("{\"file\": ");
    PutJsonString(path);
    if (length > 2 && object[0] == '{' && object[1] != '}') PutText(", ");
    PutLines(nullptr, object + 1, length - 1);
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

void FindBatch(const Image& image, MatchBatch* batch) {
    batch->count = 0;
    batch->full = false;
    // Overlapping matches count: the next may start one byte after this one.
    batch->count =
        int(FindPatterns(image, batch->from, batch->pattern, batch->m, batch->offsets, kMatchBatch));
    batch->full = batch->count == kMatchBatch;
}

} // namespace

int DumpHeaderOf(const DumpOptions& options, const char* path, const char* prefix) {
    if (!LoadDumpFile(options, path)) return 2;
    static CartridgeHeader header;
    RunImageOperation([] {
        header = CartridgeHeader{};
        ReadCartridgeHeader(AppImage(), &header);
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

int DumpMatchesOf(const DumpOptions& options, const char* path, const char* prefix) {
    if (!LoadDumpFile(options, path)) return 2;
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
        RunImageOperation([] { FindBatch(AppImage(), &batch); });
        total += uint64_t(batch.count);
        if (!options.count)
            for (int i = 0; i < batch.count; ++i)
                PutOffsetLine(prefix, batch.offsets[i]);
        if (!batch.full || OutputFailed()) break;
        batch.from = batch.offsets[kMatchBatch - 1] + 1;
    }
    if (options.count) PutCountLine(prefix, total);
    ReleaseImage();
    return total > 0 ? 0 : 1;
}

int DumpConvert(const DumpOptions& options) {
    // Loaded first as every other invocation loads it: the same files are refused with the same
    // words, and auto reads the first word to know the order the copy is read in.
    if (!LoadDumpFile(options, options.file)) return 2;
    ReleaseImage();
    char reason[4096 + 256];
    if (!ConvertImage(options.file, AppState.byteOrder, options.outputPath, options.convertTo, options.force,
                      reason, sizeof reason)) {
        ReportLine(reason[0] != '\0' ? reason : "the conversion failed");
        return 2;
    }
    return Flushed(0);
}
