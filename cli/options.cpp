// Parsing quorlan64-dump's command line.
#include "cli/options.h"

#include <cstdio>
#include <cstring>

#include "image/load_address.h"
#include "platform/common/named_reason.h"
#include "search/offset_conversion.h"
#include "search/search.h"
#include "views/graphics.h"

// Turns the command line into a DumpOptions, or into one line of error text naming the argument at
// fault. One table, kOptions, drives the parsing, the checks and the help text, and compile-time
// checks keep its rows in the order and shape the code relies on. ParseDumpOptions answers help
// and version first, then reads each option's value, then checks which options may stand together,
// and gathers the files last, since how many are allowed depends on the invocation found. The
// passes share the array given, which holds for each option the argument that gave it, or null.
// The first refusal ends the run.
const char kDumpVersion[] = "quorlan64-dump " Q64_VERSION "\n";

namespace {

// --help's usage lines and what follows the option list; the list itself is the option table's.
const char kDumpUsageLines[] =
    "Usage: quorlan64-dump [--view=memory|program|text] [--offset=HEX] [--all] [--raw]\n"
    "                      [--base=HEX|entry] [--decoder=table|whole] [--registers=numbers|abi]\n"
    "                      [--pseudo] [--symbols=FILE] [--byte-order=ORDER] FILE\n"
    "       quorlan64-dump --info [--raw] [--byte-order=ORDER] FILE...\n"
    "       quorlan64-dump --header [--json] [--byte-order=ORDER] FILE...\n"
    "       quorlan64-dump --find=STRING [--ascii] [--view=VIEW] [--offset=HEX] [--byte-order=ORDER] FILE\n"
    "       quorlan64-dump --find-all=STRING [--ascii] [--count] [--byte-order=ORDER] FILE...\n"
    "       quorlan64-dump --refs=ADDR [--count|--json] [--base=HEX|entry] [--decoder=table|whole]\n"
    "                      [--registers=numbers|abi] [--pseudo] [--symbols=FILE] [--byte-order=ORDER]\n"
    "                      FILE...\n"
    "       quorlan64-dump --view=graphics [--format=FORMAT] [--width=TEXELS] [--palette=HEX|none]\n"
    "                      [--offset=HEX] [--all] --png=OUT [--force] [--byte-order=ORDER] FILE\n"
    "       quorlan64-dump --convert=z64|v64|n64 --output=OUT [--force] [--byte-order=ORDER] FILE\n"
    "       quorlan64-dump --scan [--json] [--byte-order=ORDER] FILE...\n"
    "       quorlan64-dump --extract=OFFSET --output=OUT [--force] [--byte-order=ORDER] FILE\n"
    "       quorlan64-dump --fix-checksum [--convert=z64|v64|n64] --output=OUT [--force]\n"
    "                      [--byte-order=ORDER] FILE\n"
    "       quorlan64-dump --help | --version\n"
    "Prints a Nintendo 64 cartridge image the way the Quorlan 64 window shows it; offsets are in\n"
    "the console's byte order. The image is only read.\n"
    "\n";

// DumpHelpText puts these lines after the option list, so the exit codes stay the last thing a
// reader sees.
const char kDumpUsageNotes[] =
    "With several FILEs, each line printed starts with the file's name and a colon (not with --json).\n"
    "Names and option values print every byte outside 0x20-0x7E as '.' (in JSON, as an escape).\n"
    "Exit status: 0 done, 1 no match for --find or --find-all, no reference for --refs or no block\n"
    "for --scan, 2 an error (a line on standard error).\n";

// Which invocation each option belongs to.
constexpr unsigned kInPage = 1;
// Each invocation has a bit of its own, so that an option can belong to several and one AND tells
// whether it fits the one chosen.
constexpr unsigned kInInfo = 2;
constexpr unsigned kInFind = 4;
constexpr unsigned kInFindAll = 8;
constexpr unsigned kInHeader = 16;
constexpr unsigned kInConvert = 32;
constexpr unsigned kInRefs = 64;
constexpr unsigned kInScan = 128;
constexpr unsigned kInExtract = 256;
constexpr unsigned kInFixChecksum = 512;
// A new invocation needs its bit here as well, or --byte-order, the option marked with this set,
// would be refused in it.
constexpr unsigned kInEvery = kInPage | kInInfo | kInFind | kInFindAll | kInHeader | kInConvert | kInRefs |
                              kInScan | kInExtract | kInFixChecksum;
// These are the modes DumpEachFile has a per-file step for; GatherFiles refuses a second FILE in
// the others.
constexpr unsigned kManyFiles = kInInfo | kInFindAll | kInHeader | kInRefs | kInScan;
// The invocations that write a file.
constexpr unsigned kWritesFile = kInConvert | kInExtract | kInFixChecksum;

// The values double as indexes into kOptions and into the array given, so a new id goes at the
// same place here as its row does in the table; RowsFollowIds stops the build when the two
// disagree.
enum class OptionId {
    View,
    Offset,
    All,
    Raw,
    Base,
    Decoder,
    Registers,
    Pseudo,
    Symbols,
    ByteOrder,
    Info,
    Header,
    Json,
    Find,
    FindAll,
    Refs,
    Count,
    Ascii,
    Convert,
    Scan,
    Extract,
    FixChecksum,
    Output,
    Force,
    Png,
    Format,
    Width,
    Palette,
    Help,
    Version,
};

// One row of the option table. A row with takesValue must have a valueHint, because ReadOptions
// prints it when the '=' is missing; the flags leave it null.
struct OptionSpec {
    // With its dashes and without the '=', as FindOption compares it with the part of the argument
    // before the '='.
    const char* name;
    OptionId id;
    bool takesValue;
    const char* valueHint; // the message for a missing or malformed value
    // A union of the kIn bits. It is 0 for --help and --version, which are answered before the
    // options are checked.
    unsigned usedIn;
    // Used only when no mode option was given; otherwise the message names the mode it clashes
    // with. Null for the mode options themselves, which set a mode and so do not come to need it.
    const char* onlyWith; // the message when it is given without an option it needs
    // --help's lines for the option, each "FORM\tDESCRIPTION": the name and then FORM in the left
    // column; a later line with no FORM continues the description above it, one with a FORM is
    // another form of the same option.
    const char* help;
};

// clang-format off
constexpr OptionSpec kOptions[] = {
    //  name           id                   value  missing or bad value                         used in                         given alone
    { "--view",       OptionId::View,      true,  "expected memory, program, text or graphics",
                                                                                               kInPage | kInFind,              nullptr,
      "=VIEW\tmemory (16 bytes a row), program (an instruction a row, the default), text,\n"
      "\tor graphics (the bytes as texels, written as a picture with --png)" },
    { "--offset",     OptionId::Offset,    true,  "expected --offset=HEX",                     kInPage | kInFind,              nullptr,
      "=HEX\tpage start, read like the offset dialog's field: its first 8 characters, hex" },
    { "--all",        OptionId::All,       false, nullptr,                                     kInPage,                        nullptr,
      "\tone header, then every row from the offset (made even) to the image's end;\n"
      "\twith --png, every texel row from the offset to the image's end" },
    { "--raw",        OptionId::Raw,       false, nullptr,                                     kInPage | kInInfo,              nullptr,
      "\tprint image bytes as they are (otherwise a byte outside 0x20-0x7E prints '.')" },
    { "--base",       OptionId::Base,      true,  "expected --base=HEX (up to 8 hex digits, a multiple of 4) or --base=entry",
                                                                                               kInPage | kInRefs,              nullptr,
      "=HEX\ta load address added to the Program view's offsets and branch and jump\n"
      "\ttargets, as if the image began there (up to 8 hex digits, a multiple of 4;\n"
      "\tthe Program view only, the other views and every other output keep image\n"
      "\toffsets)\n"
      "=entry\tthe same with the header's entry point less 0x1000 (entry in any case)" },
    { "--decoder",    OptionId::Decoder,   true,  "expected table or whole",                   kInPage | kInRefs,              nullptr,
      "=table\tthe Program view's pattern table, as the window starts (the default)\n"
      "=whole\tthe whole VR4300: the floating-point unit too, F registers where they are\n"
      "\tfloating-point ones, COP0's registers by name, CACHE's operation as a number" },
    { "--registers",  OptionId::Registers, true,  "expected numbers or abi",                   kInPage | kInRefs,              nullptr,
      "=NAMES\tthe Program view's general registers: numbers (R4, the default) or abi (the\n"
      "\tABI's names: a0, sp, ra); F registers keep their numbers" },
    { "--pseudo",     OptionId::Pseudo,    false, nullptr,                                     kInPage | kInRefs,              nullptr,
      "\tthe Program view reads the common pseudo-instructions: NOP, MOVE, B, BAL,\n"
      "\tBEQZ, BNEZ, LI, NEGU and NOT" },
    { "--symbols",    OptionId::Symbols,   true,  "expected --symbols=FILE",                   kInPage | kInRefs,              nullptr,
      "=FILE\tthe names a symbol file gives addresses (lines name = 0xADDRESS; or nm's\n"
      "\tADDRESS T name), shown on the Program rows whose target or own address they\n"
      "\tname: \"<name>\" after the instruction, \"name:\" for the row's own address" },
    { "--byte-order", OptionId::ByteOrder, true,  "expected v64, z64, n64 or auto",            kInEvery,                       nullptr,
      "=ORDER\thow the file stores the cartridge's bytes: v64 (half-words swapped, the\n"
      "\tdefault), z64 (as the cartridge holds them), n64 (32-bit words reversed) or\n"
      "\tauto (the one the first word names; v64 with a note when it names none)" },
    { "--info",       OptionId::Info,      false, nullptr,                                     kInInfo,                        nullptr,
      "\tprint the File Info text: the file's name and four cartridge header fields" },
    { "--header",     OptionId::Header,    false, nullptr,                                     kInHeader,                      nullptr,
      "\tprint every field of the 64-byte header, the boot code and the checksums" },
    { "--json",       OptionId::Json,      false, nullptr,                                     kInHeader | kInRefs | kInScan,  "only with --header, --refs or --scan",
      "\twith --header: the same as one JSON object; with several FILEs one a line\n"
      "\t(JSON Lines), each naming its file in a \"file\" field; with --refs: one\n"
      "\tobject a reference, its offset, address, kind, target and hi as 8-digit hex;\n"
      "\twith --scan: one object a block, its offset (8-digit hex), kind, packed and\n"
      "\tunpacked (numbers), and file with several FILEs" },
    { "--find",       OptionId::Find,      true,  "expected --find=STRING",                    kInFind,                        nullptr,
      "=STRING\tprint the first match from two bytes past the page at --offset; exit 1: none" },
    { "--find-all",   OptionId::FindAll,   true,  "expected --find-all=STRING",                kInFindAll,                     nullptr,
      "=STRING\tprint the offset of every match from the image's start, overlapping ones\n"
      "\ttoo, one a line; exit 1: none" },
    { "--refs",       OptionId::Refs,      true,  "expected --refs=ADDR (up to 8 hex digits, 0x allowed)",
                                                                                               kInRefs,                        nullptr,
      "=ADDR\tprint every Program row that refers to ADDR (a Program view address: the\n"
      "\toffset plus --base), one a line in image order, then two spaces and its kind:\n"
      "\tjump, call, branch (the target it prints) or pair (a LUI's upper half\n"
      "\tcompleted by this row's immediate); exit 1: none. With --symbols ADDR may be\n"
      "\ta name the file gives, and the rows show names as the pages do" },
    { "--count",      OptionId::Count,     false, nullptr,                                     kInFindAll | kInRefs,           "only with --find-all or --refs",
      "\twith --find-all or --refs: print only the number of matches or references" },
    { "--ascii",      OptionId::Ascii,     false, nullptr,                                     kInFind | kInFindAll,           "only with --find or --find-all",
      "\tsearch for STRING's own characters instead of the hex bytes it spells" },
    { "--convert",    OptionId::Convert,   true,  "expected z64, v64 or n64",                  kInConvert | kInFixChecksum,    nullptr,
      "=ORDER\twrite a copy of FILE stored in byte order ORDER to OUT (with\n"
      "\t--fix-checksum: the order of the fixed copy)" },
    { "--scan",       OptionId::Scan,      false, nullptr,                                     kInScan,                        nullptr,
      "\tprint every valid MIO0, Yay0 and Yaz0 block, in offset order, one a line: its\n"
      "\toffset, kind, packed and unpacked size; exit 1: none" },
    { "--extract",    OptionId::Extract,   true,  "expected --extract=OFFSET (up to 8 hex digits, 0x allowed)",
                                                                                               kInExtract,                     nullptr,
      "=OFFSET\twrite the unpacked bytes of the block at OFFSET to OUT" },
    { "--fix-checksum", OptionId::FixChecksum, false, nullptr,                                 kInFixChecksum,                 nullptr,
      "\twrite a copy of FILE to OUT whose CRC1 and CRC2 are the ones its boot code\n"
      "\tcomputes, nothing else changed, in FILE's byte order or --convert's" },
    { "--output",     OptionId::Output,    true,  "expected --output=FILE",                    kWritesFile,                    "only with --convert, --extract or --fix-checksum",
      "=OUT\tthe file --convert, --extract or --fix-checksum writes; it must not exist\n"
      "\tyet. The copy is written beside it as .OUT.incomplete-XXXXXX and renamed to\n"
      "\tOUT only when whole" },
    { "--force",      OptionId::Force,     false, nullptr,                                     kWritesFile | kInPage,          "only with --convert, --extract, --fix-checksum or --png",
      "\twith --convert, --extract, --fix-checksum or --png: replace OUT if it exists\n"
      "\t(never FILE itself, nor a copy of it)" },
    { "--png",        OptionId::Png,       true,  "expected --png=FILE",                       kInPage,                        nullptr,
      "=OUT\twith --view=graphics: write the page (--width texels by the rows the window\n"
      "\tshows) as an 8-bit RGBA PNG to OUT, beside it first and renamed when whole, as\n"
      "\t--convert writes; OUT must not exist without --force" },
    { "--format",     OptionId::Format,    true,  "expected rgba16, rgba32, ia16, ia8, ia4, i8, i4, ci8 or ci4",
                                                                                               kInPage,                        nullptr,
      "=FORMAT\tthe Graphics view's texel format: rgba16 (the default), rgba32, ia16, ia8,\n"
      "\tia4, i8, i4, ci8 or ci4" },
    { "--width",      OptionId::Width,     true,  "expected --width=TEXELS, 1 to 592",         kInPage,                        nullptr,
      "=TEXELS\tthe Graphics view's texels a row, 1 to 592, even for the 4-bit formats\n"
      "\t(default 32)" },
    { "--palette",    OptionId::Palette,   true,  "expected --palette=HEX or none",            kInPage,                        nullptr,
      "=HEX\twhere ci8's 256 or ci4's 16 rgba16 palette entries are read, like --offset;\n"
      "=none\ta gray ramp instead (the default)" },
    { "--help",       OptionId::Help,      false, nullptr,                                     0,                              nullptr,
      "\tprint this text" },
    { "--version",    OptionId::Version,   false, nullptr,                                     0,                              nullptr,
      "\tprint the program's name and version" },
};
// clang-format on

constexpr size_t kOptionCount = sizeof kOptions / sizeof kOptions[0];

// Options are looked up by id, so the table's rows stand in the order of the ids.
consteval bool RowsFollowIds() {
    // A row out of place would make SpecOf name the wrong option and the checks on given look at
    // another option's argument, so the build fails instead.
    for (size_t k = 0; k < kOptionCount; ++k)
        if (size_t(kOptions[k].id) != k) return false;
    return true;
}
static_assert(RowsFollowIds());

// --help's option list is aligned: every line holds a tab, a left column of at most 18 characters,
// and an option that takes a value shows it in its first form.
constexpr size_t kHelpColumn = 18;

// Walks the help lines as DumpHelpText will, at compile time; lengths are counted by hand because
// strlen is not constexpr in standard C++. What passes here may be taken for granted there: a tab
// in each line, and a name with its form short enough for the left column.
consteval bool HelpLinesFit() {
    for (const OptionSpec& entry : kOptions) {
        const char* line = entry.help;
        bool first = true;
        while (*line != '\0') {
            size_t form = 0;
            // Stops at the end of the line as well, so that a line without a tab is caught here
            // rather than borrowing the tab of the next one.
            while (line[form] != '\t' && line[form] != '\n' && line[form] != '\0')
                ++form;
            if (line[form] != '\t') return false;
            size_t name = 0;
            while (entry.name[name] != '\0')
                ++name;
            // The longest form fits exactly: "--byte-order" has 12 characters and "=ORDER" 6,
            // which makes 18.
            if (form > 0 && name + form > kHelpColumn) return false;
            // Only the first line is held to takesValue; later ones may have no form (a continued
            // description) or another form, as "=entry" is for --base.
            if (first && (form > 0) != entry.takesValue) return false;
            if (form > 0 && line[0] != '=') return false;
            first = false;
            line += form;
            while (*line != '\n' && *line != '\0')
                ++line;
            if (*line == '\n') ++line;
        }
        // Still first after the loop means the help text is empty, which would leave the option
        // out of --help.
        if (first) return false;
    }
    return true;
}
static_assert(HelpLinesFit());

// The options that choose what is done, in the order their conflicts are reported, with the
// invocation each one makes.
struct ModeOption {
    // The option whose presence in given selects this mode.
    OptionId id;
    // What DumpOptions::mode becomes, for the code that runs the dump.
    DumpMode mode;
    // The single invocation bit tested against each given option's usedIn.
    unsigned usedIn;
};
// Row order decides the wording of a conflict, not the order typed: with --find and --info in
// either order, --find is reported as not usable with --info, since --info stands first.
constexpr ModeOption kModeOptions[] = {
    {OptionId::Info, DumpMode::Info, kInInfo},
    {OptionId::Find, DumpMode::Find, kInFind},
    {OptionId::FindAll, DumpMode::FindAll, kInFindAll},
    {OptionId::Header, DumpMode::Header, kInHeader},
    {OptionId::Convert, DumpMode::Convert, kInConvert},
    {OptionId::Refs, DumpMode::Refs, kInRefs},
    {OptionId::Scan, DumpMode::Scan, kInScan},
    {OptionId::Extract, DumpMode::Extract, kInExtract},
    {OptionId::FixChecksum, DumpMode::FixChecksum, kInFixChecksum},
};

// The whole name has to match, so "--find" is not taken for "--find-all" and shortened names are
// unknown. The length is compared first because arg goes on with '=' and the value. Null when no
// row fits.
const OptionSpec* FindOption(const char* arg, size_t nameLength) {
    for (const OptionSpec& entry : kOptions)
        if (strlen(entry.name) == nameLength && strncmp(entry.name, arg, nameLength) == 0) return &entry;
    return nullptr;
}

// Needs no search, as RowsFollowIds has made sure that an id is its row's index.
const OptionSpec& SpecOf(OptionId id) {
    return kOptions[size_t(id)];
}

// Writes the error text and gives false, so that a check can refuse and return in one statement.
// The length lets a caller name only part of an argument, as ReadOptions does with an unknown
// option's name.
bool Fail(char* error, size_t capacity, const char* what, size_t whatLength, const char* reason) {
    FormatNamedReason(error, capacity, "", what, whatLength, reason);
    return false;
}

// For a name that is terminated where it should end, such as a whole argument or a table name.
bool Fail(char* error, size_t capacity, const char* what, const char* reason) {
    return Fail(error, capacity, what, strlen(what), reason);
}

// A lone "-" counts as an operand, and so does an empty argument. ReadOptions and GatherFiles both
// ask here, so that each argument before "--" is taken by exactly one of them.
bool IsOption(const char* arg) {
    return arg[0] == '-' && arg[1] != '\0';
}

// --help and --version answer whatever else the line holds, so a confused user always gets help.
DumpMode AskedForHelp(int argc, const char* const* argv) {
    // Runs before anything is validated, so an unknown option earlier on the line does not hide
    // the help. The first of the two found wins, and Page stands for neither.
    for (int i = 1; i < argc; ++i) {
        // What follows "--" is an operand, so a file named "--help" can still be dumped.
        if (strcmp(argv[i], "--") == 0) break;
        if (strcmp(argv[i], "--help") == 0) return DumpMode::Help;
        if (strcmp(argv[i], "--version") == 0) return DumpMode::Version;
    }
    return DumpMode::Page;
}

// Decimal digits only, so that "32px" or "0x20" is reported instead of read as something else.
bool ReadWidth(const char* value, uint32_t* width) {
    uint32_t n = 0;
    int digits = 0;
    for (; *value != '\0'; ++value, ++digits) {
        // A tenth digit is refused before it is added, so n is at most 999999999 and cannot
        // overflow 32 bits.
        if (*value < '0' || *value > '9' || digits == 9) return false;
        n = n * 10 + uint32_t(*value - '0');
    }
    // "--width=" ends here. The range is left to CheckGraphics, because the limit depends on the
    // format, which may come later on the line.
    if (digits == 0) return false;
    *width = n;
    return true;
}

// The offset dialog's rule, as --offset reads its value; "none" for no palette.
bool ReadPalette(const char* value, DumpOptions* options) {
    // An empty value is refused instead of being handed to ConvertOffset.
    if (value[0] == '\0') return false;
    // Set on each --palette, so the last one given decides; "none" after an address also puts the
    // offset back to 0.
    options->hasPalette = strcmp(value, "none") != 0;
    // Eight characters and a terminator: strncpy copies at most 8, and the ninth byte stays zero
    // from the initialiser. Anything after the eighth character is ignored, as the help says of
    // --offset.
    char field[9] = {};
    strncpy(field, value, sizeof field - 1);
    options->paletteOffset = options->hasPalette ? ConvertOffset(field) : 0;
    return true;
}

// The names are matched exactly, case included. An empty value matches none and is refused. This
// is the only place here that selects the Graphics view, which CheckGraphics relies on when it
// names the --view argument.
bool SetView(const char* value, DumpOptions* options) {
    if (strcmp(value, "graphics") == 0)
        options->viewMode = kViewGraphics;
    else if (strcmp(value, "memory") == 0)
        options->viewMode = kViewMemory;
    else if (strcmp(value, "program") == 0)
        options->viewMode = kViewProgram;
    else if (strcmp(value, "text") == 0)
        options->viewMode = kViewText;
    else
        return false;
    return true;
}

// False leaves the decoder as it was; ReadValue then reports the argument with the table's hint.
bool ReadDecoder(const char* value, DumpOptions* options) {
    if (strcmp(value, "table") == 0)
        options->decoder = ProgramDecoder::PatternTable;
    else if (strcmp(value, "whole") == 0)
        options->decoder = ProgramDecoder::WholeVr4300;
    else
        return false;
    return true;
}

// Like ReadDecoder, an exact match or a refusal that changes nothing.
bool ReadRegisterNames(const char* value, DumpOptions* options) {
    if (strcmp(value, "numbers") == 0)
        options->registerNames = RegisterNames::Numbers;
    else if (strcmp(value, "abi") == 0)
        options->registerNames = RegisterNames::Abi;
    else
        return false;
    return true;
}

// "auto" only where a file is read: a written copy needs an order named.
bool ReadByteOrder(const char* value, ByteOrder* order, bool* detect) {
    // The spellings come from ByteOrderName, so the names accepted are the ones that function
    // gives.
    constexpr ByteOrder kOrders[] = {ByteOrder::V64, ByteOrder::Z64, ByteOrder::N64};
    for (ByteOrder candidate : kOrders) {
        if (strcmp(value, ByteOrderName(candidate)) != 0) continue;
        *order = candidate;
        // Cleared so that a named order after an earlier "auto" wins. For --convert detect is null
        // and there is nothing to clear.
        if (detect != nullptr) *detect = false;
        return true;
    }
    // With "auto" the order stored is only a starting value: UseByteOrder ignores it when
    // detectByteOrder is set and goes by the file's first word.
    if (detect == nullptr || strcmp(value, "auto") != 0) return false;
    *order = ByteOrder::V64;
    *detect = true;
    return true;
}

// The same strict reading as the window's Load Address dialog: a typing slip is reported instead of
// shifting every address shown. False with the reason in *reason (kLoadAddressRefusalLength + 1
// characters) for a value that names no load address.
bool ReadBase(const char* value, DumpOptions* options, char* reason) {
    // The text is judged in one place and the result sorted by kind; nothing in options changes
    // unless the kind is Address or Entry.
    const LoadAddressText base = ReadLoadAddress(value, false);
    switch (base.kind) {
    case LoadAddressKind::Address:
        // Undoes an earlier --base=entry, so that the last --base given counts. For "entry" the
        // address itself has to wait until a file's header is loaded.
        options->baseFromEntry = false;
        options->base = base.address;
        return true;
    case LoadAddressKind::Entry: options->baseFromEntry = true; return true;
    case LoadAddressKind::Invalid:
    case LoadAddressKind::None: break;
    }
    FormatLoadAddressRefusal(base, reason, kLoadAddressRefusalLength + 1);
    return false;
}

// The pattern --find or --find-all would search for. Every offset matches an empty one: --find-all
// would print a line per byte of the image, --find the place two bytes past the page, which can lie
// past the image's end. So it is refused for both.
bool CheckFindPattern(const DumpOptions& options, const char* arg, char* error, size_t capacity) {
    // ReadValue has already refused a text longer than kMaxFindLength, so n is bounded when the
    // pattern is parsed below.
    const size_t n = strlen(options.findText);
    if (n == 0) return Fail(error, capacity, arg, "the search string is empty");
    uint8_t pattern[kPatternCapacity];
    // Parsed only to learn whether it yields any byte; the pattern is thrown away. With --ascii
    // the characters themselves are searched for, so a text such as "xyz" passes there and is
    // refused without it.
    if (!options.ascii && ParseHexPattern(options.findText, n, pattern) == 0)
        return Fail(error, capacity, arg,
                    "no hexadecimal digit (an empty pattern would match at every offset; use --ascii "
                    "to search for the characters)");
    return true;
}

// An option's value, read into options.
bool ReadValue(const OptionSpec& entry, const char* arg, const char* value, DumpOptions* options, char* error,
               size_t capacity) {
    // Values that depend on no other option are judged here; whatever depends on several waits for
    // CheckCombinations, since the options may come in any order. For a flag value is null, and
    // the flag cases do not touch it. Texts such as the output path are kept as pointers into
    // argv, which must outlive options.
    switch (entry.id) {
    case OptionId::View:
        if (!SetView(value, options)) return Fail(error, capacity, arg, entry.valueHint);
        break;
    case OptionId::Offset: options->offsetText = value; break;
    case OptionId::All: options->all = true; break;
    case OptionId::Raw: options->raw = true; break;
    case OptionId::Base: {
        // ReadBase writes its own reason, more exact than the table's hint, and needs this much
        // room for it.
        char reason[kLoadAddressRefusalLength + 1];
        if (!ReadBase(value, options, reason)) return Fail(error, capacity, arg, reason);
        break;
    }
    case OptionId::Decoder:
        if (!ReadDecoder(value, options)) return Fail(error, capacity, arg, entry.valueHint);
        break;
    case OptionId::Registers:
        if (!ReadRegisterNames(value, options)) return Fail(error, capacity, arg, entry.valueHint);
        break;
    case OptionId::Pseudo: options->pseudoInstructions = true; break;
    case OptionId::Symbols:
        if (value[0] == '\0') return Fail(error, capacity, arg, entry.valueHint);
        options->symbolsPath = value;
        break;
    case OptionId::ByteOrder:
        if (!ReadByteOrder(value, &options->byteOrder, &options->detectByteOrder))
            return Fail(error, capacity, arg, entry.valueHint);
        break;
    // Nothing to store: that the option was given is noted in given, and CheckCombinations turns
    // that into the mode. The same holds for --scan and --fix-checksum.
    case OptionId::Info:
    case OptionId::Header: break;
    case OptionId::Json: options->json = true; break;
    case OptionId::Find:
    case OptionId::FindAll:
        // A pattern cut short would find the wrong thing, so it is refused instead.
        if (strlen(value) > kMaxFindLength)
            return Fail(error, capacity, entry.name, "the search string is longer than 63 characters");
        // --find and --find-all share this field. Giving both is refused later, so it does not
        // matter which was read last.
        options->findText = value;
        break;
    case OptionId::Refs:
        // Not an address: a name, which --symbols must give once the file is read.
        options->refsName = nullptr;
        // An address is tried first, so a name spelled only with up to 8 hex digits is read as a
        // number: "face" is 0xFACE. Nine digits are no address and are kept as a name.
        if (!ParseReferenceAddress(value, &options->refsTarget)) {
            if (value[0] == '\0') return Fail(error, capacity, arg, entry.valueHint);
            options->refsName = value;
        }
        break;
    case OptionId::Count: options->count = true; break;
    case OptionId::Ascii: options->ascii = true; break;
    case OptionId::Convert:
        if (!ReadByteOrder(value, &options->convertTo, nullptr))
            return Fail(error, capacity, arg, entry.valueHint);
        // Tells a named order from the default one, which --fix-checksum needs, as there --convert
        // is optional.
        options->convertGiven = true;
        break;
    case OptionId::Scan:
    case OptionId::FixChecksum: break;
    // Read by the same rule as --refs, but here a value that is no number is an error, as names
    // are not accepted.
    case OptionId::Extract:
        if (!ParseReferenceAddress(value, &options->extractOffset))
            return Fail(error, capacity, arg, entry.valueHint);
        break;
    case OptionId::Output:
        if (value[0] == '\0') return Fail(error, capacity, arg, entry.valueHint);
        options->outputPath = value;
        break;
    case OptionId::Force: options->force = true; break;
    case OptionId::Png:
        if (value[0] == '\0') return Fail(error, capacity, arg, entry.valueHint);
        options->pngPath = value;
        break;
    case OptionId::Format:
        if (!FindTexelFormat(value, &options->texelFormat))
            return Fail(error, capacity, arg, entry.valueHint);
        break;
    case OptionId::Width:
        if (!ReadWidth(value, &options->textureWidth)) return Fail(error, capacity, arg, entry.valueHint);
        break;
    case OptionId::Palette:
        if (!ReadPalette(value, options)) return Fail(error, capacity, arg, entry.valueHint);
        break;
    case OptionId::Help:
    case OptionId::Version: break;
    }
    return true;
}

// Each option read into options, in the order given; the operands are left for GatherFiles.
bool ReadOptions(int argc, const char* const* argv, DumpOptions* options, const char** given, char* error,
                 size_t capacity) {
    // Starts at 1 because argv[0] is the program. An option given twice is read twice, and for
    // most values the later one replaces the earlier.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The rest are operands, so even one that begins with a dash is not looked up.
        if (strcmp(arg, "--") == 0) return true;
        if (!IsOption(arg)) continue;
        // The first '=' splits the argument, so a value may hold more of them: "--output=a=b"
        // names the file "a=b".
        const char* equals = strchr(arg, '=');
        const size_t nameLength = equals != nullptr ? size_t(equals - arg) : strlen(arg);
        const OptionSpec* entry = FindOption(arg, nameLength);
        // Only the part before the '=' is named, which keeps the value out of the message.
        if (entry == nullptr) return Fail(error, capacity, arg, nameLength, "unknown option");
        // A value has to be joined by '='. In "--find FILE" the next argument would otherwise be
        // left as an operand while the option had no value.
        if (entry->takesValue && equals == nullptr) return Fail(error, capacity, arg, entry->valueHint);
        if (!entry->takesValue && equals != nullptr) return Fail(error, capacity, arg, "takes no value");
        // The pointer's distance from the table's start is the option's id. The whole argument is
        // kept, so that a later check can quote it as typed.
        given[entry - kOptions] = arg;
        if (!ReadValue(*entry, arg, equals != nullptr ? equals + 1 : nullptr, options, error, capacity))
            return false;
    }
    return true;
}

