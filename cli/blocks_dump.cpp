// The dump's compressed blocks and checksums: every valid block of each file, one block's unpacked
// bytes into a file, and a copy whose checksums are the boot code's.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "cli/dump.h"
#include "cli/dump_run.h"
#include "cli/output.h"
#include "image/block_line.h"
#include "image/blocks.h"
#include "image/convert.h"
#include "image/fixed_copy.h"
#include "image/image_guard.h"
#include "platform/common/file_stamp.h"

namespace {

struct ScanPrint {
    const char* path;   // named in each JSON object with several files, else null
    const char* prefix; // before each line with several files, else null
    bool json;
    uint64_t listed = 0;
};

// "00A3C2F0  Yaz0  packed 12345  unpacked 67890", or the JSON object of the same.
void PrintBlocks(void* context, const BlockCheck* blocks, size_t count) {
    ScanPrint& print = *static_cast<ScanPrint*>(context);
    for (size_t i = 0; i < count && !OutputFailed(); ++i) {
        const BlockCheck& b = blocks[i];
        char line[160];
        if (print.json) {
            PutText("{");
            if (print.path != nullptr) {
                PutText("\"file\": ");
                PutJsonString(print.path);
                PutText(", ");
            }
            snprintf(line, sizeof line,
                     "\"offset\": \"%.8X\", \"kind\": \"%s\", \"packed\": %u, \"unpacked\": %u}\n", b.offset,
                     BlockKindName(b.kind), b.packed, b.unpacked);
            PutText(line);
        } else {
            int n = FormatBlockLine(b, line, sizeof line - 1);
            line[n++] = '\n';
            PutLines(print.prefix, line, size_t(n));
        }
        ++print.listed;
    }
}

bool KeepScanning(void*, uint32_t, uint32_t) {
    return !OutputFailed();
}

} // namespace

int DumpBlocksOf(const DumpOptions& options, const char* path, const char* prefix) {
    if (!LoadDumpFile(options, path)) return 2;
    ScanPrint print{options.json && prefix != nullptr ? path : nullptr, options.json ? nullptr : prefix,
                    options.json};
    BlockScanCallbacks callbacks;
    callbacks.found = PrintBlocks;
    callbacks.keepGoing = KeepScanning;
    callbacks.context = &print;
    Image image = AppImage();
    const uint64_t bound = ScanWorkBound(image);
    const BlockScan end = ScanAllBlocks(&image, callbacks);
    ReleaseImage();
    if (end.boundReached) {
        char reason[256];
        snprintf(reason, sizeof reason,
                 "the scan stopped at %.8X, its bound of work reached (%llu steps: 16 for each byte of the "
                 "image and 16777216 more); the blocks from there on are not listed",
                 end.next, static_cast<unsigned long long>(bound));
        return ReportError(path, reason);
    }
    return print.listed > 0 ? 0 : 1;
}

namespace {

// A copy made from bytes of two states of the file would be neither: it is refused, as a
// conversion refuses one.
constexpr char kChangedWhileRead[] = "changed while it was being read";

// The bytes that --extract or --fix-checksum writes, made under the image guard.
struct Made {
    std::vector<uint8_t> bytes;
    BlockCheck check;
    FixedChecksums fixed;
    bool ok = false;
};

int WriteMade(const DumpOptions& options, const Made& made) {
    char reason[4096 + 256];
    if (!WriteFileFromImage(options.file, options.outputPath, made.bytes.data(), made.bytes.size(),
                            options.force, reason, sizeof reason)) {
        ReportLine(reason[0] != '\0' ? reason : "the file could not be written");
        return 2;
    }
    return Flushed(0);
}

// The made bytes written, or why not: the file changed while they were made, or the refusal
// (lead and why) of bytes that could not be made.
int FinishMade(const DumpOptions& options, bool unchanged, const Made& made, const char* lead,
               const char* why) {
    if (!unchanged) return ReportError(options.file, kChangedWhileRead);
    if (!made.ok) {
        char reason[320];
        snprintf(reason, sizeof reason, "%s: %s", lead, why);
        return ReportError(options.file, reason);
    }
    return WriteMade(options, made);
}

} // namespace

int DumpExtract(const DumpOptions& options) {
    if (!LoadDumpFile(options, options.file)) return 2;
    static Made made;
    made = Made{};
    const uint32_t offset = options.extractOffset;
    const bool unchanged = RanUnchanged(AppState.imageFile, [offset] {
        RunImageOperation([offset] {
            made.check = UnpackBlock(AppImage(), offset, &made.bytes);
            made.ok = IsValidBlock(made.check);
        });
    });
    ReleaseImage();
    char text[256] = {};
    if (!made.ok) FormatBlockFault(made.check, text, sizeof text);
    return FinishMade(options, unchanged, made, "no valid block to extract", text);
}

int DumpFixChecksum(const DumpOptions& options) {
    if (!LoadDumpFile(options, options.file)) return 2;
    static Made made;
    made = Made{};
    const ByteOrder to = options.convertGiven ? options.convertTo : AppState.byteOrder;
    const bool unchanged = RanUnchanged(AppState.imageFile, [to] {
        RunImageOperation([to] { made.ok = BuildFixedCopy(AppImage(), to, &made.bytes, &made.fixed); });
    });
    ReleaseImage();
    char text[256] = {};
    if (!made.ok) FormatFixRefusal(made.fixed, text, sizeof text);
    return FinishMade(options, unchanged, made, "no copy with fixed checksums", text);
}
