// Parsing quorlan64-dump's command line.
#include "cli/options.h"

#include <cstdio>
#include <cstring>

const char kDumpUsage[] =
    "Usage: quorlan64-dump [--view=memory|program|text] [--offset=HEX] [--all] [--raw] FILE\n"
    "       quorlan64-dump --info [--raw] FILE\n"
    "       quorlan64-dump --find=STRING [--ascii] [--offset=HEX] FILE\n"
    "       quorlan64-dump --help | --version\n"
    "Prints a Nintendo 64 cartridge image in Doctor V64 byte order the way the Quorlan 64 window\n"
    "shows it; offsets are in the console's byte order. The file is only read.\n"
    "\n"
    "  --view=VIEW    memory (16 bytes a row), program (an instruction a row, the default) or text\n"
    "  --offset=HEX   page start, read like the offset dialog's field: its first 8 characters, hex\n"
    "  --all          one header, then every row from the offset (made even) to the image's end\n"
    "  --raw          print image bytes as they are (otherwise a byte outside 0x20-0x7E prints '.')\n"
    "  --info         print the File Info text: the file's name and the cartridge header's fields\n"
    "  --find=STRING  print the first match from two bytes past the page at --offset; exit 1: none\n"
    "  --ascii        search for STRING's own characters instead of the hex bytes it spells\n"
    "  --help         print this text\n"
    "  --version      print the program's name and version\n"
    "Exit status: 0 done, 1 no match for --find, 2 an error (one line on standard error).\n";

const char kDumpVersion[] = "quorlan64-dump " Q64_VERSION "\n";

namespace {

// Which invocation each option belongs to.
constexpr unsigned kInPage = 1;
constexpr unsigned kInInfo = 2;
constexpr unsigned kInFind = 4;

enum class OptionId { View, Offset, All, Raw, Info, Find, Ascii, Help, Version };

struct OptionSpec {
    const char* name;
    OptionId id;
    bool takesValue;
    const char* valueHint; // the message for a missing value
    unsigned usedIn;
};

// clang-format off
constexpr OptionSpec kOptions[] = {
    //  name         id                  value  missing value                          used in
    { "--view",    OptionId::View,    true,  "expected memory, program or text",     kInPage | kInFind },
    { "--offset",  OptionId::Offset,  true,  "expected --offset=HEX",                 kInPage | kInFind },
    { "--all",     OptionId::All,     false, nullptr,                                 kInPage },
    { "--raw",     OptionId::Raw,     false, nullptr,                                 kInPage | kInInfo },
    { "--info",    OptionId::Info,    false, nullptr,                                 kInInfo },
    { "--find",    OptionId::Find,    true,  "expected --find=STRING",                kInFind },
    { "--ascii",   OptionId::Ascii,   false, nullptr,                                 kInFind },
    { "--help",    OptionId::Help,    false, nullptr,                                 0 },
    { "--version", OptionId::Version, false, nullptr,                                 0 },
};
// clang-format on

const OptionSpec* FindOption(const char* arg, size_t nameLength) {
    for (const OptionSpec& spec : kOptions)
        if (strlen(spec.name) == nameLength && strncmp(spec.name, arg, nameLength) == 0) return &spec;
    return nullptr;
}

bool Fail(char* error, size_t capacity, const char* what, size_t whatLength, const char* reason) {
    snprintf(error, capacity, "%.*s: %s", static_cast<int>(whatLength), what, reason);
    return false;
}

bool Fail(char* error, size_t capacity, const char* what, const char* reason) {
    return Fail(error, capacity, what, strlen(what), reason);
}

bool IsOption(const char* arg) {
    return arg[0] == '-' && arg[1] != '\0';
}

// --help and --version answer whatever else the line holds, so a confused user always gets help.
DumpMode AskedForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) break;
        if (strcmp(argv[i], "--help") == 0) return DumpMode::Help;
        if (strcmp(argv[i], "--version") == 0) return DumpMode::Version;
    }
    return DumpMode::Page;
}

bool SetView(const char* value, DumpOptions* options) {
    if (strcmp(value, "memory") == 0)
        options->viewMode = kViewMemory;
    else if (strcmp(value, "program") == 0)
        options->viewMode = kViewProgram;
    else if (strcmp(value, "text") == 0)
        options->viewMode = kViewText;
    else
        return false;
    return true;
}

} // namespace

bool ParseDumpOptions(int argc, char** argv, DumpOptions* options, char* error, size_t capacity) {
    *options = DumpOptions{};
    options->mode = AskedForHelp(argc, argv);
    if (options->mode != DumpMode::Page) return true;

    const char* given[sizeof kOptions / sizeof kOptions[0]] = {};
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!operandsOnly && strcmp(arg, "--") == 0) {
            operandsOnly = true;
            continue;
        }
        if (operandsOnly || !IsOption(arg)) {
            if (options->file != nullptr) return Fail(error, capacity, arg, "only one FILE can be given");
            options->file = arg;
            continue;
        }
        const char* equals = strchr(arg, '=');
        const size_t nameLength = equals != nullptr ? size_t(equals - arg) : strlen(arg);
        const OptionSpec* spec = FindOption(arg, nameLength);
        if (spec == nullptr) return Fail(error, capacity, arg, nameLength, "unknown option");
        if (spec->takesValue && equals == nullptr) return Fail(error, capacity, arg, spec->valueHint);
        if (!spec->takesValue && equals != nullptr) return Fail(error, capacity, arg, "takes no value");
        const char* value = equals != nullptr ? equals + 1 : nullptr;
        given[spec - kOptions] = arg;
        switch (spec->id) {
        case OptionId::View:
            if (!SetView(value, options))
                return Fail(error, capacity, arg, "expected memory, program or text");
            break;
        case OptionId::Offset: options->offsetText = value; break;
        case OptionId::All: options->all = true; break;
        case OptionId::Raw: options->raw = true; break;
        case OptionId::Info: options->mode = DumpMode::Info; break;
        case OptionId::Find:
            // A pattern cut short would find the wrong thing, so it is refused instead.
            if (strlen(value) > kMaxFindLength)
                return Fail(error, capacity, "--find", "the search string is longer than 63 characters");
            options->findText = value;
            break;
        case OptionId::Ascii: options->ascii = true; break;
        case OptionId::Help:
        case OptionId::Version: break;
        }
    }

    const char* info = given[size_t(OptionId::Info)];
    const char* find = given[size_t(OptionId::Find)];
    if (info != nullptr && find != nullptr)
        return Fail(error, capacity, "--find", "cannot be used with --info");
    if (find != nullptr) options->mode = DumpMode::Find;
    const unsigned mode = info != nullptr ? kInInfo : find != nullptr ? kInFind : kInPage;
    const char* modeName = info != nullptr ? "--info" : find != nullptr ? "--find" : nullptr;
    for (size_t k = 0; k < sizeof kOptions / sizeof kOptions[0]; ++k) {
        if (given[k] == nullptr || (kOptions[k].usedIn & mode) != 0) continue;
        char reason[64];
        if (modeName != nullptr)
            snprintf(reason, sizeof reason, "cannot be used with %s", modeName);
        else
            snprintf(reason, sizeof reason, "only with --find");
        return Fail(error, capacity, kOptions[k].name, reason);
    }
    if (options->file == nullptr) {
        snprintf(error, capacity, "missing FILE (try --help)");
        return false;
    }
    return true;
}
