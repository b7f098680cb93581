// quorlan64-dump: prints an image's pages, File Info text or search result on standard output.
#include <cstdio>

#include "cli/dump.h"
#include "cli/options.h"

int main(int argc, char** argv) {
    DumpOptions options;
    char error[512];
    if (!ParseDumpOptions(argc, argv, &options, error, sizeof error)) {
        fprintf(stderr, "quorlan64-dump: %s\n", error);
        return 2;
    }
    switch (options.mode) {
    case DumpMode::Help: return DumpText(kDumpUsage);
    case DumpMode::Version: return DumpText(kDumpVersion);
    case DumpMode::Info: return DumpInfo(options);
    case DumpMode::Find: return DumpFind(options);
    case DumpMode::Page: return options.all ? DumpAll(options) : DumpPage(options);
    }
    return 2;
}
