// Reading the image in the console's byte order, whichever of the three stored orders the file has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/app_state.h"

// How a file stores the cartridge's bytes. The value of each is its read rule: the logical byte L
// (cartridge order) is stored at file offset L ^ value. V64, the Doctor V64 copier's order, keeps
// every half-word with its bytes exchanged; Z64 is the cartridge's own big-endian order as stored;
// N64 keeps every 32-bit word with its four bytes reversed.
enum class ByteOrder : uint32_t { Z64 = 0, V64 = 1, N64 = 3, Unknown = 0xFFFFFFFFu };

// The read rule of the image in AppState: ByteOrder::V64's 1 at start, as the window always reads.
// Only the three values of the known orders are valid. Set it (SetImageByteOrder) before the image
// is read; it holds for every view, the search and the header alike.
extern uint32_t ImageByteSwizzle;

inline void SetImageByteOrder(ByteOrder order) {
    ImageByteSwizzle = static_cast<uint32_t>(order);
}
inline ByteOrder ImageByteOrder() {
    return static_cast<ByteOrder>(ImageByteSwizzle);
}

// "v64", "z64", "n64" or "unknown".
const char* ByteOrderName(ByteOrder order);

// The order of a file from its first stored bytes: every cartridge begins with the PI configuration
// word 0x80371240, so the stored sequences 80 37 12 40, 37 80 40 12 and 40 12 37 80 tell Z64, V64
// and N64. Unknown for anything else and for fewer than four bytes.
ByteOrder DetectByteOrder(const uint8_t* stored, size_t count);

// The number of logical bytes the image holds: a stored group of 2 (V64) or 4 (N64) bytes cut short
// by the end of the file has no complete mapping to logical offsets, so its bytes are never shown,
// compared or read.
inline uint32_t LogicalSize() {
    return AppState.imageSize & ~ImageByteSwizzle;
}

inline bool HasLogicalByte(uint32_t L) {
    return L < LogicalSize();
}

// The byte at logical offset L. Requires HasLogicalByte(L).
inline uint8_t LogicalByte(uint32_t L) {
    return AppState.imageBase[L ^ ImageByteSwizzle];
}

// The console's word at the even logical offset a under the Z64 or N64 rule; under N64 an a that is
// not a multiple of 4 takes its bytes from two stored words.
inline uint32_t InstructionWordAnyOrder(uint32_t a) {
    const uint8_t* base = AppState.imageBase;
    const uint32_t k = ImageByteSwizzle;
    return (uint32_t(base[a ^ k]) << 24) | (uint32_t(base[(a + 1) ^ k]) << 16) |
           (uint32_t(base[(a + 2) ^ k]) << 8) | uint32_t(base[(a + 3) ^ k]);
}

// The console's word at the even logical offset a: logical bytes a..a+3, the first most
// significant. Requires a + 4 <= LogicalSize(). The copier's order, the one every page of the window
// reads, takes the four stored bytes at a directly.
inline uint32_t InstructionWord(uint32_t a) {
    if (ImageByteSwizzle != 1u) [[unlikely]]
        return InstructionWordAnyOrder(a);
    const uint8_t* p = AppState.imageBase + a;
    return (uint32_t(p[1]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[3]) << 8) | uint32_t(p[2]);
}

inline bool HasInstructionWord(uint32_t a) {
    return a <= LogicalSize() && LogicalSize() - a >= 4;
}
