// The whole 64-byte cartridge header, the boot code it is booted by and the checksums that code checks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

// The boot code families, told apart by the CRC-32 of the logical bytes 0x40 to 0xFFF. The PAL
// cartridges carry the same codes as their NTSC twins under other names (6102 is 7101 there).
enum class BootCode { Unknown, Cic6101, Cic6102, Cic7102, Cic6103, Cic6105, Cic6106, Cic8303 };

// The checksum seen against the one stored.
enum class CrcStatus {
    Ok,
    Mismatch,
    NotComputable, // the image ends before the last checked word at 0x100FFC
    NotChecked,    // the 64DD drive's boot code checks a disk, not the cartridge's words
};

constexpr uint32_t kHeaderSize = 0x40;
constexpr uint32_t kBootCodeStart = 0x40;
constexpr uint32_t kBootCodeEnd = 0x1000;
constexpr uint32_t kChecksumStart = 0x1000;
constexpr uint32_t kChecksumEnd = 0x101000; // the checked words are 0x1000 to 0x100FFC
constexpr uint32_t kNameLength = 20;

// Everything read from the header and computed from the image. A field is present only when all its
// bytes lie below available; a missing one is never read.
struct CartridgeHeader {
    uint32_t available = 0; // LogicalSize(image) when read

    uint32_t piConfig = 0;          // 0x00
    uint32_t clockRate = 0;         // 0x04
    uint32_t entryPoint = 0;        // 0x08
    uint32_t release = 0;           // 0x0C
    uint32_t crc1 = 0;              // 0x10
    uint32_t crc2 = 0;              // 0x14
    uint8_t name[kNameLength] = {}; // 0x20 to 0x33
    uint8_t category = 0;           // 0x3B
    uint8_t cartridgeId[2] = {};    // 0x3C, 0x3D
    uint8_t country = 0;            // 0x3E
    uint8_t version = 0;            // 0x3F

    bool hasBootCode = false; // the image holds all of 0x40 to 0xFFF
    uint32_t bootCrc32 = 0;
    BootCode bootCode = BootCode::Unknown;

    CrcStatus crcStatus = CrcStatus::NotComputable;
    uint32_t crc1Computed = 0; // meaningful for Ok and Mismatch
    uint32_t crc2Computed = 0;
};

// The CRC-32 of zlib (reflected polynomial 0xEDB88320, register preset and result inverted), chained
// as zlib's crc32() is: Crc32(Crc32(0, a), b) is the CRC of a followed by b.
uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t count);

// The CRC-32 of the logical bytes 0x40 to 0xFFF of the image. Requires LogicalSize(image) of at
// least 0x1000.
uint32_t BootCodeCrc32(const Image& image);

BootCode IdentifyBootCode(uint32_t bootCrc32);

// The seed of the six checksum accumulators the boot code starts from.
uint32_t BootCodeSeed(BootCode code);

// The number printed on the boot chip: "6102", or "7101" for the same code with a PAL country code;
// "unknown" for an unknown one.
const char* BootCodeName(BootCode code, bool palCountry);

// The boot code's checksum of the 0x40000 big-endian words at logical 0x1000 to 0x100FFC of the
// image, by the rules of code. Requires LogicalSize(image) of at least 0x101000 and a code other than
// Cic8303.
void ComputeCartridgeCrcs(const Image& image, BootCode code, uint32_t* crc1, uint32_t* crc2);

// Reads every field and identifies the boot code and the checksums, through LogicalByte and
// InstructionWord, never past LogicalSize(image). Requires an image; may be cut and run again by the
// image guard.
void ReadCartridgeHeader(const Image& image, CartridgeHeader* header);

// Whether the header's bytes offset .. offset + count - 1 were in the image.
inline bool HeaderHas(const CartridgeHeader& header, uint32_t offset, uint32_t count) {
    return header.available >= offset && header.available - offset >= count;
}

// The entry point where the boot code jumps: the header's, less 0x100000 for 6103 and 0x200000 for
// 6106, whose boot codes subtract that before the jump. Requires the entry point to be present.
uint32_t BootEntryPoint(const CartridgeHeader& header);

// "North America", "Europe", ...; "unknown" for a code not in the table.
const char* CountryRegionName(uint8_t country);
// "PAL", "NTSC"; "unknown" for a code not in the table.
const char* CountryTvSystem(uint8_t country);
bool IsPalCountry(uint8_t country);
// "cartridge", "64DD disk", ...; "unknown" for a code not in the table.
const char* CategoryName(uint8_t category);
