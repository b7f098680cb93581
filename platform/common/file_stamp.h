// Whether an open file changed between two moments: its size and its change and modification
// times, and whether the clock the file system stamps them from has moved on since its last change.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/handles.h"

struct FileStamp {
    bool known = false; // false when the file's status could not be read
    uint64_t size = 0;
    struct timespec changed {};
    struct timespec modified {};
};

// The file's status now, from fstat.
FileStamp StampOf(FileHandle file);

// Both known, and the same size and times.
bool SameStamp(const FileStamp& a, const FileStamp& b);

// Whether any change made to the file from now on will give it another change time than the stamp
// holds. A file system stamps a change with a clock that moves in ticks (of a few milliseconds, or
// of whole seconds where the times carry no nanoseconds), so a change in the tick of the last one
// may keep its time: only once a tick or two have passed since then does the time tell.
bool ChangesWouldShow(const FileStamp& stamp);

// Waits, three margins of two ticks at most, until ChangesWouldShow(StampOf(file)); gives that stamp, whether
// the wait brought it there or not (a time ahead of this machine's clock never does).
FileStamp SettledStampOf(FileHandle file);

// Runs run() between a settled stamp of file and a second stamp; gives whether they are the same, so
// that what run() read of the file is known to be one state of it. A file that is not known (no
// file) always gives true.
template <class Run> bool RanUnchanged(FileHandle file, Run&& run) {
    if (file == kNoFile) {
        run();
        return true;
    }
    const FileStamp before = SettledStampOf(file);
    run();
    return SameStamp(before, StampOf(file));
}
