// What quorlan64-dump does with its files: a page, a whole-image dump, the File Info text, the whole
// header, a search, every match of one, and a converted copy. Each gives the process's exit code.
#pragma once

#include "cli/options.h"

// The whole program on a command line: what main() runs, and what the fuzz target calls in-process.
int DumpMain(int argc, const char* const* argv);

int DumpPage(const DumpOptions& options);
int DumpAll(const DumpOptions& options);
int DumpFind(const DumpOptions& options);
int DumpConvert(const DumpOptions& options);
int DumpExtract(const DumpOptions& options);
int DumpFixChecksum(const DumpOptions& options);
// The Graphics view's page, or with --all every texture row from the offset, as a PNG file.
int DumpPicture(const DumpOptions& options);
// --info, --header, --find-all, --refs and --scan, on every FILE given: 2 when any of them failed,
// otherwise 0 when any had a result (for --find-all, a match; for --refs, a reference; for --scan, a
// block) and 1 when none had.
int DumpEachFile(const DumpOptions& options);
// Prints a text of the program's own (the usage, the version).
int DumpText(const char* text);

// Prints "quorlan64-dump: what: reason" on standard error; gives 2, the exit code of every error.
int ReportError(const char* what, const char* reason);
// Prints "quorlan64-dump: " and text on standard error as one line: every byte of text outside 0x20
// to 0x7E (from a file's name or an option's value, a line feed too) as '.'.
void ReportLine(const char* text);
