// A file written under a temporary name beside the path it is meant for, and renamed onto that path
// only when every byte is on disk: a failure or a signal leaves the path as it was.
#pragma once

#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <cstdint>

struct StagedFile {
    int fd = -1;
    // ".NAME.incomplete-XXXXXX" in the folder of the final path, so that the rename stays on one
    // file system and a file left after SIGKILL says what it is.
    char path[PATH_MAX + 32] = {};
};

// Creates the temporary file for finalPath exclusively, with mode less the umask, open for reading
// too (so that what was written can be checked before the commit), and arms its removal on every
// signal whose default action ends the process and that can be caught: SIGHUP, SIGINT, SIGQUIT,
// SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
// SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO (SIGPOLL), SIGPWR, SIGSYS and the real-time
// signals SIGRTMIN to SIGRTMAX. Each then ends the process as it would have, with the signal's own
// default action; a signal ignored when this is called stays ignored, and the commit or the discard
// puts every other one's previous action back as it was. One staged file at a time. Gives 0, or the
// errno of the failure.
int CreateStagedFile(StagedFile* file, const char* finalPath, mode_t mode);

// Flushes the file to disk, closes it and renames it onto finalPath: replacing what is there when
// replace is set, otherwise only while nothing is (EEXIST if something is). Gives 0, or the errno of
// the failure, when the temporary file has been removed again.
int CommitStagedFile(StagedFile* file, const char* finalPath, bool replace);

// Closes and removes the temporary file; finalPath was never touched.
void DiscardStagedFile(StagedFile* file);

// Writes all count bytes to fd, a write cut short by a signal or the disk taken up again; false
// with errno set (EIO for a write that took nothing) when it fails.
bool WriteWhole(int fd, const uint8_t* bytes, size_t count);

// Reads up to capacity bytes of fd from offset, as far as the file goes, a read cut short by a
// signal taken up again: a short read in the middle would leave bytes that end inside a stored
// group. Gives the bytes read, or -1 with errno set.
ssize_t ReadAt(int fd, uint8_t* bytes, size_t capacity, off_t offset);
