// Running quorlan64-dump as a process, and the files its tests give it.
#pragma once

#include <string>
#include <vector>

struct DumpRun {
    int exitCode = -1; // 128 + the signal's number when a signal ended it
    std::string out;
    std::string err;
    long writeCalls = -1; // the write calls it made, from /proc; -1 where the system keeps no count
};

// Runs the built quorlan64-dump with args (in folder cwd when given) and standard input closed,
// and collects everything it writes; with stdoutPath, standard output goes to that file instead.
DumpRun RunDump(const std::vector<std::string>& args, const std::string& cwd = "",
                const std::string& stdoutPath = "");

// How a dump started with StartDump runs: where, and what its standard output is.
struct DumpSetup {
    std::string cwd;
    std::string stdoutPath; // a file opened for it, instead of a pipe the test reads
    int stdoutFd = -1;      // or a descriptor of the test's
    bool ignoreSigpipe = false;
    int processors = 0; // when above 0: run on only that many of the processors the test may use
};

// The processors this process may run on.
int AllowedProcessors();

// A dump still running: its process and the pipes its output comes on.
struct DumpChild {
    int pid = -1;
    int out = -1; // -1 when standard output goes elsewhere
    int err = -1;
};

DumpChild StartDump(const std::vector<std::string>& args, const DumpSetup& setup = {});
// Collects what the dump writes until it ends, and how it ended.
DumpRun FinishDump(const DumpChild& child);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
struct ScratchDir {
    std::string path;
    ScratchDir();
    ~ScratchDir();
    std::string File(const std::string& name) const { return path + "/" + name; }
};

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
// Writes the cartridge bytes in Doctor V64 order: each pair swapped; an odd last byte is written
// last, where it has no partner.
void WriteImage(const std::string& path, const std::string& cartridge);
// The file bytes of a cartridge stored in order "v64" (half-words swapped, as WriteImage), "z64" (as
// they are) or "n64" (each 32-bit word reversed, the bytes after the last whole word stored as v64
// stores them), as a conversion writes them; an odd last byte is stored as it is.
std::string StoredAs(const std::string& cartridge, const std::string& order);
// The cartridge bytes of 32-bit words, the most significant byte first.
std::string Words(const std::vector<unsigned>& words);

std::vector<std::string> Lines(const std::string& text);
std::string ReadGolden(const std::string& name); // a file of tests/golden/
