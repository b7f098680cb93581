// Opening, mapping and releasing the image file.
#include "app/image_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/block_image.h"
#include "image/byte_order.h"
#include "platform/common/file_map.h"
#include "platform/common/named_reason.h"
#include "platform/platform.h"

static_assert(kMaxImageSize == kMaxMappedFileSize);

namespace {

// The new image is mapped while the old one is still held, so two records take turns.
FileMapping mappingRecords[2];

FileMapping* FreeMappingRecord() {
    return CartridgeMapping() == &mappingRecords[0] ? &mappingRecords[1] : &mappingRecords[0];
}

const char* LastComponent(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// At most capacity - 1 bytes of text and a terminating zero.
void CopyText(char* buffer, size_t capacity, const char* text, size_t length) {
    if (length > capacity - 1) length = capacity - 1;
    memcpy(buffer, text, length);
    buffer[length] = '\0';
}

void CopyTitle(const char* title) {
    CopyText(AppState.fileTitle, sizeof AppState.fileTitle, title, strlen(title));
}

// A name as the title shows it: a control byte would reach the window system and the desktop's task
// list as it is, so each one, and DEL, is a '.', as the dump prints them. Every other byte, and so a
// UTF-8 name, is kept.
void TitleShown(const char (&title)[sizeof AppState.fileTitle], char (&shown)[sizeof AppState.fileTitle]) {
    size_t n = 0;
    for (; n < sizeof shown - 1 && title[n] != '\0'; ++n) {
        const uint8_t c = uint8_t(title[n]);
        shown[n] = c < 0x20 || c == 0x7F ? '.' : title[n];
    }
    shown[n] = '\0';
}

// Each step only where its field holds an object; a field keeps its object when its release fails.
void ReleaseHeldImage() {
    // One mmap is both the mapping object and its view: unmapping releases the two.
    if (AppState.imageBase != nullptr) {
        if (UnmapFileMapping(AppState.imageMapping)) {
            AppState.imageBase = nullptr;
            AppState.imageMapping = nullptr;
        } else {
            QuitOnFailure("munmap");
        }
    }
    if (AppState.imageFile != kNoFile) {
        if (CloseFileHandle(AppState.imageFile))
            AppState.imageFile = kNoFile;
        else
            QuitOnFailure("close");
    }
}

// The open-file dialog starts where the last file came from.
void RememberFolder(const char* path) {
    const char* slash = strrchr(path, '/');
    if (slash == nullptr) {
        CopyText(AppState.loadFolder, sizeof AppState.loadFolder, ".", 1);
        return;
    }
    const size_t length = slash == path ? 1 : size_t(slash - path);
    CopyText(AppState.loadFolder, sizeof AppState.loadFolder, path, length);
}

} // namespace

void ReportLoadFailure(Window* window, const char* title, const char* path, const char* reason) {
    // A name a file can have, and a reason, fit whole; a longer one (given on the command line or
    // dropped) is shortened.
    char text[512];
    const char* name = title[0] != '\0' ? title : LastComponent(path);
    FormatNamedReason(text, sizeof text, "Cannot load ", name, strlen(name), reason);
    MessageBoxA(window, text, -1, "Load Doctor V64 File", MB_OK | MB_ICONINFORMATION);
}

bool LoadImageFile(const char* path, const char* fileTitle, char* reason, size_t reasonSize) {
    FileMapping* mapping = FreeMappingRecord();
    FileHandle file = kNoFile;
    if (!MapFileReadOnly(path, &file, mapping, reason, reasonSize)) return false;
    // A block shown of the image this one replaces goes with it.
    ForgetBlock();
    ReleaseHeldImage();
    AppState.imageFile = file;
    AppState.imageMapping = mapping;
    AppState.imageBase = mapping->bytes;
    AppState.imageSize = static_cast<uint32_t>(mapping->length);
    AppState.topOffset = 0;
    AppState.loadAddress = 0;
    ForgetPagePlaces();
    CopyTitle(fileTitle != nullptr && fileTitle[0] != '\0' ? fileTitle : LastComponent(path));
    if (reasonSize > 0) reason[0] = '\0';
    return true;
}

OpenFileName OpenDialogSettings(Window* window, const char* title, const char* filter, char* path,
                                size_t pathSize, char* fileTitle, size_t fileTitleSize) {
    OpenFileName settings;
    settings.owner = window;
    settings.filter = filter;
    settings.filterIndex = 1;
    settings.file = path;
    settings.maxFile = uint32_t(pathSize);
    settings.fileTitle = fileTitle;
    settings.maxFileTitle = uint32_t(fileTitleSize);
    settings.initialDir = AppState.loadFolder[0] != '\0' ? AppState.loadFolder : nullptr;
    settings.title = title;
    settings.flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    return settings;
}

OpenFileName SaveDialogSettings(Window* window, const char* title, const char* filter, const char* extension,
                                char* path, size_t pathSize, char* fileTitle, size_t fileTitleSize) {
    OpenFileName settings =
        OpenDialogSettings(window, title, filter, path, pathSize, fileTitle, fileTitleSize);
    settings.flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    settings.defaultExtension = extension;
    return settings;
}

void ReportSaveRefusal(Window* window, const char* caption, const char* lead, const char* name,
                       const char* reason) {
    char text[PATH_MAX + 512];
    FormatNamedReason(text, sizeof text, lead, name, strlen(name), reason);
    MessageBoxA(window, text, -1, caption, MB_OK | MB_ICONINFORMATION);
}

void ReportSaveFailure(Window* window, const char* caption, const char* reason, const char* what) {
    char text[PATH_MAX + 512];
    snprintf(text, sizeof text, "Cannot save %s", reason[0] != '\0' ? reason : what);
    MessageBoxA(window, text, -1, caption, MB_OK | MB_ICONINFORMATION);
}

bool AskSaveName(Window* window, const char* caption, const char* filter, const char* extension,
                 FileHandle image, char* path, size_t pathSize) {
    char title[sizeof AppState.fileTitle] = {};
    OpenFileName settings =
        SaveDialogSettings(window, caption, filter, extension, path, pathSize, title, sizeof title);
    if (GetSaveFileNameA(&settings) == 0) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            ReportSaveRefusal(window, caption, "Cannot save ", title, strerror(ENAMETOOLONG));
        return false;
    }
    if (NamesTheFile(path, image)) {
        ReportSaveRefusal(window, caption, "Cannot save ", path,
                          "it is the image shown, which is never written");
        return false;
    }
    return true;
}

