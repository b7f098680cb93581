// The byte-order conversion: a streaming copy of the image file into a new file in another order.
#include "image/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/platform.h"

namespace {

// Large blocks keep the conversion at the disk's speed; a multiple of the word size, so that every
// block but the last holds whole stored groups.
constexpr size_t kBlockSize = 1u << 20;

void Fail(char* reason, size_t capacity, const char* path, const char* why) {
    if (reason != nullptr && capacity > 0) wsprintfA(reason, capacity, "%s: %s", path, why);
}

bool IsKnownOrder(ByteOrder order) {
    return order == ByteOrder::V64 || order == ByteOrder::Z64 || order == ByteOrder::N64;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

// Fills the block from the file, as far as the file goes: a short read in the middle would leave
// a block that ends inside a stored group.
ssize_t ReadBlock(int fd, uint8_t* block, size_t capacity) {
    size_t filled = 0;
    while (filled < capacity) {
        const ssize_t n = read(fd, block + filled, capacity - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        filled += size_t(n);
    }
    return ssize_t(filled);
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

// The output opened for writing and known not to be the input, or -1 with the reason given. A new
// file is created exclusively, so no link can stand at its path; an existing one is opened without
// truncation, checked through its own descriptor (whatever the path resolved to at the open), and
// only then cut to length 0.
int OpenOutput(const char* path, const struct stat& input, bool force, bool* created, struct stat* opened,
               char* reason, size_t capacity) {
    *created = false;
    struct stat before;
    if (stat(path, &before) == 0 && SameFile(before, input)) {
        Fail(reason, capacity, path, "is the input file");
        return -1;
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        *created = true;
    } else {
        if (errno != EEXIST) {
            Fail(reason, capacity, path, strerror(errno));
            return -1;
        }
        if (!force) {
            Fail(reason, capacity, path, "already exists");
            return -1;
        }
        fd = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            Fail(reason, capacity, path, strerror(errno));
            return -1;
        }
    }
    const char* refusal = nullptr;
    if (fstat(fd, opened) != 0)
        refusal = strerror(errno);
    else if (SameFile(*opened, input))
        refusal = "is the input file";
    else if (!S_ISREG(opened->st_mode))
        refusal = "is not a regular file";
    else if (!*created && ftruncate(fd, 0) != 0)
        refusal = strerror(errno);
    if (refusal != nullptr) {
        Fail(reason, capacity, path, refusal);
        close(fd);
        // Only a file this call made is taken away, and only while the path still names it.
        struct stat now;
        if (*created && stat(path, &now) == 0 && SameFile(now, *opened)) unlink(path);
        return -1;
    }
    if (!*created) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

} // namespace

bool ConvertImage(const char* inputPath, const char* outputPath, ByteOrder targetOrder, bool force,
                  char* reason, size_t capacity) {
    if (reason != nullptr && capacity > 0) reason[0] = '\0';
    const ByteOrder sourceOrder = AppState.byteOrder;
    if (!IsKnownOrder(targetOrder)) {
        Fail(reason, capacity, outputPath, "unknown byte order");
        return false;
    }
    if (!IsKnownOrder(sourceOrder)) {
        Fail(reason, capacity, inputPath, "unknown byte order");
        return false;
    }
    const int in = open(inputPath, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        Fail(reason, capacity, inputPath, strerror(errno));
        return false;
    }
    struct stat input;
    const char* refusal = nullptr;
    if (fstat(in, &input) != 0)
        refusal = strerror(errno);
    else if (S_ISDIR(input.st_mode))
        refusal = "is a directory";
    else if (!S_ISREG(input.st_mode))
        refusal = "is not a regular file";
    if (refusal != nullptr) {
        Fail(reason, capacity, inputPath, refusal);
        close(in);
        return false;
    }
    posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

    bool created = false;
    struct stat written;
    const int out = OpenOutput(outputPath, input, force, &created, &written, reason, capacity);
    if (out < 0) {
        close(in);
        return false;
    }

    const uint32_t source = static_cast<uint32_t>(sourceOrder);
    const uint32_t target = static_cast<uint32_t>(targetOrder);
    const uint32_t exchange = source ^ target;
    // The groups whole in both orders: the stored bytes the two rules both give a logical place.
    const uint32_t groupMask = source | target;

    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBlockSize]);
    const char* failedPath = nullptr;
    const char* why = nullptr;
    if (!block) {
        failedPath = outputPath;
        why = strerror(ENOMEM);
    }
    while (why == nullptr) {
        const ssize_t n = ReadBlock(in, block.get(), kBlockSize);
        if (n < 0) {
            failedPath = inputPath;
            why = strerror(errno);
            break;
        }
        if (n == 0) break;
        const size_t whole = size_t(n) & ~size_t(groupMask);
        if (exchange != 0) ExchangeBytes(block.get(), whole, exchange);
        if (!WriteAll(out, block.get(), size_t(n))) {
            failedPath = outputPath;
            why = strerror(errno);
        }
    }
    if (why == nullptr && close(out) != 0) {
        failedPath = outputPath;
        why = strerror(errno);
    } else if (why != nullptr) {
        close(out);
    }
    close(in);
    if (why == nullptr) return true;
    Fail(reason, capacity, failedPath, why);
    struct stat now;
    if (created && stat(outputPath, &now) == 0 && SameFile(now, written)) unlink(outputPath);
    return false;
}
