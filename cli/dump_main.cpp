// quorlan64-dump's whole run: the command line read, then the one invocation it names.
#include "cli/dump.h"
#include "cli/options.h"

// Returns 2 with the parser's message reported when the command line is refused, otherwise the
// result of the one function the mode selects.
int DumpMain(int argc, const char* const* argv) {
    DumpOptions options;
    char error[kDumpErrorCapacity];
    if (!ParseDumpOptions(argc, argv, &options, error, sizeof error)) {
        ReportLine(error);
        return 2;
    }
    switch (options.mode) {
    case DumpMode::Help: return DumpText(DumpHelpText());
    case DumpMode::Version: return DumpText(kDumpVersion);
    case DumpMode::Info:
    case DumpMode::Header:
    case DumpMode::FindAll:
    case DumpMode::Refs:
    case DumpMode::Scan: return DumpEachFile(options);
    case DumpMode::Find: return DumpFind(options);
    case DumpMode::Convert: return DumpConvert(options);
    case DumpMode::Extract: return DumpExtract(options);
    case DumpMode::FixChecksum: return DumpFixChecksum(options);
    case DumpMode::Page:
        // Tested before options.all, since DumpPicture handles that flag itself; the other views
        // split between DumpAll and DumpPage.
        if (options.viewMode == kViewGraphics) return DumpPicture(options);
        return options.all ? DumpAll(options) : DumpPage(options);
    }
    // Reached only when mode matches no case, as every case returns.
    return 2;
}
