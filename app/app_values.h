// The window's image and page as values, read from AppState, and the window's entries that hand
// them to the painters, the search, the header and File Info.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/app_state.h"
#include "image/byte_order.h"
#include "image/file_info.h"
#include "image/image_guard.h"
#include "views/page.h"

// The loaded image: its bytes and size, its order, the file it is mapped from.
Image AppImage();
// The page the window shows: its view, top offset, load address, cells and how Program rows are read.
Page AppPage();

// The window's image size and a guarded copy's agree on the lower of the two: a size is only ever
// lowered, by the guard of this copy or of one run inside it.
inline void FollowGuardedSize(Image* image) {
    if (image->size < AppState.imageSize) AppState.imageSize = image->size;
    image->size = AppState.imageSize;
}

// Runs operation() with the reads of the window's image guarded, as RunImageOperation(Image*, ...)
// does: AppState.imageSize follows the size the guard lowers, before each run of the operation and
// after the last, so that whatever the operation reads of AppState sees the image as it now is.
template <typename Operation> bool RunImageOperation(Operation&& operation) {
    Image image = AppImage();
    const bool ran = RunImageOperation(&image, [&image, &operation] {
        FollowGuardedSize(&image);
        operation();
    });
    FollowGuardedSize(&image);
    return ran;
}

// One step of a pass through the window's image, as RunImageStep(Image*, ...) runs it, with
// AppState.imageSize following the guard's size as for RunImageOperation.
template <typename Operation>
bool RunImageStep(ImagePass* pass, uint32_t offset, uint32_t count, Operation&& operation) {
    Image image = AppImage();
    const bool ran = RunImageStep(&image, pass, offset, count, [&image, &operation] {
        FollowGuardedSize(&image);
        operation();
    });
    FollowGuardedSize(&image);
    return ran;
}

// The readers of byte_order.h over the window's image.
inline uint32_t ReadRule() {
    return static_cast<uint32_t>(AppState.byteOrder);
}
inline uint32_t LogicalSize() {
    return AppState.imageSize & ~ReadRule();
}
inline bool HasLogicalByte(uint32_t L) {
    return L < LogicalSize();
}
inline uint8_t LogicalByte(uint32_t L) {
    return AppState.imageBase[L ^ ReadRule()];
}
inline uint32_t InstructionWord(uint32_t a) {
    return InstructionWord(AppImage(), a);
}
inline bool HasInstructionWord(uint32_t a) {
    return a <= LogicalSize() && LogicalSize() - a >= 4;
}

// The first stored bytes of the window's image. Requires a loaded image.
StoredFirstWord ReadStoredFirstWord();

// The page of each view by its name, and of the current view, from AppState's page.
void PaintMemoryView(DeviceContext* dc);
void PaintProgramView(DeviceContext* dc);
void PaintTextView(DeviceContext* dc);
void PaintCurrentView(DeviceContext* dc);

// Search and Search Next: builds the pattern from searchText and searchMode and moves topOffset
// to the first match from topOffset + 2. Gives whether it moved there: false for an empty
// searchText and for no match (topOffset then stays); an empty HEXA pattern matches at the start.
bool SearchForward();

// The File Info text of the window's image under its title (see FormatFileInfo).
int FormatFileInfo(char* buffer, size_t capacity, InfoByteFilter nameFilter = nullptr,
                   InfoByteFilter imageFilter = nullptr);
// The File Info command: a message box with that text; nothing without an image.
void ShowFileInfo(Window* window);

// The Cartridge Header box's text of the window's image.
int FormatHeaderBoxText(char* buffer, size_t capacity);
// The box, in the fixed font so that the values line up as in a terminal; nothing without an image.
void ShowCartridgeHeader(Window* window);

// The entry point's load address of the window's image (see EntryLoadAddress(Image*, ...)).
bool EntryLoadAddress(uint32_t* address);
