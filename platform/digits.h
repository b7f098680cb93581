// Digits written without a formatter, for the texts formatted millions of times in a whole-image
// dump: eight hexadecimal digits in one store, and the decimal digit pairs 00 to 99; and the value
// of a hexadecimal digit read.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// All eight hexadecimal digits of value, leading zeros included, most significant first, into
// text (8 characters, no terminating zero): each nibble is spread to a byte of its own and turned
// into its digit, all at once.
inline void EightHexDigits(uint32_t value, bool upper, char* text) {
    uint64_t v = value;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
    v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
    const uint64_t letters = ((v + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
    v += 0x3030303030303030ull + letters * uint64_t(upper ? 'A' - '0' - 10 : 'a' - '0' - 10);
    // The most significant digit is in the highest byte; memory order must put it first.
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(text, &v, 8);
}

// The eight upper-case hexadecimal digits of a into first and of b into second (8 characters
// each, no terminating zero): both at once in one register where there is SSE2, each nibble beside
// the others, since every row of the Program view begins with two.
inline void TwoEightHexDigits(uint32_t a, uint32_t b, char* first, char* second) {
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
        // The bytes of a, then of b, most significant first; then each byte's high nibble before
        // its low one.
        const uint64_t bytes = uint64_t(__builtin_bswap32(b)) << 32 | __builtin_bswap32(a);
        const __m128i x = _mm_cvtsi64_si128(int64_t(bytes));
        const __m128i low4 = _mm_set1_epi8(0x0F);
        const __m128i nibbles =
            _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(x, 4), low4), _mm_and_si128(x, low4));
        const __m128i letters =
            _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
        const __m128i digits = _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(first), digits);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(second), _mm_unpackhi_epi64(digits, digits));
        return;
    }
#endif
    EightHexDigits(a, true, first);
    EightHexDigits(b, true, second);
}

// The two decimal digits of n, from 00 to 99, at kTwoDigits + 2 * n.
inline constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two upper-case hexadecimal digits of n, from 00 to FF, at kHexPairs + 2 * n.
inline constexpr struct HexPairs {
    char digits[513];
    constexpr HexPairs() : digits{} {
        for (int n = 0; n < 256; ++n) {
            digits[2 * n] = "0123456789ABCDEF"[n >> 4];
            digits[2 * n + 1] = "0123456789ABCDEF"[n & 15];
        }
    }
} kHexPairTable;
inline constexpr const char* kHexPairs = kHexPairTable.digits;

// The value of the hexadecimal digit c, either case; -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
