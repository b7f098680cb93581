/* Plain C decoders of MIO0, Yay0 and Yaz0, the baseline the unpacking is measured against: the
 * loop every description of the formats gives, over a big-endian buffer, each back-reference
 * copied byte by byte, the output allocated whole first, no check of anything. */
#pragma once

#include <stdint.h>
#include <stdlib.h>

static inline uint32_t PlainWord(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

/* MIO0 (yay0 = 0) or Yay0 (yay0 = 1) at src; gives the unpacked bytes, malloc'd, and their size. */
static inline uint8_t* PlainDecodeLayout(const uint8_t* src, int yay0, uint32_t* size) {
    const uint32_t total = PlainWord(src + 4);
    const uint8_t* layout = src + 16;
    const uint8_t* back = src + PlainWord(src + 8);
    const uint8_t* bytes = src + PlainWord(src + 12);
    uint8_t* out = (uint8_t*)malloc(total);
    uint32_t n = 0;
    uint32_t word = 0;
    int bits = 0;
    while (n < total) {
        if (bits == 0) {
            word = PlainWord(layout);
            layout += 4;
            bits = 32;
        }
        if (word & 0x80000000u) {
            out[n++] = *bytes++;
        } else {
            const uint32_t v = (uint32_t)back[0] << 8 | back[1];
            back += 2;
            const uint32_t distance = (v & 0xFFF) + 1;
            uint32_t length = (v >> 12) + 3;
            if (yay0) length = (v >> 12) == 0 ? (uint32_t)*bytes++ + 0x12 : (v >> 12) + 2;
            for (uint32_t k = 0; k < length && n < total; ++k, ++n)
                out[n] = out[n - distance];
        }
        word <<= 1;
        --bits;
    }
    *size = total;
    return out;
}

static inline uint8_t* PlainDecodeYaz0(const uint8_t* src, uint32_t* size) {
    const uint32_t total = PlainWord(src + 4);
    const uint8_t* p = src + 16;
    uint8_t* out = (uint8_t*)malloc(total);
    uint32_t n = 0;
    uint32_t group = 0;
    int bits = 0;
    while (n < total) {
        if (bits == 0) {
            group = *p++;
            bits = 8;
        }
        if (group & 0x80) {
            out[n++] = *p++;
        } else {
            const uint32_t b1 = p[0];
            const uint32_t b2 = p[1];
            p += 2;
            const uint32_t distance = ((b1 & 0xF) << 8 | b2) + 1;
            uint32_t length = (b1 >> 4) + 2;
            if ((b1 >> 4) == 0) length = (uint32_t)*p++ + 0x12;
            for (uint32_t k = 0; k < length && n < total; ++k, ++n)
                out[n] = out[n - distance];
        }
        group <<= 1;
        --bits;
    }
    *size = total;
    return out;
}
