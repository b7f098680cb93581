// The search as its rules state it, for the fuzz targets to compare the system's search with: the
// HEXA parse character by character and the plain scan with restart over the file's own bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/plain_scan.h"

namespace reference {

// A character's hexadecimal value, or -1: its code OR 0x20 folds "A".."F" onto "a".."f".
inline int HexValue(uint8_t code) {
    const unsigned folded = code | 0x20u;
    if (folded >= 0x30 && folded <= 0x39) return int(folded - 0x30);
    if (folded >= 0x61 && folded <= 0x66) return int(folded - 0x57);
    return -1;
}

// A digit takes the character after it along, digit or not; only a second digit adds to its value.
inline size_t HexParse(const char* text, size_t n, uint8_t* pattern) {
    size_t m = 0;
    for (size_t j = 0; j < n;) {
        const int high = HexValue(uint8_t(text[j]));
        if (high < 0) {
            j += 1;
            continue;
        }
        const int low = j + 1 < n ? HexValue(uint8_t(text[j + 1])) : -1;
        pattern[m++] = uint8_t(low < 0 ? high : 16 * high + low);
        j += 2;
    }
    return m;
}

// The plain scan over the file's bytes: logical byte p is stored at file offset p ^ 1, and the last
// byte of an odd-sized file has no logical offset. Left out of the coverage feedback: its loop over
// the whole image would cost more than the search it checks.
[[clang::no_sanitize("coverage")]] inline bool Scan(const uint8_t* file, uint32_t fileSize, uint32_t start,
                                                    const uint8_t* pattern, size_t m, uint32_t* match) {
    return PlainScan([file](uint32_t p) { return file[p ^ 1u]; }, fileSize & ~1u, start, pattern, m, match);
}

} // namespace reference
