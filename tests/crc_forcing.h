// CRC-32 bit by bit, and the four bytes that give a chosen one: boot codes of a known CRC-32 for
// the tests' cartridges.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint32_t CrcTableEntry(uint32_t index) {
    uint32_t c = index;
    for (int k = 0; k < 8; ++k)
        c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    return c;
}

inline uint32_t BitwiseCrc32(const uint8_t* bytes, size_t count) {
    uint32_t reg = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        reg ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1)));
    }
    return ~reg;
}

// Sets the last four of the count bytes so that their CRC-32 is target. Four table steps shift the
// register before them out entirely, so the register after them is the XOR of the four table entries
// their indexes select, shifted by 24, 16, 8 and 0 bits; the top bytes of the entries are all
// different, so the indexes follow from the wanted register one byte at a time, from its top.
inline void ForceCrc32(uint8_t* bytes, size_t count, uint32_t target) {
    uint32_t wanted = ~target;
    uint32_t index[4];
    for (int k = 3; k >= 0; --k) {
        uint32_t j = 0;
        while ((CrcTableEntry(j) >> 24) != (wanted >> 24))
            ++j;
        index[k] = j;
        wanted = (wanted ^ CrcTableEntry(j)) << 8;
    }
    uint32_t reg = ~BitwiseCrc32(bytes, count - 4);
    for (int k = 0; k < 4; ++k) {
        bytes[count - 4 + size_t(k)] = uint8_t((reg ^ index[k]) & 0xFF);
        reg = (reg >> 8) ^ CrcTableEntry(index[k]);
    }
}
