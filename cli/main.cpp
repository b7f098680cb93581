// quorlan64-dump: prints an image's pages, header, File Info text or search results on standard
// output, or writes a copy of it in another byte order.
#include "cli/dump.h"
#include "cli/options.h"

int main(int argc, char** argv) {
    DumpOptions options;
    char error[512];
    if (!ParseDumpOptions(argc, argv, &options, error, sizeof error)) {
        ReportLine(error);
        return 2;
    }
    switch (options.mode) {
    case DumpMode::Help: return DumpText(kDumpUsage);
    case DumpMode::Version: return DumpText(kDumpVersion);
    case DumpMode::Info:
    case DumpMode::Header:
    case DumpMode::FindAll: return DumpEachFile(options);
    case DumpMode::Find: return DumpFind(options);
    case DumpMode::Convert: return DumpConvert(options);
    case DumpMode::Page: return options.all ? DumpAll(options) : DumpPage(options);
    }
    return 2;
}
