// The one record that holds everything that lives longer than one message.
#pragma once

#include <cstdint>
#include <vector>

#include "image/blocks.h"
#include "image/image.h"
#include "platform/call_failure.h"
#include "platform/handles.h"
#include "views/page.h"

struct NameTable;

// The places Back can return to; the page shown takes one more slot.
constexpr int32_t kBackPlaces = 64;
constexpr int32_t kPlaceSlots = kBackPlaces + 1;

constexpr uint32_t kSearchHexa = 1;
constexpr uint32_t kSearchAscii = 0;

// The cartridge's image fields while a block is shown in their place, and its page's places.
struct HeldCartridge {
    FileHandle file = kNoFile;
    FileMapping* mapping = nullptr;
    const uint8_t* base = nullptr;
    uint32_t size = 0;
    ByteOrder order = ByteOrder::V64;
    uint32_t loadAddress = 0;
    int32_t placeOffsets[kPlaceSlots] = {};
    int32_t placeCount = 0;
    int32_t placeCurrent = 0;
};

// A compressed block shown as the image (View > Blocks..., Open): its unpacked bytes, in the
// console's order, stand in the image fields while the cartridge's wait in `cartridge`, so that every
// view, the search, the dialogs and Follow read the block as they read any image.
struct ShownBlock {
    bool open = false;
    BlockKind kind = BlockKind::Yaz0;
    uint32_t offset = 0; // the block's logical offset in the cartridge
    std::vector<uint8_t> bytes;
    HeldCartridge cartridge;
};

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
    // How the Program view reads each word, the window's View > Decoder, View > Register Names and
    // View > Pseudo-instructions (the command line's --decoder, --registers and --pseudo): kept
    // across loads, as the byte order chosen is.
    ProgramDecoder decoder = ProgramDecoder::PatternTable;
    RegisterNames registerNames = RegisterNames::Numbers;
    bool pseudoInstructions = false;
    // The names of the symbol file loaded last (File > Load Symbols..., the command line's
    // --symbols), which the Program view shows; null before the first. Kept across image loads: a
    // symbol file names addresses, not one image's bytes.
    const NameTable* names = nullptr;
    // How the Graphics view reads the bytes (View > Graphics Format, View > Graphics Palette...,
    // Left and Right): kept across loads, as the Program view's reading is. rowStride is the format's
    // row of textureWidth texels while that view is shown.
    TexelFormat texelFormat = TexelFormat::Rgba16;
    uint32_t textureWidth = 32;
    bool hasPalette = false;
    uint32_t paletteOffset = 0;
    // The folder of the file the window loaded last, where the open-file dialog starts; empty before
    // the first load. Kept for the process only.
    char loadFolder[4096] = {};
    // The block shown as the image, when one is open; the cartridge is then held beside it.
    ShownBlock block;
};

extern AppStateRecord AppState;

// Puts every field back to its start-up value (each front end and each test starts from it).
void ResetAppState();
// Forgets the places Back and Forward go to and any wheel turn not yet moved: a newly loaded image
// has none of them.
void ForgetPagePlaces();