void OpenImage(Window* window) {
    // Any path the system can open fits, and any name of a file: a longer one is refused by the
    // dialog, and that refusal is reported rather than taken for Cancel.
    char path[PATH_MAX] = {};
    char title[sizeof AppState.fileTitle] = {};
    OpenFileName settings = OpenDialogSettings(
        window, "Load Doctor V64 File", "N64 images\0*.v64;*.z64;*.n64;*.rom;*.bin\0All Files\0*.*\0\0", path,
        sizeof path, title, sizeof title);
    if (GetOpenFileNameA(&settings) == 0) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            ReportLoadFailure(window, title, "", strerror(ENAMETOOLONG));
        return;
    }
    OpenImageFile(window, path, title);
}

void OpenImageFile(Window* window, const char* path, const char* fileTitle) {
    const char* title = fileTitle != nullptr ? fileTitle : "";
    char reason[128];
    if (!LoadImageFile(path, title, reason, sizeof reason)) {
        ReportLoadFailure(window, title, path, reason);
        return;
    }
    RememberFolder(path);
    ShowBlockItems(window);
    ApplyByteOrderChoice();
    if (!InvalidateRect(window, true)) QuitOnFailure("InvalidateRect");
    SetImageTitle(window);
}

void ApplyByteOrderChoice() {
    if (!AppState.detectByteOrder) return;
    const ByteOrder order = ReadStoredFirstWord().order;
    AppState.byteOrder = order == ByteOrder::Unknown ? ByteOrder::V64 : order;
}

bool NamesTheFile(const char* path, FileHandle file) {
    struct stat chosen;
    struct stat open;
    return file != kNoFile && stat(path, &chosen) == 0 && fstat(file, &open) == 0 &&
           chosen.st_dev == open.st_dev && chosen.st_ino == open.st_ino;
}

void SetImageTitle(Window* window) {
    char name[sizeof AppState.fileTitle];
    TitleShown(AppState.fileTitle, name);
    char windowTitle[sizeof AppState.fileTitle + 64];
    int length = wsprintfA(windowTitle, sizeof windowTitle, "Quorlan 64 - %s", name);
    // The copier's order is the one the window was made for; any other is named. A block shown is
    // in the console's order whatever the cartridge's order, so its title names none.
    if (!BlockShown() && CartridgeOrder() != ByteOrder::V64)
        length += wsprintfA(windowTitle + length, sizeof windowTitle - size_t(length), " [%s]",
                            ByteOrderName(CartridgeOrder()));
    FormatBlockTitle(windowTitle + length, sizeof windowTitle - size_t(length));
    if (!SetWindowTextA(window, windowTitle)) QuitOnFailure("SetWindowTextA");
}

void ReleaseImage() {
    ForgetBlock();
    if (AppState.imageBase != nullptr) UnmapFileMapping(AppState.imageMapping);
    if (AppState.imageFile != kNoFile) CloseFileHandle(AppState.imageFile);
}
