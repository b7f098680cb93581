// The byte-order conversion: a streaming copy of the image file, in another order, written beside
// the output under a temporary name and put in its place only when whole.
#include "image/convert.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/common/named_reason.h"
#include "platform/common/staged_file.h"
#include "platform/platform.h"

namespace {

// Large blocks keep the conversion at the disk's speed; a multiple of the word size, so that every
// block but the last holds whole stored groups.
constexpr size_t kBlockSize = 1u << 20;
// The second read compares blocks that stay in the processor's cache between the read and the
// compare; a multiple of the word size too.
constexpr size_t kCompareBlockSize = 1u << 17;

constexpr char kIsTheInput[] = "is the input file";
constexpr char kIsACopy[] = "is the input file, or a copy of it";
constexpr char kChanged[] = "changed while it was being read";
constexpr char kNamesADescriptor[] = "names an open file descriptor, not a file; give the file's own path";
constexpr char kInProc[] = "is in /proc, where no copy can be written";

// As many symbolic links as the system itself follows in one path.
constexpr int kMaxLinkHops = 40;

void Fail(char* reason, size_t capacity, const char* path, const char* why) {
    if (reason != nullptr && capacity > 0) FormatNamedReason(reason, capacity, "", path, strlen(path), why);
}

bool IsKnownOrder(ByteOrder order) {
    return order == ByteOrder::V64 || order == ByteOrder::Z64 || order == ByteOrder::N64;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameModification(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Moves every byte i of the block to i ^ exchange, for an exchange of 1 (the bytes of each pair), 2
// (the pairs of each word) or 3 (the bytes of each word), eight bytes at a time. Lanes of 2 and 4
// bytes are exchanged as a whole, so the host's own byte order does not enter. count is a multiple
// of 4 whenever exchange has bit 1 set, else of 2.
void ExchangeBytes(uint8_t* bytes, size_t count, uint32_t exchange) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t x;
        std::memcpy(&x, bytes + i, 8);
        if ((exchange & 1) != 0) x = ((x & 0x00FF00FF00FF00FFu) << 8) | ((x >> 8) & 0x00FF00FF00FF00FFu);
        if ((exchange & 2) != 0) x = ((x & 0x0000FFFF0000FFFFu) << 16) | ((x >> 16) & 0x0000FFFF0000FFFFu);
        std::memcpy(bytes + i, &x, 8);
    }
    const size_t groupSize = (exchange & 2) != 0 ? 4 : 2;
    for (; i < count; i += groupSize) {
        uint8_t group[4];
        std::memcpy(group, bytes + i, groupSize);
        for (size_t k = 0; k < groupSize; ++k)
            bytes[i + k] = group[k ^ exchange];
    }
}

// Where the copy goes: the output path, or the file a symbolic link there names (that file is
// replaced, the link kept).
struct Destination {
    char path[PATH_MAX];
    bool exists = false;
    struct stat status {};
};

// Whether the file at path holds the input's bytes: the size first, then block by block up to the
// first difference. Gives 0, or the errno of a file that could not be read (then nothing is known).
int CompareWithInput(int in, const struct stat& input, const char* path, bool* same) {
    *same = false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat status;
    int error = fstat(fd, &status) == 0 ? 0 : errno;
    if (error != 0 || status.st_size != input.st_size) {
        close(fd);
        return error;
    }
    std::unique_ptr<uint8_t[]> blocks(new (std::nothrow) uint8_t[2 * kBlockSize]);
    if (!blocks) error = ENOMEM;
    bool differ = false;
    for (off_t at = 0; error == 0 && !differ && at < input.st_size; at += off_t(kBlockSize)) {
        const ssize_t a = ReadAt(in, blocks.get(), kBlockSize, at);
        const ssize_t b = ReadAt(fd, blocks.get() + kBlockSize, kBlockSize, at);
        if (a < 0 || b < 0) error = errno;
        differ = a != b || a <= 0 || memcmp(blocks.get(), blocks.get() + kBlockSize, size_t(a)) != 0;
    }
    close(fd);
    *same = error == 0 && !differ;
    return error;
}

// Where the folder of a path's last component lies: under /proc in a folder of descriptors
// (/proc/PID/fd, which /dev/fd, /dev/stdout and /proc/self/fd all lead to), elsewhere under /proc, or
// not there. folder gets that folder resolved, or "" when it does not resolve.
enum class ProcPlace { None, Descriptors, Other };

ProcPlace FolderPlace(const char* path, char* folder) {
    folder[0] = '\0';
    char part[PATH_MAX];
    const char* slash = strrchr(path, '/');
    if (slash == nullptr)
        strcpy(part, ".");
    else if (slash == path)
        strcpy(part, "/");
    else
        snprintf(part, sizeof part, "%.*s", int(slash - path), path);
    if (realpath(part, folder) == nullptr) {
        folder[0] = '\0';
        return ProcPlace::None;
    }
    struct statfs mounted;
    if (statfs(folder, &mounted) != 0 || mounted.f_type != PROC_SUPER_MAGIC) return ProcPlace::None;
    const char* last = strrchr(folder, '/');
    return last != nullptr && strcmp(last, "/fd") == 0 ? ProcPlace::Descriptors : ProcPlace::Other;
}

// Why an output reached through /proc is refused, or nullptr. An entry of /proc/PID/fd is a link to
// whatever the descriptor has open: resolved, it names the file behind standard output, say, and the
// rename would put the copy in that file's place (a log appended to would be gone). Nothing else in
// /proc is a file a copy belongs in either. A symbolic link is followed one hop at a time, so that
// the hop into /proc is seen before the system resolves the descriptor's own link.
const char* ProcRefusal(const char* outputPath) {
    char path[PATH_MAX];
    if (strlen(outputPath) >= sizeof path) return nullptr;
    strcpy(path, outputPath);
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        char folder[PATH_MAX];
        const ProcPlace place = FolderPlace(path, folder);
        if (place == ProcPlace::Descriptors) return kNamesADescriptor;
        if (place == ProcPlace::Other) return kInProc;
        char target[PATH_MAX];
        const ssize_t n = folder[0] != '\0' ? readlink(path, target, sizeof target - 1) : -1;
        // Not a link, or nothing there: the checks that follow report what is wrong, if anything.
        if (n < 0) return nullptr;
        target[n] = '\0';
        const int length = target[0] == '/' ? snprintf(path, sizeof path, "%s", target)
                                            : snprintf(path, sizeof path, "%s/%s", folder, target);
        if (length < 0 || size_t(length) >= sizeof path) return nullptr;
    }
    // More links than the system follows: the open reports ELOOP.
    return nullptr;
}