// The Graphics view is written as a picture, never printed, and its options mean nothing elsewhere.
bool CheckGraphics(const char* const* given, const DumpOptions& options, char* error, size_t capacity) {
    // Run after the loop over usedIn in CheckCombinations, so --png, --format, --width and
    // --palette are known to stand in a page invocation by now, and --view in a page or --find
    // one.
    const bool graphics = options.viewMode == kViewGraphics;
    for (OptionId graphicsOnly : {OptionId::Png, OptionId::Format, OptionId::Width, OptionId::Palette})
        if (given[size_t(graphicsOnly)] != nullptr && !graphics)
            return Fail(error, capacity, SpecOf(graphicsOnly).name, "only with --view=graphics");
    // The table allows --force in a page invocation for the sake of --png. Without the Graphics
    // view there is no --png either, so a page printed as text refuses --force here.
    if (!graphics) {
        if (options.mode == DumpMode::Page && given[size_t(OptionId::Force)] != nullptr)
            return Fail(error, capacity, "--force",
                        "only with --convert, --extract, --fix-checksum or --png");
        return true;
    }
    // Not null at this point: the Graphics view is selected by a --view argument and by nothing
    // else in the parsing.
    const char* view = given[size_t(OptionId::View)];
    // Of the other modes only --find accepts --view, so this is what "--find=12 --view=graphics"
    // meets.
    if (options.mode != DumpMode::Page) return Fail(error, capacity, view, "only for a picture, with --png");
    if (given[size_t(OptionId::Raw)] != nullptr)
        return Fail(error, capacity, "--raw", "cannot be used with --view=graphics");
    if (options.pngPath == nullptr)
        return Fail(error, capacity, view, "needs --png=OUT (a picture is written, not printed)");
    // Null means the width suits the format. Checked only now that both are final, so "--width=33
    // --format=ci4" and the reverse order get the same answer.
    if (const char* refusal = TextureWidthRefusal(options.texelFormat, options.textureWidth)) {
        char reason[96];
        snprintf(reason, sizeof reason, "%s (--format=%s)", refusal, TexelFormatOf(options.texelFormat).name);
        // Quotes the argument as typed, or just the option's name when the width in force was not
        // given on the line.
        const char* width = given[size_t(OptionId::Width)];
        return Fail(error, capacity, width != nullptr ? width : "--width", reason);
    }
    return true;
}

