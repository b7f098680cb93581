// Reading the image in the console's byte order: the half-words of the file are stored swapped.
#pragma once

#include <cstdint>

#include "app/app_state.h"

// The number of logical bytes the image holds: the last byte of an odd-sized file has no partner
// and no logical offset below imageSize, so it is never shown, compared or read.
inline uint32_t LogicalSize() { return AppState.imageSize & ~1u; }

inline bool HasLogicalByte(uint32_t L) { return L < LogicalSize(); }

// The byte at logical offset L, stored at file offset L ^ 1. Requires HasLogicalByte(L).
inline uint8_t LogicalByte(uint32_t L) { return AppState.imageBase[L ^ 1u]; }

// The console's word at the even logical offset a: logical bytes a..a+3, the first most
// significant. Requires a + 4 <= LogicalSize().
inline uint32_t InstructionWord(uint32_t a) {
    const uint8_t* p = AppState.imageBase + a;
    return (uint32_t(p[1]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[3]) << 8) | uint32_t(p[2]);
}

inline bool HasInstructionWord(uint32_t a) { return a <= LogicalSize() && LogicalSize() - a >= 4; }