// The path the rename goes to: the output path itself, or for a symbolic link the file it names.
int ResolveDestination(const char* outputPath, bool isLink, char* path) {
    if (isLink) return realpath(outputPath, path) != nullptr ? 0 : errno;
    if (strlen(outputPath) >= PATH_MAX) return ENAMETOOLONG;
    strcpy(path, outputPath);
    return 0;
}

// The checks on the output path, before a byte is read: it is no file of /proc; it is not the
// input, whatever path names it; it exists only under force, and then is a regular file that does
// not already hold the input's bytes. A file seen through two mounts, as an overlay's merged and
// upper folders show it, has two device and inode numbers, so only its contents give it away; the
// rename would not empty it, but the input's name would come to hold the copy.
bool CheckOutput(const char* outputPath, int in, const struct stat& input, bool force, Destination* to,
                 char* reason, size_t capacity) {
    if (const char* refusal = ProcRefusal(outputPath)) {
        Fail(reason, capacity, outputPath, refusal);
        return false;
    }
    struct stat link;
    if (lstat(outputPath, &link) != 0) {
        const int error = errno != ENOENT ? errno : ResolveDestination(outputPath, false, to->path);
        if (error != 0) Fail(reason, capacity, outputPath, strerror(error));
        return error == 0;
    }
    const char* refusal = nullptr;
    const bool resolved = stat(outputPath, &to->status) == 0;
    int error = resolved ? 0 : errno;
    bool same = false;
    if (resolved && SameFile(to->status, input))
        refusal = kIsTheInput;
    else if (!force)
        refusal = "already exists";
    else if (!resolved)
        refusal = strerror(error);
    else if (S_ISDIR(to->status.st_mode))
        refusal = strerror(EISDIR);
    else if (!S_ISREG(to->status.st_mode))
        refusal = "is not a regular file";
    else if ((error = ResolveDestination(outputPath, S_ISLNK(link.st_mode), to->path)) != 0 ||
             (error = CompareWithInput(in, input, to->path, &same)) != 0)
        refusal = strerror(error);
    else if (same)
        refusal = kIsACopy;
    if (refusal != nullptr) {
        Fail(reason, capacity, outputPath, refusal);
        return false;
    }
    to->exists = true;
    return true;
}

// The replacement takes the place of the file it replaces: its permissions, and its owner and
// group where this user may give them.
void TakeModeAndOwner(int fd, const struct stat& replaced) {
    if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && fchown(fd, uid_t(-1), replaced.st_gid) != 0) {
        // The copy stays this user's, as any file this user creates.
    }
    fchmod(fd, replaced.st_mode & 0777);
}

