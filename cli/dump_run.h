// The run over one file that every invocation shares: the file loaded as the window loads it, and
// the exit code once the output is flushed. Each of the per-file steps gives 0 for a result, 1 for
// none (no match) and 2 for an error, with the image released; prefix, when not null, starts every
// line printed (the file's name and a colon, when several files are dumped).
#pragma once

#include <cstdint>

#include "cli/options.h"

// The state a window has when it paints: the grid font's cell, the image in the byte order the
// options name, the chosen view. False after an error naming path is reported.
bool LoadDumpFile(const DumpOptions& options, const char* path);
// exitCode, or 2 when standard output cannot take what was printed (the error reported).
int Flushed(int exitCode);
// The same, with the image released first.
int Finish(int exitCode);

// The Program view's load address: --base's, or the one the header's entry point gives. False after
// an error naming path is reported.
bool LoadAddressOf(const DumpOptions& options, const char* path, uint32_t* base);

// --symbols's names, read once the image is loaded (a load begins AppState afresh); a refused file
// is reported as "FILE:LINE: reason" and gives false. True without --symbols.
bool LoadSymbols(const DumpOptions& options);

// The per-file steps of DumpEachFile.
int DumpInfoOf(const DumpOptions& options, const char* path, const char* prefix);
int DumpHeaderOf(const DumpOptions& options, const char* path, const char* prefix);
int DumpMatchesOf(const DumpOptions& options, const char* path, const char* prefix);
int DumpReferencesOf(const DumpOptions& options, const char* path, const char* prefix);
int DumpBlocksOf(const DumpOptions& options, const char* path, const char* prefix);
