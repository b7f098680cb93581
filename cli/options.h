// The command line of quorlan64-dump: its options, how they combine, and the usage text.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "image/byte_order.h"

enum class DumpMode {
    Page,
    Info,
    Find,
    FindAll,
    Header,
    Refs,
    Convert,
    Scan,
    Extract,
    FixChecksum,
    Help,
    Version
};

struct DumpOptions {
    DumpMode mode = DumpMode::Page;
    uint32_t viewMode = kViewProgram; // as the window starts
    const char* offsetText = "";      // --offset's text as typed; the offset dialog's rules convert it
    bool all = false;
    bool raw = false;
    bool ascii = false;
    const char* findText = nullptr; // --find's or --find-all's
    uint32_t refsTarget = 0;        // --refs's address
    const char* refsName = nullptr; // or the name from --symbols it gave instead
    bool count = false;
    bool json = false;
    ByteOrder byteOrder = ByteOrder::V64; // as the window reads every file
    bool detectByteOrder = false;         // --byte-order=auto: each file's first word names it
    ByteOrder convertTo = ByteOrder::V64;
    bool convertGiven = false;  // --convert beside --fix-checksum: the copy's order
    uint32_t extractOffset = 0; // --extract's offset
    const char* outputPath = nullptr;
    bool force = false;
    bool baseFromEntry = false;
    uint32_t base = 0; // the Program view's load address; 0 shows image offsets
    // How the Program view reads each word, as the window's View menu chooses it.
    ProgramDecoder decoder = ProgramDecoder::PatternTable;
    RegisterNames registerNames = RegisterNames::Numbers;
    bool pseudoInstructions = false;
    const char* symbolsPath = nullptr; // --symbols's FILE: the names the Program view shows
    // The Graphics view's picture: --png's OUT, and how the texels are read, as the window starts.
    const char* pngPath = nullptr;
    TexelFormat texelFormat = TexelFormat::Rgba16;
    uint32_t textureWidth = 32;
    bool hasPalette = false;
    uint32_t paletteOffset = 0;
    // The FILE operands in the order given; several only for --info, --header, --find-all, --refs and
    // --scan.
    std::vector<const char*> files;
    int fileCount = 0;
    const char* file = nullptr; // the first of them
};

// The search string's limit: what the Search dialog's field holds.
constexpr size_t kMaxFindLength = 63;

// --refs's ADDR: up to 8 hex digits, "0x" allowed before them, nothing else. False for any other
// text; the one place an address is read from it.
bool ParseReferenceAddress(const char* text, uint32_t* address);

// The room of the parse's message: an operand as long as any path the system takes, and the longest
// reason, fit whole.
constexpr size_t kDumpErrorCapacity = PATH_MAX + 256;

// Reads argv into options; argv is left as it is and must outlive options, which point into it. On
// a fault gives false with a one-line message in error, naming the argument at fault first
// ("--bad: unknown option"), without the program's name; an argument too long for error is shortened
// in its middle, the reason kept whole.
bool ParseDumpOptions(int argc, const char* const* argv, DumpOptions* options, char* error, size_t capacity);

// --help's text: the usage lines, then one entry per option of the table the parse reads.
const char* DumpHelpText();
extern const char kDumpVersion[];

// The option table, for the checks that the manual page and the completion know every option.
size_t DumpOptionCount();
const char* DumpOptionName(size_t k);
bool DumpOptionTakesValue(size_t k);