// The invocation the options make, and every option given outside it.
bool CheckCombinations(const char* const* given, DumpOptions* options, unsigned* usedIn, char* error,
                       size_t capacity) {
    // Without a mode option the invocation prints or draws a page, and modeName stays null to tell
    // that case apart in the messages below.
    unsigned mode = kInPage;
    const char* modeName = nullptr;
    for (const ModeOption& m : kModeOptions) {
        if (given[size_t(m.id)] == nullptr) continue;
        // Beside --fix-checksum, --convert only names the copy's order.
        if (m.id == OptionId::Convert && given[size_t(OptionId::FixChecksum)] != nullptr) continue;
        // A second mode option is refused here, so at most one sets the mode and options->mode,
        // mode and modeName stay in step.
        if (modeName != nullptr) {
            char reason[64];
            snprintf(reason, sizeof reason, "cannot be used with %s", modeName);
            return Fail(error, capacity, SpecOf(m.id).name, reason);
        }
        mode = m.usedIn;
        modeName = SpecOf(m.id).name;
        options->mode = m.mode;
    }
    // Goes through the table in its own order, so with several misplaced options the one highest
    // in the table is reported. Example: "--info --all" has mode 2, --all has usedIn 1, the AND is
    // 0, and --all is refused as not usable with --info.
    for (size_t k = 0; k < kOptionCount; ++k) {
        if (given[k] == nullptr || (kOptions[k].usedIn & mode) != 0) continue;
        char reason[64];
        if (modeName != nullptr)
            snprintf(reason, sizeof reason, "cannot be used with %s", modeName);
        else
            snprintf(reason, sizeof reason, "%s",
                     kOptions[k].onlyWith != nullptr ? kOptions[k].onlyWith : "");
        return Fail(error, capacity, kOptions[k].name, reason);
    }
    // Concerns pages shown in another view. --refs takes no --view, so its view remains the
    // default one.
    for (OptionId programOnly :
         {OptionId::Base, OptionId::Decoder, OptionId::Registers, OptionId::Pseudo, OptionId::Symbols})
        if (given[size_t(programOnly)] != nullptr && options->viewMode != kViewProgram)
            return Fail(error, capacity, SpecOf(programOnly).name, "only with the Program view");
    if (!CheckGraphics(given, *options, error, capacity)) return false;
    // ReadValue could not settle this, as --symbols may follow --refs on the line. Without a
    // symbol file a name cannot be resolved, so it is reported as a malformed address.
    if (options->mode == DumpMode::Refs && options->refsName != nullptr && options->symbolsPath == nullptr)
        return Fail(error, capacity, given[size_t(OptionId::Refs)], SpecOf(OptionId::Refs).valueHint);
    // The table allows each of the two with --refs, but a bare number and one object a reference
    // are different outputs.
    if (options->mode == DumpMode::Refs && options->count && options->json)
        return Fail(error, capacity, "--json", "cannot be used with --count");
    // The table can only say where an option is allowed, not that it is required, so each mode
    // that writes a file asks for its path here.
    if (options->mode == DumpMode::Convert && options->outputPath == nullptr)
        return Fail(error, capacity, "--convert", "needs --output=FILE");
    if (options->mode == DumpMode::Extract && options->outputPath == nullptr)
        return Fail(error, capacity, "--extract", "needs --output=FILE");
    if (options->mode == DumpMode::FixChecksum && options->outputPath == nullptr)
        return Fail(error, capacity, "--fix-checksum", "needs --output=FILE");
    // Left until now because --ascii, which changes what counts as a pattern, may come after the
    // search string.
    if (options->mode == DumpMode::Find &&
        !CheckFindPattern(*options, given[size_t(OptionId::Find)], error, capacity))
        return false;
    if (options->mode == DumpMode::FindAll &&
        !CheckFindPattern(*options, given[size_t(OptionId::FindAll)], error, capacity))
        return false;
    *usedIn = mode;
    return true;
}

