// The command line of quorlan64-dump: its options, how they combine, and the usage text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/app_state.h"

enum class DumpMode { Page, Info, Find, Help, Version };

struct DumpOptions {
    DumpMode mode = DumpMode::Page;
    uint32_t viewMode = kViewProgram; // as the window starts
    const char* offsetText = "";      // --offset's text as typed; the offset dialog's rules convert it
    bool all = false;
    bool raw = false;
    bool ascii = false;
    const char* findText = nullptr;
    const char* file = nullptr;
};

// The search string's limit: what the Search dialog's field holds.
constexpr size_t kMaxFindLength = 63;

// Reads argv into options. On a fault gives false with a one-line message in error, naming the
// argument at fault first ("--bad: unknown option"), without the program's name.
bool ParseDumpOptions(int argc, char** argv, DumpOptions* options, char* error, size_t capacity);

extern const char kDumpUsage[];
extern const char kDumpVersion[];
