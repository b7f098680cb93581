// The plain scan with restart: the readable reference that the Knuth-Morris-Pratt search must equal,
// for the tests and the fuzz targets. It keeps three counters, a candidate, the bytes matched there
// and the place compared next; a mismatch restarts one candidate later.
#pragma once

#include <cstddef>
#include <cstdint>

// The first a from start with the m pattern bytes at logical offsets a to a + m - 1, all below size;
// byteAt(p) is the logical byte p. A pattern of no bytes matches at start.
template <typename ByteAt>
bool PlainScan(ByteAt byteAt, uint32_t size, uint32_t start, const uint8_t* pattern, size_t m,
               uint32_t* match) {
    uint32_t a = start;
    size_t i = 0;
    uint32_t p = a;
    while (i < m && p < size) {
        if (byteAt(p) == pattern[i]) {
            ++i;
            ++p;
        } else {
            ++a;
            i = 0;
            p = a;
        }
    }
    if (i != m) return false;
    *match = a;
    return true;
}
