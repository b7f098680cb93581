// The whole cartridge header: its fields, the boot code by its CRC-32, and the checksums.
#include "image/cartridge_header.h"

#include <array>
#include <cstring>

#include "image/byte_order.h"

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

inline uint32_t CrcStep(uint32_t reg, uint8_t byte) {
    return kCrcTable[(reg ^ byte) & 0xFF] ^ (reg >> 8);
}

inline uint32_t RotateLeft(uint32_t value, uint32_t n) {
    return (value << n) | (value >> ((32 - n) & 31));
}

// How a boot code combines its six accumulators into the two checksums, and which words it mixes in.
enum class ChecksumRule {
    Xor,          // crc1 = t6 ^ t4 ^ t3, crc2 = t5 ^ t2 ^ t1
    XorBootWords, // the same, t1 summing the boot code's own words instead of t5
    AddAfterXor,  // crc1 = (t6 ^ t4) + t3, crc2 = (t5 ^ t2) + t1
    MultiplyAdd,  // crc1 = t6 * t4 + t3, crc2 = t5 * t2 + t1
    NotChecked,   // the 64DD drive's boot code checks a disk, not the cartridge
};

struct BootCodeRow {
    uint32_t crc32;
    BootCode code;
    uint32_t seed;
    const char* ntscName;
    const char* palName;
    ChecksumRule rule;
    uint32_t entryCorrection; // subtracted from the header's entry point before the jump
};

// clang-format off
constexpr BootCodeRow kBootCodes[] = {
    //  CRC-32 of 0x40-0xFFF  code               seed        NTSC    PAL     checksum rule                 entry less
    { 0x6170A4A1, BootCode::Cic6101, 0xF8CA4DDC, "6101", "6101", ChecksumRule::Xor,          0 },
    { 0x90BB6CB5, BootCode::Cic6102, 0xF8CA4DDC, "6102", "7101", ChecksumRule::Xor,          0 },
    { 0x009E9EA3, BootCode::Cic7102, 0xF8CA4DDC, "7102", "7102", ChecksumRule::Xor,          0 },
    { 0x0B050EE0, BootCode::Cic6103, 0xA3886759, "6103", "7103", ChecksumRule::AddAfterXor,  0x100000 },
    { 0x98BC2C86, BootCode::Cic6105, 0xDF26F436, "6105", "7105", ChecksumRule::XorBootWords, 0 },
    { 0xACC8580A, BootCode::Cic6106, 0x1FEA617A, "6106", "7106", ChecksumRule::MultiplyAdd,  0x200000 },
    { 0x0C965795, BootCode::Cic8303, 0,          "8303", "8303", ChecksumRule::NotChecked,   0 },
};
// An image whose boot code is none of these is checked as most cartridges are.
constexpr BootCodeRow kUnknownBootCode =
    { 0,          BootCode::Unknown, 0xF8CA4DDC, "unknown", "unknown", ChecksumRule::Xor,   0 };
// clang-format on

// Every code of the enumeration but Unknown has its row, once.
consteval bool EveryCodeHasOneRow() {
    for (BootCode code : {BootCode::Cic6101, BootCode::Cic6102, BootCode::Cic7102, BootCode::Cic6103,
                          BootCode::Cic6105, BootCode::Cic6106, BootCode::Cic8303}) {
        int rows = 0;
        for (const BootCodeRow& row : kBootCodes)
            rows += row.code == code ? 1 : 0;
        if (rows != 1) return false;
    }
    return true;
}
static_assert(EveryCodeHasOneRow());

const BootCodeRow& BootCodeRowOf(BootCode code) {
    for (const BootCodeRow& row : kBootCodes) {
        if (row.code == code) return row;
    }
    return kUnknownBootCode;
}

struct CountryRow {
    uint8_t code;
    const char* region;
    bool pal;
};

