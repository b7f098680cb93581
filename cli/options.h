// The command line of quorlan64-dump: its options, how they combine, and the usage text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/app_state.h"
#include "image/byte_order.h"

enum class DumpMode { Page, Info, Find, FindAll, Header, Convert, Help, Version };

struct DumpOptions {
    DumpMode mode = DumpMode::Page;
    uint32_t viewMode = kViewProgram; // as the window starts
    const char* offsetText = "";      // --offset's text as typed; the offset dialog's rules convert it
    bool all = false;
    bool raw = false;
    bool ascii = false;
    const char* findText = nullptr; // --find's or --find-all's
    bool count = false;
    bool json = false;
    ByteOrder byteOrder = ByteOrder::V64; // as the window reads every file
    bool detectByteOrder = false;         // --byte-order=auto: each file's first word names it
    ByteOrder convertTo = ByteOrder::V64;
    const char* outputPath = nullptr;
    bool force = false;
    bool baseFromEntry = false;
    uint32_t base = 0; // the Program view's load address; 0 shows image offsets
    // The FILE operands in the order given; several only for --info, --header and --find-all.
    const char* const* files = nullptr;
    int fileCount = 0;
    const char* file = nullptr; // the first of them
};

// The search string's limit: what the Search dialog's field holds.
constexpr size_t kMaxFindLength = 63;

// Reads argv into options. On a fault gives false with a one-line message in error, naming the
// argument at fault first ("--bad: unknown option"), without the program's name. The FILE operands
// are gathered at the front of argv (from argv[1] on), where options->files points.
bool ParseDumpOptions(int argc, char** argv, DumpOptions* options, char* error, size_t capacity);

extern const char kDumpUsage[];
extern const char kDumpVersion[];
