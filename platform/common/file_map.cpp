// Read-only mapping of a whole image file on POSIX.
#include "platform/common/file_map.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void CopyReason(char* reason, size_t reasonSize, const char* text) {
    if (reasonSize == 0) return;
    size_t n = strlen(text);
    if (n >= reasonSize) n = reasonSize - 1;
    memcpy(reason, text, n);
    reason[n] = '\0';
}

// Why a descriptor that opened cannot be mapped, or null when it can.
const char* RefusalOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return "is a directory";
    if (!S_ISREG(status.st_mode)) return "is not a regular file";
    if (status.st_size == 0) return "is empty";
    if (static_cast<uint64_t>(status.st_size) > kMaxMappedFileSize)
        return "is 2 GiB or larger (the limit is 2147483647 bytes)";
    return nullptr;
}

} // namespace

bool MapFileReadOnly(const char* path, FileHandle* file, FileMapping* mapping, char* reason,
                     size_t reasonSize) {
    // What is not a regular file is refused before it is opened: opening a device can act on it, a
    // socket cannot be opened at all (which would name the wrong reason), a FIFO waits for a writer.
    struct stat status;
    if (stat(path, &status) != 0) {
        CopyReason(reason, reasonSize, strerror(errno));
        return false;
    }
    const char* refusal = RefusalOf(status);
    if (refusal != nullptr) {
        CopyReason(reason, reasonSize, refusal);
        return false;
    }
    // The path may name something else by the time it is opened, so the descriptor is checked
    // again: O_NONBLOCK keeps a FIFO put there from waiting, O_NOCTTY keeps a terminal from becoming
    // the process's own.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        CopyReason(reason, reasonSize, strerror(errno));
        return false;
    }
    if (fstat(fd, &status) != 0) refusal = strerror(errno);
    if (refusal == nullptr) refusal = RefusalOf(status);
    void* bytes = MAP_FAILED;
    if (refusal == nullptr) {
        bytes = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (bytes == MAP_FAILED) refusal = strerror(errno);
    }
    if (refusal != nullptr) {
        CopyReason(reason, reasonSize, refusal);
        close(fd);
        return false;
    }
    *file = fd;
    mapping->bytes = static_cast<const uint8_t*>(bytes);
    mapping->length = static_cast<size_t>(status.st_size);
    return true;
}

bool UnmapFileMapping(FileMapping* mapping) {
    if (mapping == nullptr || mapping->bytes == nullptr) return true;
    if (munmap(const_cast<uint8_t*>(mapping->bytes), mapping->length) != 0) return false;
    mapping->bytes = nullptr;
    mapping->length = 0;
    return true;
}

bool CloseFileHandle(FileHandle file) {
    return close(file) == 0;
}