struct Failure {
    bool inInput = false; // else in the output
    const char* why = nullptr;
};

// Puts a block read from the input at a multiple of the block size into the target's order. The
// words whole in the file exchange as the two rules say; the one to three bytes after the last one
// are stored by every order as V64 stores them, or as they are for Z64 (an odd last byte has no
// partner in any order), so that the stored places of a file's bytes are a permutation for its size
// and any chain of conversions gives the file back.
void PutInTargetOrder(uint8_t* block, size_t count, ByteOrder sourceOrder, ByteOrder targetOrder) {
    const uint32_t exchange = static_cast<uint32_t>(sourceOrder) ^ static_cast<uint32_t>(targetOrder);
    const size_t words = count & ~size_t(3);
    const size_t pairs = count & ~size_t(1);
    if (exchange != 0) ExchangeBytes(block, words, exchange);
    if ((exchange & 1) != 0) ExchangeBytes(block + words, pairs - words, 1);
}

// Streams the input into out in the target's order. The input must read as it was at the open, to
// its last byte and no further, and be unchanged at the end: a copy of a file being written would be
// neither the old image nor the new one.
Failure CopyExchanged(int in, const struct stat& input, int out, ByteOrder sourceOrder, ByteOrder targetOrder,
                      const ConvertProgress* progress) {
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBlockSize]);
    if (!block) return {false, strerror(ENOMEM)};
    off_t total = 0;
    for (;;) {
        const ssize_t n = ReadAt(in, block.get(), kBlockSize, total);
        if (n < 0) return {true, strerror(errno)};
        if (n == 0) break;
        total += off_t(n);
        if (total > input.st_size) return {true, kChanged};
        PutInTargetOrder(block.get(), size_t(n), sourceOrder, targetOrder);
        if (!WriteWhole(out, block.get(), size_t(n))) return {false, strerror(errno)};
        if (progress != nullptr && progress->betweenBlocks != nullptr)
            progress->betweenBlocks(progress->context, uint64_t(total));
    }
    struct stat now;
    if (fstat(in, &now) != 0) return {true, strerror(errno)};
    if (total != input.st_size || !SameModification(now, input)) return {true, kChanged};
    return {};
}

// The copy against a second read of the input, put in the target's order the same way. A program
// that writes the input through a shared mapping changes neither its size nor, reliably, its
// modification time: a copy that took the old first page and the new last one shows only here, as
// the first page read again. Both files are usually still in the page cache, so this costs no disk
// reads.
Failure CompareWithSecondRead(int in, const struct stat& input, int out, ByteOrder sourceOrder,
                              ByteOrder targetOrder) {
    std::unique_ptr<uint8_t[]> blocks(new (std::nothrow) uint8_t[2 * kCompareBlockSize]);
    if (!blocks) return {false, strerror(ENOMEM)};
    uint8_t* again = blocks.get();
    uint8_t* copied = blocks.get() + kCompareBlockSize;
    off_t at = 0;
    for (;;) {
        const ssize_t n = ReadAt(in, again, kCompareBlockSize, at);
        if (n < 0) return {true, strerror(errno)};
        if (n == 0) break;
        if (at + off_t(n) > input.st_size) return {true, kChanged};
        const ssize_t m = ReadAt(out, copied, size_t(n), at);
        if (m < 0) return {false, strerror(errno)};
        PutInTargetOrder(again, size_t(n), sourceOrder, targetOrder);
        if (m != n || memcmp(again, copied, size_t(n)) != 0) return {true, kChanged};
        at += off_t(n);
    }
    struct stat now;
    if (fstat(in, &now) != 0) return {true, strerror(errno)};
    if (at != input.st_size || !SameModification(now, input)) return {true, kChanged};
    return {};
}

int OpenInput(const char* inputPath, struct stat* input, char* reason, size_t capacity) {
    const int in = open(inputPath, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        Fail(reason, capacity, inputPath, strerror(errno));
        return -1;
    }
    const char* refusal = nullptr;
    if (fstat(in, input) != 0)
        refusal = strerror(errno);
    else if (S_ISDIR(input->st_mode))
        refusal = "is a directory";
    else if (!S_ISREG(input->st_mode))
        refusal = "is not a regular file";
    if (refusal != nullptr) {
        Fail(reason, capacity, inputPath, refusal);
        close(in);
        return -1;
    }
    posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    return in;
}

} // namespace

