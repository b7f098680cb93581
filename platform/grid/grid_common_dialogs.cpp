// Message boxes and the open-file dialog on the character grid: recorded, and answered as the test
// has asked.
#include <algorithm>
#include <cstring>

#include "platform/common/open_file_rule.h"
#include "platform/grid/grid_backend.h"

namespace {
// Stands in for the user at message boxes and file dialogs, and for the shell and clipboard: calls
// are noted in the state behind Grid(), and what they give back comes from that state. A file
// dialog clears the error, asks whether it should fail, checks the room, records the call and only
// then looks for an answer, so a call refused early leaves no record while one without an answer
// does.
constexpr int kMessageBoxOk = 1;
} // namespace

int MessageBoxA(Window* owner, const char* text, int textLength, const char* caption, uint32_t style) {
    if (GridCallFails("MessageBoxA")) return 0;
    GridMessageBox box;
    box.owner = owner;
    if (text != nullptr) {
        // A negative length means the text ends at its zero; otherwise exactly that many
        // characters are taken, zeros among them. The record's textLength below is therefore the
        // real count, never the negative argument.
        const size_t length = textLength < 0 ? std::strlen(text) : static_cast<size_t>(textLength);
        box.text.assign(text, length);
    }
    box.textLength = static_cast<int>(box.text.size());
    box.caption = caption != nullptr ? caption : "";
    box.style = style;
    Grid().messageBoxes.push_back(box);
    return kMessageBoxOk;
}

namespace {

GridOpenFileCall RecordedCall(const OpenFileName* settings) {
    GridOpenFileCall call;
    call.owner = settings->owner;
    // The filter is a list of zero-separated strings ended by two zeros in a row, so the single
    // zeros are kept: "A\0B\0\0" is recorded as the three characters A, zero, B.
    if (settings->filter != nullptr)
        for (const char* f = settings->filter; f[0] != '\0' || f[1] != '\0'; ++f)
            call.filter.push_back(*f);
    call.filterIndex = settings->filterIndex;
    call.maxFile = settings->maxFile;
    call.maxFileTitle = settings->maxFileTitle;
    call.hadFileTitle = settings->fileTitle != nullptr;
    call.title = settings->title != nullptr ? settings->title : "";
    call.flags = settings->flags;
    call.hadInitialDir = settings->initialDir != nullptr;
    if (settings->initialDir != nullptr) call.initialDir = settings->initialDir;
    return call;
}

} // namespace

int GetOpenFileNameA(OpenFileName* settings) {
    Grid().openFileError = 0;
    if (GridCallFails("GetOpenFileNameA")) return 0;
    if (!OpenFileCallHasRoom(settings)) return 0;
    Grid().openFileCalls.push_back(RecordedCall(settings));

    GridPlatform& grid = Grid();
    if (!grid.hasOpenFileAnswer) return 0;
    return HandBackChosenFile(settings, grid.openFileAnswer.data(), grid.openFileAnswer.size(),
                              &grid.openFileError);
}

// The test's answer stands for the name the user ends with, the overwrite prompt answered.
int GetSaveFileNameA(OpenFileName* settings) {
    Grid().openFileError = 0;
    if (GridCallFails("GetSaveFileNameA")) return 0;
    if (!OpenFileCallHasRoom(settings)) return 0;
    GridOpenFileCall call = RecordedCall(settings);
    // The file buffer goes in with a proposed name and comes back with the chosen one, so the name
    // is taken before the answer is handed back; maxFile bounds the search for its zero.
    call.initialFile.assign(settings->file, strnlen(settings->file, settings->maxFile));
    if (settings->defaultExtension != nullptr) call.defaultExtension = settings->defaultExtension;
    Grid().saveFileCalls.push_back(call);

    GridPlatform& grid = Grid();
    if (!grid.hasSaveFileAnswer) return 0;
    const std::string chosen = WithDefaultExtension(grid.saveFileAnswer, settings->defaultExtension);
    return HandBackChosenFile(settings, chosen.data(), chosen.size(), &grid.openFileError);
}

uint32_t CommDlgExtendedError() {
    // Both file dialogs share this value and clear it on entry, so it tells of the latest call
    // only.
    return Grid().openFileError;
}

// ---- Dropped files and the clipboard -------------------------------------------------------

void DragAcceptFiles(Window* window, bool accept) {
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window != nullptr) window->acceptsFiles = accept;
}

uint32_t DragQueryFileA(DroppedFiles* drop, uint32_t index, char* path, uint32_t size) {
    if (drop == nullptr) return 0;
    if (index == kDragQueryCount) return static_cast<uint32_t>(drop->paths.size());
    if (index >= drop->paths.size()) return 0;
    const std::string& chosen = drop->paths[index];
    if (path == nullptr) return static_cast<uint32_t>(chosen.size());
    // Without this, size - 1 below would wrap round to the largest unsigned value and nothing
    // would limit the copy.
    if (size == 0) return 0;
    // One byte is kept for the zero: a path of 8 characters with size 5 gives 4 characters, a zero
    // at path[4] and the result 4.
    const size_t copied = std::min(chosen.size(), static_cast<size_t>(size - 1));
    std::memcpy(path, chosen.data(), copied);
    path[copied] = '\0';
    return static_cast<uint32_t>(copied);
}

void DragFinish(DroppedFiles* drop) {
    auto& drops = Grid().drops;
    for (auto it = drops.begin(); it != drops.end(); ++it)
        if (it->get() == drop) {
            // Erasing frees the dropped files and invalidates the iterator, hence the return at
            // once. A pointer that is not in the list changes nothing.
            drops.erase(it);
            return;
        }
}

bool SetClipboardData(Window*, uint32_t format, const void* data, size_t length) {
    if (GridCallFails("SetClipboardData")) return false;
    int32_t width = 0, height = 0;
    bool topDown = false;
    const uint8_t* bits = nullptr;
    // The values read are not used further; the call serves to refuse data that is no packed
    // bitmap before the count or the stored picture changes.
    if (format != CF_DIB || !ReadPackedDib(data, length, &width, &height, &topDown, &bits)) return false;
    ++Grid().clipboardPictureWrites;
    Grid().clipboardPicture.assign(static_cast<const char*>(data), length);
    return true;
}

bool SetClipboardText(Window*, const char* text, size_t length) {
    if (GridCallFails("SetClipboardText")) return false;
    ++Grid().clipboardWrites;
    // A null text counts as a write and empties the clipboard text, whatever length says.
    Grid().clipboard.assign(text != nullptr ? text : "", text != nullptr ? length : 0);
    return true;
}