// The FILE operands in the order given: every argument that is not an option, and all after "--".
bool GatherFiles(int argc, const char* const* argv, unsigned usedIn, DumpOptions* options, char* error,
                 size_t capacity) {
    // A second pass over the arguments, which can skip options without judging them, as
    // ReadOptions has accepted them all.
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        // Only the first "--" is a marker; another one after it is taken as a file's name.
        if (!operandsOnly && strcmp(argv[i], "--") == 0)
            operandsOnly = true;
        else if (operandsOnly || !IsOption(argv[i]))
            options->files.push_back(argv[i]);
    }
    // Comes after the option checks, so a line with both a wrong option and no FILE reports the
    // option.
    if (options->files.empty()) {
        snprintf(error, capacity, "missing FILE (try --help)");
        return false;
    }
    // Names the second file, the first one too many.
    if (options->files.size() > 1 && (usedIn & kManyFiles) == 0)
        return Fail(error, capacity, options->files[1], "only one FILE can be given");
    // file and fileCount repeat what files holds, for code that deals with one file or counts them
    // in an int; they are set only here and must change together with it.
    options->fileCount = int(options->files.size());
    options->file = options->files[0];
    return true;
}

} // namespace

// Reads 1 to 8 hex digits in either case, with or without 0x, and nothing else: no sign, blank or
// trailing text. *address is written only on success, so a refused value leaves the caller's
// number as it was.
bool ParseReferenceAddress(const char* text, uint32_t* address) {
    // An empty text stops at the first comparison, so text[1] is not read past the terminator.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    uint32_t value = 0;
    int digits = 0;
    for (; *text != '\0'; ++text, ++digits) {
        const char c = *text;
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            return false;
        // Eight digits fill the 32 bits, and a ninth would shift the first one out. It is refused
        // even when the leading digits are zeros.
        if (digits == 8) return false;
        // Each digit moves the earlier ones up by four bits: "1A" gives 1, then 1 * 16 + 10 = 26.
        value = value << 4 | digit;
    }
    // Catches an empty text and a bare "0x".
    if (digits == 0) return false;
    *address = value;
    return true;
}

