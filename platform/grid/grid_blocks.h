// Blocks of 16 characters as SSE2 reads them: which of them are not blanks and where the text they
// end ends. Shared by the grid's cells and the line device context.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>

// The characters of the block that are not blanks, one bit each.
inline uint32_t NotBlank(__m128i block) {
    return ~uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')))) & 0xFFFF;
}

// One past the last character that is not a blank of the block at `first`, whose characters that
// are not blanks are the bits of notBlank, not 0.
inline int BlockEnd(int first, uint32_t notBlank) {
    return first + 32 - __builtin_clz(notBlank);
}

// One past the last of the block's cells at `first` that is not blank, or `end` if that is further.
inline int ExtentWith(int end, int first, uint32_t notBlank) {
    const int blockEnd = notBlank != 0 ? BlockEnd(first, notBlank) : 0;
    return blockEnd > end ? blockEnd : end;
}
#endif