// clang-format off
constexpr CountryRow kCountries[] = {
    { '7', "beta",          false },
    { 'A', "Asia",          false },
    { 'B', "Brazil",        false },
    { 'C', "China",         false },
    { 'D', "Germany",       true  },
    { 'E', "North America", false },
    { 'F', "France",        true  },
    { 'G', "Gateway NTSC",  false },
    { 'H', "Netherlands",   true  },
    { 'I', "Italy",         true  },
    { 'J', "Japan",         false },
    { 'K', "Korea",         false },
    { 'L', "Gateway PAL",   true  },
    { 'N', "Canada",        false },
    { 'P', "Europe",        true  },
    { 'S', "Spain",         true  },
    { 'U', "Australia",     true  },
    { 'W', "Scandinavia",   true  },
    { 'X', "Europe",        true  },
    { 'Y', "Europe",        true  },
    { 'Z', "Europe",        true  },
};

constexpr struct { uint8_t code; const char* name; } kCategories[] = {
    { 'N', "cartridge" },
    { 'D', "64DD disk" },
    { 'C', "expandable cartridge" },
    { 'E', "64DD expansion" },
    { 'Z', "Aleck64" },
};
// clang-format on

const CountryRow* CountryRowOf(uint8_t country) {
    for (const CountryRow& row : kCountries) {
        if (row.code == country) return &row;
    }
    return nullptr;
}

// The six accumulators of the boot code's checksum, all started from the seed.
struct Accumulators {
    uint32_t t1, t2, t3, t4, t5, t6;
};

// The image's read rule is fixed for the loop (kRule), so that reading a word costs a load and a
// byte move.
template <uint32_t kRule, bool kUsesBootCodeWords> Accumulators SumWords(const uint8_t* base, uint32_t seed) {
    Accumulators t{seed, seed, seed, seed, seed, seed};
    for (uint32_t offset = kChecksumStart; offset < kChecksumEnd; offset += 4) {
        const uint32_t d = InstructionWordIn<kRule>(base, offset);
        t.t4 += __builtin_add_overflow(t.t6, d, &t.t6) ? 1 : 0;
        t.t3 ^= d;
        const uint32_t r = RotateLeft(d, d & 31);
        t.t5 += r;
        // t2 ^= r when t2 >= d (the boot code's own comparison: equal values take this branch), else
        // t2 ^= t6 ^ d. Program words take either branch about half the time, so both are computed
        // and one is chosen without a jump.
        const uint32_t atOrAbove = t.t2 ^ r;
        const uint32_t below = t.t2 ^ t.t6 ^ d;
        t.t2 = __builtin_expect_with_probability(t.t2 >= d, 1, 0.5) ? atOrAbove : below;
        if constexpr (kUsesBootCodeWords)
            t.t1 += d ^ InstructionWordIn<kRule>(base, 0x750 + ((offset - kChecksumStart) & 0xFF));
        else
            t.t1 += t.t5 ^ d;
    }
    return t;
}

template <bool kUsesBootCodeWords> Accumulators SumWordsOfTheImage(const Image& image, uint32_t seed) {
    const uint8_t* base = image.bytes;
    switch (image.order) {
    case ByteOrder::Z64: return SumWords<0, kUsesBootCodeWords>(base, seed);
    case ByteOrder::N64: return SumWords<3, kUsesBootCodeWords>(base, seed);
    case ByteOrder::V64:
    case ByteOrder::Unknown: break;
    }
    return SumWords<1, kUsesBootCodeWords>(base, seed);
}

} // namespace

uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t count) {
    uint32_t reg = ~crc;
    for (size_t i = 0; i < count; ++i)
        reg = CrcStep(reg, bytes[i]);
    return ~reg;
}

uint32_t BootCodeCrc32(const Image& image) {
    uint32_t reg = 0xFFFFFFFFu;
    for (uint32_t L = kBootCodeStart; L < kBootCodeEnd; ++L)
        reg = CrcStep(reg, LogicalByte(image, L));
    return ~reg;
}

BootCode IdentifyBootCode(uint32_t bootCrc32) {
    for (const BootCodeRow& row : kBootCodes) {
        if (row.crc32 == bootCrc32) return row.code;
    }
    return BootCode::Unknown;
}

uint32_t BootCodeSeed(BootCode code) {
    const BootCodeRow& row = BootCodeRowOf(code);
    return row.seed != 0 ? row.seed : kUnknownBootCode.seed;
}

const char* BootCodeName(BootCode code, bool palCountry) {
    const BootCodeRow& row = BootCodeRowOf(code);
    return palCountry ? row.palName : row.ntscName;
}

