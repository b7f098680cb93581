// The open-file dialog's rule for handing a choice back to the caller's buffers.
#include "platform/common/open_file_rule.h"

#include <cstring>

namespace {

// As much as fits with its terminating zero; true when the whole fitted.
bool CopyOut(const char* bytes, size_t length, char* buffer, uint32_t capacity) {
    // The zero needs a byte, so a length equal to capacity does not fit: "abc" into 3 bytes keeps
    // "ab". Capacity must be at least 1, or the subtraction wraps.
    const size_t fits = length < capacity ? length : capacity - 1;
    std::memcpy(buffer, bytes, fits);
    buffer[fits] = '\0';
    return fits == length;
}

} // namespace

bool OpenFileCallHasRoom(const OpenFileName* settings) {
    return settings != nullptr && settings->file != nullptr && settings->maxFile > 0;
}

// Expects settings that OpenFileCallHasRoom accepted, since `file` and `maxFile` are used
// unchecked.
int HandBackChosenFile(OpenFileName* settings, const char* path, size_t length, uint32_t* error) {
    *error = 0;
    size_t nameStart = length;
    while (nameStart > 0 && path[nameStart - 1] != '/')
        --nameStart;
    const char* name = path + nameStart;
    bool fits = true;
    if (settings->fileTitle != nullptr && settings->maxFileTitle > 0)
        fits = CopyOut(name, length - nameStart, settings->fileTitle, settings->maxFileTitle);
    // CopyOut stands left of && so that the path is copied even when the name did not fit.
    fits = CopyOut(path, length, settings->file, settings->maxFile) && fits;
    if (fits) return 1;
    settings->file[0] = '\0';
    *error = FNERR_BUFFERTOOSMALL;
    return 0;
}

std::string WithDefaultExtension(const std::string& path, const char* extension) {
    if (extension == nullptr || extension[0] == '\0') return path;
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The search starts at the last component: "/a.d/log" gets the extension, while "log." and
    // ".rc" stay as they are.
    if (path.find('.', nameStart) != std::string::npos) return path;
    return path + "." + extension;
}
