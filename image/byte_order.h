// Reading the image in the console's byte order, whichever of the three stored orders the file has.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/image.h"

// The read rule of an image: the logical byte L is stored at file offset L ^ ReadRule(image).
inline uint32_t ReadRule(const Image& image) {
    return static_cast<uint32_t>(image.order);
}

// "v64", "z64", "n64" or "unknown".
const char* ByteOrderName(ByteOrder order);

// The order of a file from its first stored bytes: every cartridge begins with the PI configuration
// word 0x80371240, so the stored sequences 80 37 12 40, 37 80 40 12 and 40 12 37 80 tell Z64, V64
// and N64. Unknown for anything else and for fewer than four bytes.
ByteOrder DetectByteOrder(const uint8_t* stored, size_t count);

// The first stored bytes of an image (up to four) and the order they name.
struct StoredFirstWord {
    uint8_t bytes[4] = {};
    size_t count = 0;
    ByteOrder order = ByteOrder::Unknown;
};
// Reads them through the image guard, which may lower image->size. Requires an image.
StoredFirstWord ReadStoredFirstWord(Image* image);

// The number of logical bytes the image holds: a stored group of 2 (V64) or 4 (N64) bytes cut short
// by the end of the file has no complete mapping to logical offsets, so its bytes are never shown,
// compared or read.
inline uint32_t LogicalSize(const Image& image) {
    return image.size & ~ReadRule(image);
}

inline bool HasLogicalByte(const Image& image, uint32_t L) {
    return L < LogicalSize(image);
}

// The byte at logical offset L. Requires HasLogicalByte(image, L).
inline uint8_t LogicalByte(const Image& image, uint32_t L) {
    return image.bytes[L ^ ReadRule(image)];
}

// The logical bytes from .. from + count - 1 of the stored bytes at base under rule, into out.
// Requires them to be held (from + count <= LogicalSize()). Where from begins a stored group of the
// rule (a half-word for rule 1, a word for 2 and 3), each 16 logical bytes are 16 stored ones
// rearranged within their groups: moved as a block, and the stored bytes read are the logical ones.
inline void CopyLogicalBytes(const uint8_t* base, uint32_t rule, uint32_t from, uint32_t count, char* out) {
    uint32_t k = 0;
#if defined(__SSE2__)
    if ((from & (rule | rule >> 1)) == 0) {
        for (; count - k >= 16; k += 16) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + from + k));
            if (rule & 1) x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
            if (rule & 2) x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), x);
        }
    }
#endif
    for (; k < count; ++k)
        out[k] = char(base[(from + k) ^ rule]);
}

// The four stored bytes at file offset at as one number, the first the least significant, whatever
// the host's own byte order.
inline uint32_t StoredWordLowFirst(const uint8_t* base, uint32_t at) {
    uint32_t x;
    std::memcpy(&x, base + at, 4);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap32(x);
    return x;
}

// The console's word at the even logical offset a under the fixed rule kRule, for a loop that
// chooses the rule once. Under V64 the stored bytes at a are a+1, a, a+3, a+2: the stored number with
// its half-words exchanged. Under Z64 they are the word as it is, under N64 at a multiple of 4 its
// bytes reversed; under N64 at 2 past one the word takes its halves from two stored words.
template <uint32_t kRule> inline uint32_t InstructionWordIn(const uint8_t* base, uint32_t a) {
    if constexpr (kRule == 1) {
        return std::rotl(StoredWordLowFirst(base, a), 16);
    } else if constexpr (kRule == 0) {
        return __builtin_bswap32(StoredWordLowFirst(base, a));
    } else {
        if ((a & 2) == 0) return StoredWordLowFirst(base, a);
        return uint32_t(base[a - 1]) << 24 | uint32_t(base[a - 2]) << 16 | uint32_t(base[a + 5]) << 8 |
               base[a + 4];
    }
}

inline uint32_t InstructionWordAnyOrder(const Image& image, uint32_t a) {
    if (image.order == ByteOrder::Z64) return InstructionWordIn<0>(image.bytes, a);
    return InstructionWordIn<3>(image.bytes, a);
}

// The console's word at the even logical offset a: logical bytes a..a+3, the first most
// significant. Requires a + 4 <= LogicalSize(image). The copier's order, the one every page of the
// window reads, is tested first.
inline uint32_t InstructionWord(const Image& image, uint32_t a) {
    if (image.order != ByteOrder::V64) [[unlikely]]
        return InstructionWordAnyOrder(image, a);
    return InstructionWordIn<1>(image.bytes, a);
}

inline bool HasInstructionWord(const Image& image, uint32_t a) {
    return a <= LogicalSize(image) && LogicalSize(image) - a >= 4;
}