void ComputeCartridgeCrcs(const Image& image, BootCode code, uint32_t* crc1, uint32_t* crc2) {
    const BootCodeRow& row = BootCodeRowOf(code);
    const uint32_t seed = BootCodeSeed(code);
    const Accumulators t = row.rule == ChecksumRule::XorBootWords ? SumWordsOfTheImage<true>(image, seed)
                                                                  : SumWordsOfTheImage<false>(image, seed);
    switch (row.rule) {
    case ChecksumRule::AddAfterXor:
        *crc1 = (t.t6 ^ t.t4) + t.t3;
        *crc2 = (t.t5 ^ t.t2) + t.t1;
        return;
    case ChecksumRule::MultiplyAdd:
        *crc1 = t.t6 * t.t4 + t.t3;
        *crc2 = t.t5 * t.t2 + t.t1;
        return;
    case ChecksumRule::Xor:
    case ChecksumRule::XorBootWords:
    case ChecksumRule::NotChecked: break;
    }
    *crc1 = t.t6 ^ t.t4 ^ t.t3;
    *crc2 = t.t5 ^ t.t2 ^ t.t1;
}

void ReadCartridgeHeader(const Image& image, CartridgeHeader* header) {
    CartridgeHeader& h = *header;
    h = CartridgeHeader{};
    h.available = LogicalSize(image);
    uint32_t* const words[] = {&h.piConfig, &h.clockRate, &h.entryPoint, &h.release, &h.crc1, &h.crc2};
    for (uint32_t i = 0; i < 6; ++i) {
        if (HeaderHas(h, 4 * i, 4)) *words[i] = InstructionWord(image, 4 * i);
    }
    for (uint32_t i = 0; i < kNameLength; ++i) {
        if (HeaderHas(h, 0x20 + i, 1)) h.name[i] = LogicalByte(image, 0x20 + i);
    }
    if (HeaderHas(h, 0x3B, 1)) h.category = LogicalByte(image, 0x3B);
    if (HeaderHas(h, 0x3C, 1)) h.cartridgeId[0] = LogicalByte(image, 0x3C);
    if (HeaderHas(h, 0x3D, 1)) h.cartridgeId[1] = LogicalByte(image, 0x3D);
    if (HeaderHas(h, 0x3E, 1)) h.country = LogicalByte(image, 0x3E);
    if (HeaderHas(h, 0x3F, 1)) h.version = LogicalByte(image, 0x3F);

    h.hasBootCode = HeaderHas(h, 0, kBootCodeEnd);
    if (h.hasBootCode) {
        h.bootCrc32 = BootCodeCrc32(image);
        h.bootCode = IdentifyBootCode(h.bootCrc32);
    }
    if (BootCodeRowOf(h.bootCode).rule == ChecksumRule::NotChecked) {
        h.crcStatus = CrcStatus::NotChecked;
    } else if (!HeaderHas(h, 0, kChecksumEnd)) {
        h.crcStatus = CrcStatus::NotComputable;
    } else {
        ComputeCartridgeCrcs(image, h.bootCode, &h.crc1Computed, &h.crc2Computed);
        h.crcStatus =
            h.crc1Computed == h.crc1 && h.crc2Computed == h.crc2 ? CrcStatus::Ok : CrcStatus::Mismatch;
    }
}

uint32_t BootEntryPoint(const CartridgeHeader& header) {
    return header.entryPoint - BootCodeRowOf(header.bootCode).entryCorrection;
}

const char* CountryRegionName(uint8_t country) {
    const CountryRow* row = CountryRowOf(country);
    return row != nullptr ? row->region : "unknown";
}

const char* CountryTvSystem(uint8_t country) {
    const CountryRow* row = CountryRowOf(country);
    if (row == nullptr) return "unknown";
    return row->pal ? "PAL" : "NTSC";
}

bool IsPalCountry(uint8_t country) {
    const CountryRow* row = CountryRowOf(country);
    return row != nullptr && row->pal;
}

const char* CategoryName(uint8_t category) {
    for (const auto& row : kCategories) {
        if (row.code == category) return row.name;
    }
    return "unknown";
}
