// The copy of an image whose two checksum words are the ones its boot code computes: whether one
// can be made, and its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/cartridge_header.h"
#include "image/image.h"

// Why no fixed copy can be made, or None.
enum class FixRefusal { None, TooShort, UnknownBootCode, NotComputed };

struct FixedChecksums {
    FixRefusal refusal = FixRefusal::TooShort;
    CartridgeHeader header; // as --header reads it: the stored and the computed checksums
};

// The header and the checksums its boot code gives the image. Reads the image in place; the caller
// guards the reads.
FixedChecksums ComputeFixedChecksums(const Image& image);

// The refusal as one line without a line feed, e.g. "the boot code is unknown (CRC32 of 0040-0FFF
// 1234ABCD), so its checksums cannot be computed". Gives the length, cut at capacity - 1.
int FormatFixRefusal(const FixedChecksums& fixed, char* text, size_t capacity);

// The stored bytes of the whole image put in order `to`, with the logical words at 0x10 and 0x14
// replaced by the computed CRC1 and CRC2 and nothing else changed, into out; the checksums into
// *fixed. False (out emptied) when fixed->refusal says why no copy can be made. Reads the image in
// place; the caller guards the reads.
bool BuildFixedCopy(const Image& image, ByteOrder to, std::vector<uint8_t>* out, FixedChecksums* fixed);
