// The four things quorlan64-dump does with a loaded image: a page, a whole-image dump, the File
// Info text and a search. Each gives the process's exit code.
#pragma once

#include "cli/options.h"

int DumpPage(const DumpOptions& options);
int DumpAll(const DumpOptions& options);
int DumpInfo(const DumpOptions& options);
int DumpFind(const DumpOptions& options);
// Prints a text of the program's own (the usage, the version).
int DumpText(const char* text);

// Prints "quorlan64-dump: what: reason" on standard error; gives 2, the exit code of every error.
int ReportError(const char* what, const char* reason);