// Gives false with the reason in error; options may then be partly filled and is not to be used.
// On success it holds pointers into argv, so argv has to outlive it. Each call starts from the
// defaults, so nothing carries over from an earlier one.
bool ParseDumpOptions(int argc, const char* const* argv, DumpOptions* options, char* error, size_t capacity) {
    *options = DumpOptions{};
    options->mode = AskedForHelp(argc, argv);
    // For help or version the other arguments are not looked at, so the file fields keep their
    // defaults.
    if (options->mode != DumpMode::Page) return true;
    // One slot an option, null until the option is seen; indexed by OptionId.
    const char* given[kOptionCount] = {};
    unsigned usedIn = kInPage;
    // The && chain keeps this order and stops at the first failure, so error holds that one's
    // text. CheckCombinations needs given filled, and GatherFiles needs the usedIn it works out.
    return ReadOptions(argc, argv, options, given, error, capacity) &&
           CheckCombinations(given, options, &usedIn, error, capacity) &&
           GatherFiles(argc, argv, usedIn, options, error, capacity);
}

namespace {

// Appends to a text that stays terminated and never runs past its buffer.
template <size_t N, typename... Args>
void Append(char (&text)[N], size_t* n, const char* format, Args... args) {
    // N - 1 characters are the most the buffer holds beside its terminator; once they are there,
    // further calls do nothing.
    if (*n >= N - 1) return;
    // snprintf terminates what it writes and gives the length the whole text would have had, which
    // can be more than went in.
    const int written = snprintf(text + *n, N - *n, format, args...);
    // Counts only what fitted. With N 8192, *n 8190 and 10 characters to add, 2 bytes are left,
    // one character goes in and *n becomes 8191, which is N - 1.
    if (written > 0) *n += size_t(written) < N - *n ? size_t(written) : N - 1 - *n;
}

} // namespace

