// Reading the window's command line, and the texts it prints.
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "platform/common/named_reason.h"

// Turns the arguments into one CommandLine record, then answers on the terminal whatever needs no
// window. ReadCommandLine prints nothing: it leaves an action, the names given or a refusal text
// in the record. AnswerWithoutWindow has to be called after it, and gives an exit status, or -1
// when the window is to be opened.
const char kWindowUsageLine[] = "Usage: quorlan64 [--help | --version] [--symbols=FILE] [FILE]\n";

const char kWindowHelp[] =
    "Usage: quorlan64 [--symbols=FILE] [FILE]\n"
    "       quorlan64 --help | --version\n"
    "Shows a Nintendo 64 cartridge image in a window, a page at a time, in the console's byte order:\n"
    "its bytes, its MIPS R4300 code and its texts. The image is only read.\n"
    "\n"
    "  FILE            loaded at start as File > Load loads it; its byte order (v64, z64 or\n"
    "                  n64) is told by its first word, as View > Byte Order > Detect does\n"
    "  --symbols=FILE  the names a symbol file gives addresses (name = 0xADDRESS; or nm's\n"
    "                  ADDRESS T name lines), shown on the Program rows, as File > Load\n"
    "                  Symbols... shows them\n"
    "  --help          print this text\n"
    "  --version       print the program's name and version\n"
    "A FILE whose name starts with - is given after --. Qt's own options (-platform, -display, -style\n"
    "and the others Qt documents) are left to Qt.\n"
    "Exit status: 0 when the window is closed, 1 when there is no display or the window system\n"
    "failed, 2 for a command line it cannot take (each with a line on standard error).\n";

const char kWindowVersion[] = "quorlan64 " Q64_VERSION "\n";

namespace {

// A lone "-" and an empty argument are no options, so both are taken as FILE.
bool IsOption(const char* arg) {
    return arg[0] == '-' && arg[1] != '\0';
}

void Refuse(CommandLine* line, const char* arg, const char* reason) {
    line->action = CommandLineAction::Refused;
    FormatNamedReason(line->refusal, sizeof line->refusal, "", arg, strlen(arg), reason);
}

} // namespace

void ReadCommandLine(int argc, const char* const* argv, CommandLine* line) {
    *line = CommandLine{};
    // A pass of its own, so that help and version win over faults anywhere before "--": "--bogus
    // --help" prints the help and is not refused.
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) break;
        if (strcmp(argv[i], "--help") == 0) {
            line->action = CommandLineAction::Help;
            return;
        }
        if (strcmp(argv[i], "--version") == 0) {
            line->action = CommandLineAction::Version;
            return;
        }
    }
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Just the first "--" is dropped; a second one is the name of a file.
        if (!operandsOnly && strcmp(arg, "--") == 0) {
            operandsOnly = true;
            continue;
        }
        // The character after the nine matched must be '=' or the end, so "--symbolsX" falls
        // through to the unknown options, while "--symbols" and "--symbols=" are told the form
        // expected.
        if (!operandsOnly && strncmp(arg, "--symbols", 9) == 0 && (arg[9] == '=' || arg[9] == '\0')) {
            if (arg[9] != '=' || arg[10] == '\0') return Refuse(line, arg, "expected --symbols=FILE");
            // Points into argv, which must outlive the record; when the option is repeated, the
            // last one holds.
            line->symbols = arg + 10;
            continue;
        }
        if (!operandsOnly && IsOption(arg)) return Refuse(line, arg, "unknown option");
        if (line->file != nullptr) return Refuse(line, arg, "only one FILE can be given");
        line->file = arg;
    }
}

int AnswerWithoutWindow(const CommandLine& line) {
    switch (line.action) {
    case CommandLineAction::Window: return -1;
    // The text may still sit in the buffer after fputs, so a failed write can first show at the
    // flush; it gives 2.
    case CommandLineAction::Help: fputs(kWindowHelp, stdout); return fflush(stdout) == 0 ? 0 : 2;
    case CommandLineAction::Version: fputs(kWindowVersion, stdout); return fflush(stdout) == 0 ? 0 : 2;
    case CommandLineAction::Refused: break;
    }
    // A name's bytes that could reach a terminal as a control sequence print as '.'.
    fputs("quorlan64: ", stderr);
    // Bytes from 0x80 up fail one of the two bounds whether char is signed or not, so a two-byte
    // UTF-8 letter prints as "..".
    for (const char* p = line.refusal; *p != '\0'; ++p)
        fputc(*p >= 0x20 && *p <= 0x7E ? *p : '.', stderr);
    fputc('\n', stderr);
    fputs(kWindowUsageLine, stderr);
    return 2;
}
