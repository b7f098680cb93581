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

// The per-file step of an invocation over several files, and how their exit codes add up: 2 when
// any failed, otherwise 0 when any had a result and 1 when none had.
using EachFile = int (*)(const DumpOptions& options, const char* path, const char* prefix);
struct FileCodes {
    bool failed = false;
    bool anyResult = false;
    void Add(int code) {
        failed = failed || code == 2;
        anyResult = anyResult || code == 0;
    }
    int Code() const { return failed ? 2 : anyResult ? 0 : 1; }
};
// each on file index of options.files, its lines named after it when there are several files.
int DumpFileAt(const DumpOptions& options, EachFile each, int index);

// The processes DumpFilesInParallel runs at once for count files: the processors this process may
// run on, at most kMostFileWorkers and at most count. Below 2, the files are dumped one by one here.
constexpr int kMostFileWorkers = 32;
int FileWorkers(int count);
// each on every file, at most workers at once, each in a process of its own; standard output and
// standard error get what one run over the files would print, in the same order, and codes each
// file's code. Stops, as that run does, at the first file after standard output failed.
void DumpFilesInParallel(const DumpOptions& options, EachFile each, int workers, FileCodes* codes);
