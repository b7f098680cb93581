// A cartridge with three compressed blocks, made by the tests' packer, for the window's tests of
// the blocks: a boot code whose checksums the header computes (and stored checksums that are wrong),
// a Yaz0 block at an odd offset that unpacks to a program and a text, an MIO0 block and, past the
// first MiB, a Yay0 block; the Yaz0 block's text also stands in the cartridge after them.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "image/cartridge_header.h"
#include "tests/block_packer.h"
#include "tests/crc_forcing.h"

constexpr uint32_t kYaz0At = 0x00020001;
constexpr uint32_t kMio0At = 0x00040000;
constexpr uint32_t kYay0At = 0x00108000;
constexpr uint32_t kCartridgeTextAt = 0x00050000;
constexpr uint32_t kBlockCartridgeSize = 0x00110000;
constexpr uint32_t kBlockTextAt = 0x40;
constexpr char kBlockText[] = "QUORLAN BLOCK TEXT";
constexpr uint32_t kStoredCrc1 = 0x12345678;
constexpr uint32_t kStoredCrc2 = 0x9ABCDEF0;
constexpr uint32_t kBootCrc6102 = 0x90BB6CB5;

inline void PutWordAt(std::vector<uint8_t>* bytes, uint32_t at, uint32_t word) {
    for (uint32_t k = 0; k < 4; ++k)
        (*bytes)[at + k] = uint8_t(word >> (24 - 8 * k));
}

// The Yaz0 block's codes: 256 literal bytes, a program at its start (a jump to its row at 0x10) and
// the text at 0x40, then 15 copies of them, each a back-reference of 256 bytes.
inline std::vector<BlockCode> BlockProgramCodes() {
    std::vector<uint8_t> first(256);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = uint8_t(i * 7 + 3);
    PutWordAt(&first, 0x00, 0x08000004); // J to 0x10
    PutWordAt(&first, 0x04, 0x00000000);
    PutWordAt(&first, 0x10, 0x3C088000); // LUI
    PutWordAt(&first, 0x14, 0x25080010); // ADDIU
    std::memcpy(first.data() + kBlockTextAt, kBlockText, sizeof kBlockText - 1);
    std::vector<BlockCode> codes;
    for (uint8_t b : first)
        codes.push_back(Literal(b));
    for (int k = 0; k < 15; ++k)
        codes.push_back(Back(256, 256));
    return codes;
}

inline std::vector<uint8_t> BlockCartridgeLogical(bool withBlocks = true) {
    std::vector<uint8_t> logical(kBlockCartridgeSize, 0);
    PutWordAt(&logical, 0x00, 0x80371240);
    PutWordAt(&logical, 0x04, 0x0000000F);
    PutWordAt(&logical, 0x08, 0x80000400);
    PutWordAt(&logical, 0x0C, 0x0000144C);
    PutWordAt(&logical, 0x10, kStoredCrc1);
    PutWordAt(&logical, 0x14, kStoredCrc2);
    std::memcpy(logical.data() + 0x20, "QUORLAN BLOCK CART  ", 20);
    std::memcpy(logical.data() + 0x3B, "NQBE", 4);
    std::mt19937 random(kBootCrc6102);
    for (uint32_t L = kBootCodeStart; L < kBootCodeEnd; ++L)
        logical[L] = uint8_t(random());
    ForceCrc32(logical.data() + kBootCodeStart, kBootCodeEnd - kBootCodeStart, kBootCrc6102);
    // Program words for the checksums to read.
    for (uint32_t at = kChecksumStart; at < 0x00010000; at += 4)
        PutWordAt(&logical, at, uint32_t(random()) & 0x0FFFFFFF);
    std::memcpy(logical.data() + kCartridgeTextAt, kBlockText, sizeof kBlockText - 1);
    if (!withBlocks) return logical;
    const PackedBlock yaz0 = PackBlock(BlockKind::Yaz0, BlockProgramCodes());
    std::memcpy(logical.data() + kYaz0At, yaz0.bytes.data(), yaz0.bytes.size());
    const PackedBlock mio0 =
        PackBlock(BlockKind::Mio0, {Literal('M'), Literal('I'), Literal('O'), Back(3, 18), Back(1, 3)});
    std::memcpy(logical.data() + kMio0At, mio0.bytes.data(), mio0.bytes.size());
    const PackedBlock yay0 =
        PackBlock(BlockKind::Yay0, {Literal('Y'), Literal('A'), Back(2, 0x40), Back(1, 5)});
    std::memcpy(logical.data() + kYay0At, yay0.bytes.data(), yay0.bytes.size());
    return logical;
}

// The Yaz0 block's unpacked bytes, read the plain way.
inline std::vector<uint8_t> BlockProgramBytes() {
    return ProducedBytes(BlockProgramCodes());
}