bool ConvertImage(const char* inputPath, ByteOrder sourceOrder, const char* outputPath, ByteOrder targetOrder,
                  bool force, char* reason, size_t capacity, const ConvertProgress* progress) {
    if (reason != nullptr && capacity > 0) reason[0] = '\0';
    if (!IsKnownOrder(targetOrder)) {
        Fail(reason, capacity, outputPath, "unknown byte order");
        return false;
    }
    if (!IsKnownOrder(sourceOrder)) {
        Fail(reason, capacity, inputPath, "unknown byte order");
        return false;
    }
    struct stat input;
    const int in = OpenInput(inputPath, &input, reason, capacity);
    if (in < 0) return false;
    Destination to;
    if (!CheckOutput(outputPath, in, input, force, &to, reason, capacity)) {
        close(in);
        return false;
    }
    StagedFile staged;
    const int error = CreateStagedFile(&staged, to.path, to.exists ? to.status.st_mode & 0777 : 0644);
    if (error != 0) {
        Fail(reason, capacity, outputPath, strerror(error));
        close(in);
        return false;
    }
    if (to.exists) TakeModeAndOwner(staged.fd, to.status);

    Failure failure = CopyExchanged(in, input, staged.fd, sourceOrder, targetOrder, progress);
    if (failure.why == nullptr) {
        // The disk writes the copy while it is read back: the flush before the rename then finds it
        // mostly written, and the second read costs little of the conversion's time.
        sync_file_range(staged.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        failure = CompareWithSecondRead(in, input, staged.fd, sourceOrder, targetOrder);
    }
    close(in);
    // A link to the input made at the output path meanwhile would be replaced by the copy.
    struct stat now;
    if (failure.why == nullptr && to.exists && stat(to.path, &now) == 0 && SameFile(now, input))
        failure.why = kIsTheInput;
    if (failure.why != nullptr) {
        DiscardStagedFile(&staged);
        Fail(reason, capacity, failure.inInput ? inputPath : outputPath, failure.why);
        return false;
    }
    const int committed = CommitStagedFile(&staged, to.path, to.exists);
    if (committed == 0) return true;
    Fail(reason, capacity, outputPath, committed == EEXIST ? "already exists" : strerror(committed));
    return false;
}

void PutStoredBytesInOrder(uint8_t* bytes, size_t count, ByteOrder from, ByteOrder to) {
    PutInTargetOrder(bytes, count, from, to);
}

bool WriteBesideImage(int imageFd, const char* outputPath, bool force,
                      const char* (*write)(int fd, void* context), void* context, char* reason,
                      size_t capacity) {
    if (reason != nullptr && capacity > 0) reason[0] = '\0';
    // Bytes in memory are no file the output could be: a status no file has, and a size no file can
    // have, so that no existing output is taken for a copy of them.
    struct stat input {};
    input.st_size = -1;
    if (imageFd != kNoFile && fstat(imageFd, &input) != 0) {
        Fail(reason, capacity, outputPath, strerror(errno));
        return false;
    }
    Destination to;
    if (!CheckOutput(outputPath, imageFd, input, force, &to, reason, capacity)) return false;
    StagedFile staged;
    const int error = CreateStagedFile(&staged, to.path, to.exists ? to.status.st_mode & 0777 : 0644);
    if (error != 0) {
        Fail(reason, capacity, outputPath, strerror(error));
        return false;
    }
    if (to.exists) TakeModeAndOwner(staged.fd, to.status);
    const char* why = write(staged.fd, context);
    struct stat now;
    if (why == nullptr && to.exists && imageFd != kNoFile && stat(to.path, &now) == 0 && SameFile(now, input))
        why = kIsTheInput;
    if (why != nullptr) {
        DiscardStagedFile(&staged);
        Fail(reason, capacity, outputPath, why);
        return false;
    }
    const int committed = CommitStagedFile(&staged, to.path, to.exists);
    if (committed == 0) return true;
    Fail(reason, capacity, outputPath, committed == EEXIST ? "already exists" : strerror(committed));
    return false;
}

namespace {

struct BytesToWrite {
    const uint8_t* bytes;
    size_t count;
};

const char* WriteBytes(int fd, void* context) {
    const BytesToWrite& b = *static_cast<const BytesToWrite*>(context);
    return WriteWhole(fd, b.bytes, b.count) ? nullptr : strerror(errno);
}

} // namespace

bool WriteFileFromImage(const char* inputPath, const char* outputPath, const uint8_t* bytes, size_t count,
                        bool force, char* reason, size_t capacity) {
    if (reason != nullptr && capacity > 0) reason[0] = '\0';
    struct stat input;
    const int in = OpenInput(inputPath, &input, reason, capacity);
    if (in < 0) return false;
    BytesToWrite what{bytes, count};
    const bool written = WriteBesideImage(in, outputPath, force, WriteBytes, &what, reason, capacity);
    close(in);
    return written;
}
