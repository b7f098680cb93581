// A copy of an image file stored in another byte order: the bytes exchanged here, the copy written
// through the common layer's staged file; the image itself is never written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/byte_order.h"

// Reads inputPath as stored in sourceOrder and writes its bytes stored in
// targetOrder to outputPath, streaming in blocks of 1 MiB. The logical byte L of a file of size S is
// stored at: Z64, L; V64, L ^ 1 for L < (S & ~1), else L (an odd last byte as it is); N64, L ^ 3 for
// L < (S & ~3), and the bytes after the last whole word as V64 stores them, L ^ 1 for L < (S & ~1),
// else L. Each byte goes from its place in the one order to its place in the other: the output has
// the input's size, and since the places are a permutation of the file's offsets, any chain of
// conversions ends as the direct one and a chain back to the first order gives the input again byte
// for byte. (The viewers show none of the bytes after the last whole group, whatever they hold.)
//
// The copy is written to a new file beside the output, ".NAME.incomplete-XXXXXX", flushed to disk and
// renamed onto the output only when whole; on a failure, and on any signal whose default action ends
// the process and that can be caught (SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS,
// SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
// SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS, SIGRTMIN to SIGRTMAX), it is removed and the output is
// left as it was, the process then ending by that signal (after SIGKILL only that file can remain).
// The output must be a new path (the copy then has mode 0644 less the umask) unless force is set,
// when an existing regular file is replaced by a copy with its permissions (and, where allowed, its
// owner and group); a symbolic link at the output keeps naming the file it names, which is replaced.
// An output reached through /proc, itself or by a symbolic link (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N name an open descriptor, whose file the rename would replace), is refused before
// anything is read or created, force or not.
// The input itself is refused always, whatever the path that names it (another spelling, a symbolic
// or a hard link): by device and inode before the copy, and again before the rename, so that a link
// made in between is caught too; and, since one file seen through two mounts (an overlay's merged
// and upper folders) has two of those, an existing output that holds the input's bytes is refused
// as well. An input whose size or modification time changes while it is read, or that reads shorter
// or longer than its size at the open, fails the conversion; so does one whose bytes, read a second
// time once the copy is written and put in the target's order, are not the copy's (a write through a
// shared mapping changes neither size nor, reliably, the time).
//
// On failure gives false and a reason of the form "PATH: why" in reason (cut to capacity), naming
// the file concerned, e.g. "out.z64: already exists", "rom.v64: is the input file", "out.z64: is the
// input file, or a copy of it", "rom.v64: changed while it was being read", "/dev/stdout: names an
// open file descriptor, not a file; give the file's own path", "in.v64: No such file or directory".
//
// progress, when given, has betweenBlocks called after each block of the copy is written, with the
// bytes copied so far; it is not called while the copy is compared with the second read.
struct ConvertProgress {
    void (*betweenBlocks)(void* context, uint64_t bytesCopied) = nullptr;
    void* context = nullptr;
};

bool ConvertImage(const char* inputPath, ByteOrder sourceOrder, const char* outputPath, ByteOrder targetOrder,
                  bool force, char* reason, size_t capacity, const ConvertProgress* progress = nullptr);

// Puts the stored bytes of a whole file (bytes[0] its first) from order `from` into order `to`, as
// the conversion stores them, the bytes after the last whole word included.
void PutStoredBytesInOrder(uint8_t* bytes, size_t count, ByteOrder from, ByteOrder to);

// Writes bytes made from the image file at inputPath (a block's unpacked bytes, a copy with fixed
// checksums) to outputPath as ConvertImage writes its copy: the same refusals of the output (the
// input itself whatever path names it, again before the rename; a file of /proc; an existing file
// without force, or one that holds the input's bytes), staged beside the output and renamed when
// whole, the output left as it was on any failure. The reason as ConvertImage gives it.
bool WriteFileFromImage(const char* inputPath, const char* outputPath, const uint8_t* bytes, size_t count,
                        bool force, char* reason, size_t capacity);

// Writes a file of the system's own making from the image (a picture of its texels) as the copy is
// written: the output is checked as above against the image's open file imageFd (kNoFile for bytes
// in memory: then against no file), made beside it as ".NAME.incomplete-XXXXXX" and renamed onto it
// only when whole, removed on a failure or a signal. write fills the staged file's descriptor fd and
// gives null, or the reason it failed. Gives false with "PATH: why" in reason as ConvertImage does.
bool WriteBesideImage(int imageFd, const char* outputPath, bool force,
                      const char* (*write)(int fd, void* context), void* context, char* reason,
                      size_t capacity);
