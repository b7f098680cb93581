// The one record that holds everything that lives longer than one message.
#pragma once

#include <cstdint>

#include "platform/handles.h"

// View modes are the ids of the commands that select them.
constexpr uint32_t kViewMemory = 201;
constexpr uint32_t kViewProgram = 202;
constexpr uint32_t kViewText = 203;

constexpr uint32_t kStrideMemory = 16;
constexpr uint32_t kStrideProgram = 4;
constexpr uint32_t kStrideText = 64;

constexpr int32_t kPageRows = 24;

// The places Back can return to; the page shown takes one more slot.
constexpr int32_t kBackPlaces = 64;
constexpr int32_t kPlaceSlots = kBackPlaces + 1;

constexpr uint32_t kSearchHexa = 1;
constexpr uint32_t kSearchAscii = 0;

// How a file stores the cartridge's bytes. The value of each is its read rule: the logical byte L
// (cartridge order) is stored at file offset L ^ value. V64, the Doctor V64 copier's order, keeps
// every half-word with its bytes exchanged; Z64 is the cartridge's own big-endian order as stored;
// N64 keeps every 32-bit word with its four bytes reversed.
enum class ByteOrder : uint32_t { Z64 = 0, V64 = 1, N64 = 3, Unknown = 0xFFFFFFFFu };

struct AppStateRecord {
    InstanceHandle instance = nullptr;
    AcceleratorTable* accelerators = nullptr;
    Window* mainWindow = nullptr;
    FileHandle imageFile = kNoFile;
    FileMapping* imageMapping = nullptr;
    const uint8_t* imageBase = nullptr; // null: no image is loaded
    uint32_t imageSize = 0;
    int32_t topOffset = 0; // signed on purpose: the clamp's arithmetic is signed 32-bit
    int32_t lineHeight = 0;
    int32_t charWidth = 0;
    uint32_t viewMode = kViewProgram;
    uint32_t rowStride = kStrideProgram;
    uint32_t searchMode = kSearchHexa;
    char fileTitle[256] = {};
    char searchText[64] = {};
    // How the loaded image is read, for every view, the search and the header alike: the order its
    // first word names, or the one the user chose (the window's View > Byte Order, the command
    // line's --byte-order). Only the three known orders are valid here.
    ByteOrder byteOrder = ByteOrder::V64;
    // Added to the offset every Program row shows and to the address its branch and jump targets
    // are computed from, as if the image began there, to read code at the address it runs from. 0
    // shows image offsets; a load puts it back to 0.
    uint32_t loadAddress = 0;
    // The pages that following the code went through, oldest first: placeOffsets[placeCurrent] is
    // where the page was last put by a follow, Back or Forward, the slots before it are Back's and
    // those after it up to placeCount are Forward's. placeCount 0: nothing was followed since Load.
    int32_t placeOffsets[kPlaceSlots] = {};
    int32_t placeCount = 0;
    int32_t placeCurrent = 0;
    // Wheel turns not yet worth a whole row, in 1/120 of a notch as the wheel reports them, and
    // whether they were turned with Ctrl (a page a notch instead of three rows).
    int32_t wheelRemainder = 0;
    bool wheelByPage = false;
    // The window's View > Byte Order choice: Detect (each load reads the order from the image's first
    // word), or the order the user named, which then holds for every later load too.
    bool detectByteOrder = true;
    // The folder of the file the window loaded last, where the open-file dialog starts; empty before
    // the first load. Kept for the process only.
    char loadFolder[4096] = {};
};

extern AppStateRecord AppState;

// Puts every field back to its start-up value (each front end and each test starts from it).
void ResetAppState();
// Forgets the places Back and Forward go to and any wheel turn not yet moved: a newly loaded image
// has none of them.
void ForgetPagePlaces();

// After a platform call fails: posts the quit request and returns, so the caller goes on with the
// failed call's result. The first failed call is remembered so that the process can end with a
// non-zero code and name it, instead of reporting success.
void QuitOnFailure(const char* failedCall);
const char* FirstFailedCall(); // null while nothing has failed
void ForgetFailures();
