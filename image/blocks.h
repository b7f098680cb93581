// The compressed blocks of an image (MIO0, Yay0, Yaz0): where one stands, whether it is valid and
// why not, the scan for all of them, and the unpacked bytes of one.
//
// A block starts at any logical offset O where one of the three magics stands. Its 16-byte header
// holds, big-endian, after the magic: U, the unpacked size, 1 to 16 MiB; for MIO0 and Yay0 also C and
// R, the offsets from O of the back-reference stream and the byte stream, both at least 16 (the
// layout bits start at O + 16). It is valid when unpacking U bytes reads only bytes of the image,
// every back-reference reaches no further back than the bytes produced so far, and, for MIO0 and
// Yay0, every layout word lies below O + C. Its packed size is one past the furthest byte any of its
// streams read, from O, header included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image.h"

enum class BlockKind : uint8_t { Mio0, Yay0, Yaz0 };

// "MIO0", "Yay0", "Yaz0".
const char* BlockKindName(BlockKind kind);

constexpr uint32_t kBlockHeaderSize = 16;
constexpr uint32_t kMaxUnpackedSize = 16u << 20;

// Why the block at an offset is not valid: the first rule that failed, in the order they are read.
enum class BlockFault : uint8_t {
    None,
    NoMagic,          // none of the three magics at O
    HeaderCut,        // the image ends inside the 16-byte header
    UnpackedSizeZero, // U is 0
    UnpackedSizeOver, // U is over kMaxUnpackedSize
    BackStreamLow,    // C below 16
    ByteStreamLow,    // R below 16
    LayoutPastBack,   // a layout word reaches O + C
    CutByEnd,         // a stream reads past the image's end
    BeforeStart,      // a back-reference reaches before the first byte produced
    WorkBound,        // the steps the caller allowed ran out (the scan's bound)
};

// What the check of one offset found. offset, kind and unpacked are the header's as far as it was
// read; packed is meaningful for a valid block; faultAt is the logical offset of the byte where the
// rule failed (the header field, the layout word or the code read), produced the bytes unpacked
// before it; steps the codes read (each a literal byte or a back-reference).
struct BlockCheck {
    uint32_t offset = 0;
    BlockKind kind = BlockKind::Yaz0;
    BlockFault fault = BlockFault::NoMagic;
    uint32_t unpacked = 0;
    uint32_t packed = 0;
    uint32_t faultAt = 0;
    uint32_t produced = 0;
    uint32_t distance = 0; // for BeforeStart: how far back the reference reaches
    uint64_t steps = 0;
};

inline bool IsValidBlock(const BlockCheck& check) {
    return check.fault == BlockFault::None;
}

// The block at offset, checked without writing its unpacked bytes: the work is one step a code
// read, at most the unpacked size, and stops after maxSteps of them with WorkBound. Reads the image
// in place; the caller guards the reads.
BlockCheck CheckBlock(const Image& image, uint32_t offset, uint64_t maxSteps = UINT64_MAX);

// The reason a check failed, as one line without a line feed, e.g. "Yaz0 at 00A3C2F0: the
// back-reference at 00A3C31A reaches 4096 bytes back, past the 12 bytes unpacked so far". Gives the
// length, cut at capacity - 1.
int FormatBlockFault(const BlockCheck& check, char* text, size_t capacity);

// The unpacked bytes of the block at offset into out (resized to U), checking as it goes; the
// check's result either way, out emptied when it is not valid. Reads the image in place; the caller
// guards the reads.
BlockCheck UnpackBlock(const Image& image, uint32_t offset, std::vector<uint8_t>* out);

// The bound on a scan's work: 16 steps for each byte of the image, and 16 Mi more, so that even a
// file built so that every magic's check runs long ends in a few seconds. A real image, whose
// blocks' streams do not overlap, needs at most one step per byte of its blocks.
constexpr uint64_t kScanStepsPerByte = 16;
constexpr uint64_t kScanStepsBase = uint64_t(16) << 20;
uint64_t ScanWorkBound(const Image& image);

// A scan in steps, from the image's start: the next offset it looks at and the work it may still do.
struct BlockScan {
    uint32_t next = 0;
    uint64_t stepsLeft = 0;
    bool boundReached = false; // the check at next ran out of steps: the scan ends there
};

BlockScan StartBlockScan(const Image& image);

// The valid blocks at offsets from scan->next below end (and the image's logical end), in offset
// order, appended to found: at most capacity of them, when scan->next is left just past the last one
// found. Advances scan->next; reads the image in place, the caller guarding the reads. Gives the
// number appended.
size_t ScanBlocksStep(const Image& image, BlockScan* scan, uint32_t end, BlockCheck* found, size_t capacity);

// The offsets from *from below end (and the logical end) where a magic stands whose header holds
// (the checks before the first code), in order, at most capacity of them into out; *from is left
// past the last one given, or at end when none is left. A block elsewhere is not valid and costs its
// check no step, so only these need the streams' check. Reads the image in place; the caller guards
// the reads.
size_t FindBlockCandidates(const Image& image, uint32_t* from, uint32_t end, uint32_t* out, size_t capacity);

// The whole scan with the reads guarded, a range of offsets at a time: found is called with each
// range's valid blocks (outside the guarded run, so what it prints or keeps is never taken back), and
// keepGoing, when given, with the offsets scanned so far and the image's logical size, a false
// answer cancelling the scan. The candidates' streams are checked on several threads, a batch at a
// time, and their results taken in offset order against the bound of work as one thread takes
// them, so that the blocks listed and the end are those of ScanBlocksStep run from the start. Gives
// the scan's end: scan.next is the logical size when it ran through,
// and boundReached says it stopped at next for its bound; a cancelled scan ends below the size
// without it. image's size may be lowered by the guard.
struct BlockScanCallbacks {
    void (*found)(void* context, const BlockCheck* blocks, size_t count) = nullptr;
    bool (*keepGoing)(void* context, uint32_t scanned, uint32_t size) = nullptr;
    void* context = nullptr;
};
BlockScan ScanAllBlocks(Image* image, const BlockScanCallbacks& callbacks);