// Built from the option table on the first call and kept in a static buffer that later calls
// return again; the caller must not free it.
const char* DumpHelpText() {
    static char text[8192];
    // A static array starts zeroed, so a first character that is set means the text has been
    // built.
    if (text[0] != '\0') return text;
    size_t n = 0;
    Append(text, &n, "%s", kDumpUsageLines);
    for (const OptionSpec& entry : kOptions) {
        const char* line = entry.help;
        bool first = true;
        while (*line != '\0') {
            // HelpLinesFit has made sure of a tab in every line, so this is not null and lies on
            // the current line.
            const char* tab = strchr(line, '\t');
            const char* end = strchr(tab, '\n');
            if (end == nullptr) end = tab + strlen(tab);
            char form[32];
            // A first line shows the option's name even with no form, as "--all" does; a later one
            // shows it only with a form of its own, as "--base=entry" does. The name and form are
            // at most 18 characters where there is a form, well within the buffer.
            if (first || tab > line)
                snprintf(form, sizeof form, "%s%.*s", entry.name, int(tab - line), line);
            else
                form[0] = '\0';
            // Two blanks, the left column padded to 18 and one blank put each description 21
            // characters in. The precision, end less tab less 1, cuts it before the line feed: a
            // tab at 4 and a line feed at 10 leave 5 characters.
            Append(text, &n, "  %-*s %.*s\n", int(kHelpColumn), form, int(end - tab - 1), tab + 1);
            first = false;
            // Steps over the line feed, or stays on the terminator so that the loop ends.
            line = *end == '\n' ? end + 1 : end;
        }
    }
    Append(text, &n, "%s", kDumpUsageNotes);
    return text;
}

// With the two functions below, lets other code go through the options without seeing the table,
// which is private to these sources.
size_t DumpOptionCount() {
    return kOptionCount;
}

// k must be below DumpOptionCount(), as it indexes the table directly. The name comes with its
// dashes, and the string lives as long as the program.
const char* DumpOptionName(size_t k) {
    return kOptions[k].name;
}

// The same bound on k holds. True means that the option is refused without "=VALUE", false that it
// is refused with one.
bool DumpOptionTakesValue(size_t k) {
    return kOptions[k].takesValue;
}
