// Stamps of an open file's size and times, and the clock ticks that make a change show in them.
#include "platform/common/file_stamp.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

constexpr int64_t kNanoseconds = 1000000000;

int64_t NanosecondsOf(const struct timespec& t) {
    return int64_t(t.tv_sec) * kNanoseconds + t.tv_nsec;
}

// Two ticks of the coarse clock the kernel stamps files with, and no less than a millisecond; two
// seconds for times without nanoseconds, which is how FAT and other coarse file systems keep them.
int64_t TickMargin(const FileStamp& stamp) {
    if (stamp.changed.tv_nsec == 0 && stamp.modified.tv_nsec == 0) return 2 * kNanoseconds;
    struct timespec resolution {};
    int64_t tick = clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0 ? NanosecondsOf(resolution) : 0;
    if (tick < 1000000) tick = 1000000;
    return 2 * tick;
}

int64_t CoarseNow() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return NanosecondsOf(now);
}

} // namespace

FileStamp StampOf(FileHandle file) {
    FileStamp stamp;
    struct stat status;
    if (file == kNoFile || fstat(file, &status) != 0) return stamp;
    stamp.known = true;
    stamp.size = status.st_size > 0 ? uint64_t(status.st_size) : 0;
    stamp.changed = status.st_ctim;
    stamp.modified = status.st_mtim;
    return stamp;
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.known && b.known && a.size == b.size && NanosecondsOf(a.changed) == NanosecondsOf(b.changed) &&
           NanosecondsOf(a.modified) == NanosecondsOf(b.modified);
}

bool ChangesWouldShow(const FileStamp& stamp) {
    return stamp.known && CoarseNow() - NanosecondsOf(stamp.changed) > TickMargin(stamp);
}

// A wait of the whole margin each time: the coarse clock lags the times a file system stamps
// with the finer one by up to a tick, so a wait reckoned from it can fall short.
FileStamp SettledStampOf(FileHandle file) {
    FileStamp stamp = StampOf(file);
    for (int wait = 0; wait < 3 && stamp.known && !ChangesWouldShow(stamp); ++wait) {
        const int64_t margin = TickMargin(stamp);
        struct timespec pause = {time_t(margin / kNanoseconds), long(margin % kNanoseconds)};
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
        stamp = StampOf(file);
    }
    return stamp;
}
