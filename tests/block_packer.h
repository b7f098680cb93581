// A small packer of MIO0, Yay0 and Yaz0 blocks for the tests and the benchmarks: the codes given,
// written out exactly as the format lays them, so that a fixture holds just the case it is for.
#pragma once

#include <cstdint>
#include <vector>

#include "image/blocks.h"

// A literal byte (distance 0), or a back-reference of length bytes from distance back.
struct BlockCode {
    uint32_t distance = 0;
    uint32_t length = 1;
    uint8_t byte = 0;
};

inline BlockCode Literal(uint8_t byte) {
    return {0, 1, byte};
}
inline BlockCode Back(uint32_t distance, uint32_t length) {
    return {distance, length, 0};
}

// The codes of a then those of b.
inline std::vector<BlockCode> operator+(std::vector<BlockCode> a, const std::vector<BlockCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The block's bytes and, for each code, the offset from the block's start of its first byte: the
// literal's byte, or the back-reference's two bytes (in the back-reference stream for MIO0 and
// Yay0). Lengths 3 to 17 take the short form; 18 to 273 (Yay0, Yaz0) the form whose length field is
// 0 and whose next byte is the length less 0x12. MIO0 takes 3 to 18. unpacked is the header's U;
// 0 writes what the codes produce.
struct PackedBlock {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> codeAt;
};

inline void PutBigEndian(std::vector<uint8_t>* bytes, size_t at, uint32_t word) {
    for (size_t k = 0; k < 4; ++k)
        (*bytes)[at + k] = uint8_t(word >> (24 - 8 * k));
}

inline uint32_t ProducedLength(const std::vector<BlockCode>& codes) {
    uint32_t n = 0;
    for (const BlockCode& c : codes)
        n += c.distance == 0 ? 1 : c.length;
    return n;
}

inline PackedBlock PackBlock(BlockKind kind, const std::vector<BlockCode>& codes, uint32_t unpacked = 0) {
    PackedBlock block;
    block.bytes.assign(16, 0);
    const char* magic = BlockKindName(kind);
    for (int k = 0; k < 4; ++k)
        block.bytes[size_t(k)] = uint8_t(magic[k]);
    PutBigEndian(&block.bytes, 4, unpacked != 0 ? unpacked : ProducedLength(codes));
    if (kind == BlockKind::Yaz0) {
        size_t group = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            if (i % 8 == 0) {
                group = block.bytes.size();
                block.bytes.push_back(0);
            }
            const BlockCode& c = codes[i];
            block.codeAt.push_back(uint32_t(block.bytes.size()));
            if (c.distance == 0) {
                block.bytes[group] |= uint8_t(0x80 >> (i % 8));
                block.bytes.push_back(c.byte);
                continue;
            }
            const uint32_t d = c.distance - 1;
            const uint32_t field = c.length >= 0x12 ? 0 : c.length - 2;
            block.bytes.push_back(uint8_t(field << 4 | (d >> 8)));
            block.bytes.push_back(uint8_t(d & 0xFF));
            if (field == 0) block.bytes.push_back(uint8_t(c.length - 0x12));
        }
        return block;
    }
    std::vector<uint8_t> layout((codes.size() + 31) / 32 * 4, 0);
    std::vector<uint8_t> back;
    std::vector<uint8_t> bytes;
    std::vector<bool> inBack;
    std::vector<uint32_t> at;
    for (size_t i = 0; i < codes.size(); ++i) {
        const BlockCode& c = codes[i];
        if (c.distance == 0) {
            layout[i / 8] |= uint8_t(0x80 >> (i % 8));
            inBack.push_back(false);
            at.push_back(uint32_t(bytes.size()));
            bytes.push_back(c.byte);
            continue;
        }
        const uint32_t d = c.distance - 1;
        uint32_t field = c.length - 3;
        if (kind == BlockKind::Yay0) field = c.length >= 0x12 ? 0 : c.length - 2;
        inBack.push_back(true);
        at.push_back(uint32_t(back.size()));
        back.push_back(uint8_t(field << 4 | (d >> 8)));
        back.push_back(uint8_t(d & 0xFF));
        if (kind == BlockKind::Yay0 && field == 0) bytes.push_back(uint8_t(c.length - 0x12));
    }
    const uint32_t backOffset = uint32_t(16 + layout.size());
    const uint32_t byteOffset = uint32_t(backOffset + back.size());
    PutBigEndian(&block.bytes, 8, backOffset);
    PutBigEndian(&block.bytes, 12, byteOffset);
    block.bytes.insert(block.bytes.end(), layout.begin(), layout.end());
    block.bytes.insert(block.bytes.end(), back.begin(), back.end());
    block.bytes.insert(block.bytes.end(), bytes.begin(), bytes.end());
    for (size_t i = 0; i < codes.size(); ++i)
        block.codeAt.push_back(at[i] + (inBack[i] ? backOffset : byteOffset));
    return block;
}

// The bytes the codes produce, read the plain way: a back-reference copies byte by byte, so that it
// may reach into the bytes it produces itself. Requires every distance within what came before.
inline std::vector<uint8_t> ProducedBytes(const std::vector<BlockCode>& codes) {
    std::vector<uint8_t> out;
    for (const BlockCode& c : codes) {
        if (c.distance == 0) {
            out.push_back(c.byte);
            continue;
        }
        for (uint32_t k = 0; k < c.length; ++k)
            out.push_back(out[out.size() - c.distance]);
    }
    return out;
}

// The codes of a block that unpacks to as much as packed bytes of it can hold: one literal, then
// back-references of the longest length at distance 1.
inline std::vector<BlockCode> LongestRuns(BlockKind kind, uint32_t packed) {
    const uint32_t longest = kind == BlockKind::Mio0 ? 18 : 273;
    std::vector<BlockCode> codes = {Literal(0x5A)};
    while (PackBlock(kind, codes).bytes.size() + 4 <= packed) {
        for (int k = 0; k < 32; ++k)
            codes.push_back(Back(1, longest));
        while (PackBlock(kind, codes).bytes.size() > packed)
            codes.pop_back();
    }
    return codes;
}

// A file built to make a scan slow: a magic every 9 bytes, each with a U of 16 MiB less one whose
// last byte, 0xFF, stands where every check's group bytes fall (9 bytes apart from O + 16), so that
// every check reads literals to the image's end.
inline std::vector<uint8_t> MagicsEverywhere(uint32_t size) {
    static const uint8_t kUnit[9] = {'Y', 'a', 'z', '0', 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<uint8_t> logical(size);
    for (uint32_t i = 0; i < size; ++i)
        logical[i] = kUnit[i % 9];
    return logical;
}
