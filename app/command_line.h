// The window's command line: at most one FILE to load at start, a symbol file, --help and --version.
#pragma once

#include <climits>
#include <cstddef>

enum class CommandLineAction { Window, Help, Version, Refused };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Window;
    const char* file = nullptr;    // the FILE to load at start, null for none
    const char* symbols = nullptr; // --symbols's FILE, whose names the Program view shows; null for none
    // For Refused: the argument at fault and why, one line; an argument longer than any path is
    // shortened in its middle, the reason kept whole.
    char refusal[PATH_MAX + 64] = {};
};

// Reads the arguments after the program's name. --help and --version answer whatever else the line
// holds, as the dump's do; an argument starting with - (other than - alone) is an option until --.
void ReadCommandLine(int argc, const char* const* argv, CommandLine* line);

extern const char kWindowUsageLine[];
extern const char kWindowHelp[];
extern const char kWindowVersion[];

// Carries out what needs no window: --help and --version print their text on standard output and
// give 0; a refused line prints the fault and the usage line on standard error and gives 2. -1 when
// the line asks for the window.
int AnswerWithoutWindow(const CommandLine& line);
