// The window's image and page, read from AppState, handed to what lies below the window.
#include "app/app_values.h"

#include <cstring>

#include "app/block_image.h"
#include "image/header_box.h"
#include "image/header_text.h"
#include "image/load_address.h"
#include "platform/common/file_map.h"
#include "platform/platform.h"
#include "search/search.h"
#include "views/views.h"

namespace {

// The guarded reads of the window's image give back the size they lowered.
template <typename Read> auto ReadAppImage(Read&& read) {
    // The read gets a copy, so a size the guard lowers there reaches AppState only through
    // FollowGuardedSize; without it the next AppImage() would offer the lost bytes again.
    Image image = AppImage();
    const auto result = read(&image);
    FollowGuardedSize(&image);
    return result;
}

} // namespace

Image AppImage() {
    Image image;
    image.bytes = AppState.imageBase;
    image.size = AppState.imageSize;
    image.order = AppState.byteOrder;
    image.file = AppState.imageFile;
    // A block shown from memory has no mapping, so its mapped length is 0 while size still counts
    // its bytes.
    image.mapped = AppState.imageMapping != nullptr ? AppState.imageMapping->length : 0;
    return image;
}

Page AppPage() {
    Page page;
    page.viewMode = AppState.viewMode;
    page.rowStride = AppState.rowStride;
    page.topOffset = AppState.topOffset;
    page.loadAddress = AppState.loadAddress;
    page.charWidth = AppState.charWidth;
    page.lineHeight = AppState.lineHeight;
    page.decoder = AppState.decoder;
    page.registerNames = AppState.registerNames;
    page.pseudoInstructions = AppState.pseudoInstructions;
    page.names = AppState.names;
    page.texelFormat = AppState.texelFormat;
    page.textureWidth = AppState.textureWidth;
    page.hasPalette = AppState.hasPalette;
    page.paletteOffset = AppState.paletteOffset;
    return page;
}

StoredFirstWord ReadStoredFirstWord() {
    // The Image* argument picks the reader of the image code, not this function again.
    return ReadAppImage([](Image* image) { return ReadStoredFirstWord(image); });
}

void PaintMemoryView(DeviceContext* dc) {
    // The view is named here whatever page.viewMode holds, but the top offset and row stride
    // handed over are still those of the current page.
    PaintPage(dc, AppImage(), AppPage(), *FindView(kViewMemory));
}

void PaintProgramView(DeviceContext* dc) {
    PaintPage(dc, AppImage(), AppPage(), *FindView(kViewProgram));
}

void PaintTextView(DeviceContext* dc) {
    PaintPage(dc, AppImage(), AppPage(), *FindView(kViewText));
}

void PaintCurrentView(DeviceContext* dc) {
    PaintView(dc, AppImage(), AppPage());
}

bool SearchForward() {
    const size_t n = strnlen(AppState.searchText, sizeof AppState.searchText - 1);
    if (n == 0) return false;
    // Two past the page's top, so that a repeated search leaves the match it stands on: from a
    // match at 0x100 the next one starts at 0x102.
    const uint32_t start = uint32_t(AppState.topOffset) + 2;
    uint8_t pattern[kPatternCapacity];
    size_t m = n;
    if (AppState.searchMode == kSearchHexa) {
        m = ParseHexPattern(AppState.searchText, n, pattern);
    } else {
        std::memcpy(pattern, AppState.searchText, n);
    }
    uint32_t match = 0;
    // Set inside the guarded operation, which may run more than once: each run assigns it afresh,
    // and it stays false when none gets to its end.
    bool found = false;
    ReadAppImage([&](Image* image) {
        return RunImageOperation(image, [&] { found = FindPattern(*image, start, pattern, m, &match); });
    });
    if (!found) return false;
    AppState.topOffset = int32_t(match);
    return true;
}

int FormatFileInfo(char* buffer, size_t capacity, InfoByteFilter nameFilter, InfoByteFilter imageFilter) {
    // The exchange has to enclose the read: AppImage() must copy the cartridge's fields, and a
    // lowered size must be stored before they are swapped back, or it would land on the block.
    return WithCartridge([&] {
        return ReadAppImage([&](Image* image) {
            return FormatFileInfo(image, AppState.fileTitle, buffer, capacity, nameFilter, imageFilter);
        });
    });
}

void ShowFileInfo(Window* window) {
    if (AppState.imageBase == nullptr) return;
    char text[512];
    const int length = FormatFileInfo(text, sizeof text);
    MessageBoxA(window, text, length, "File Info", MB_OK | MB_ICONINFORMATION);
}

int FormatHeaderBoxText(char* buffer, size_t capacity) {
    return WithCartridge([&] {
        return ReadAppImage([&](Image* image) { return FormatHeaderBoxText(image, buffer, capacity); });
    });
}

void ShowCartridgeHeader(Window* window) {
    if (AppState.imageBase == nullptr) return;
    static char text[kHeaderTextCapacity];
    const int length = FormatHeaderBoxText(text, sizeof text);
    MessageBoxA(window, text, length, "Cartridge Header", MB_OK | MB_ICONINFORMATION | MB_FIXEDFONT);
}

bool EntryLoadAddress(uint32_t* address) {
    // Reads the image as shown, a block included: unlike the two texts above, this does not go
    // through WithCartridge.
    return ReadAppImage([address](Image* image) { return EntryLoadAddress(image, address); });
}
