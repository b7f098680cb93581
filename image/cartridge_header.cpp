// The whole cartridge header: its fields, the boot code by its CRC-32, the checksums, and its texts.
#include "image/cartridge_header.h"

#include <array>
#include <cstring>

#include "image/byte_order.h"
#include "platform/platform.h"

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

struct BootCodeRow {
    uint32_t crc32;
    BootCode code;
    uint32_t seed;
    const char* ntscName;
    const char* palName;
};

// clang-format off
constexpr BootCodeRow kBootCodes[] = {
    { 0x6170A4A1, BootCode::Cic6101, 0xF8CA4DDC, "6101", "6101" },
    { 0x90BB6CB5, BootCode::Cic6102, 0xF8CA4DDC, "6102", "7101" },
    { 0x009E9EA3, BootCode::Cic7102, 0xF8CA4DDC, "7102", "7102" },
    { 0x0B050EE0, BootCode::Cic6103, 0xA3886759, "6103", "7103" },
    { 0x98BC2C86, BootCode::Cic6105, 0xDF26F436, "6105", "7105" },
    { 0xACC8580A, BootCode::Cic6106, 0x1FEA617A, "6106", "7106" },
    { 0x0C965795, BootCode::Cic8303, 0,          "8303", "8303" },
};
// clang-format on

constexpr uint32_t kUnknownSeed = 0xF8CA4DDC;

const BootCodeRow* BootCodeRowOf(BootCode code) {
    for (const BootCodeRow& row : kBootCodes) {
        if (row.code == code) return &row;
    }
    return nullptr;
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

const char* CategoryName(uint8_t category) {
    for (const auto& row : kCategories) {
        if (row.code == category) return row.name;
    }
    return "unknown";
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

template <bool kUsesBootCodeWords> Accumulators SumWordsOfTheImage(uint32_t seed) {
    const uint8_t* base = AppState.imageBase;
    switch (AppState.byteOrder) {
    case ByteOrder::Z64: return SumWords<0, kUsesBootCodeWords>(base, seed);
    case ByteOrder::N64: return SumWords<3, kUsesBootCodeWords>(base, seed);
    case ByteOrder::V64:
    case ByteOrder::Unknown: break;
    }
    return SumWords<1, kUsesBootCodeWords>(base, seed);
}

// A fixed text with no room check of its own: every piece formatted into it is short and the
// capacity of the whole is checked at each append.
struct TextOut {
    char* buffer;
    size_t capacity;
    size_t length = 0;

    void Append(const char* text, size_t count) {
        if (capacity == 0) return;
        const size_t room = capacity - 1 - length;
        const size_t n = count < room ? count : room;
        std::memcpy(buffer + length, text, n);
        length += n;
        buffer[length] = '\0';
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
};

// Bytes of the image as text: printable ASCII as it is, everything else and the backslash (so that
// an escape cannot be mistaken for bytes that spell one) as \xNN.
void EscapeImageBytes(const uint8_t* bytes, size_t count, char* out, size_t capacity) {
    TextOut text{out, capacity};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b >= 0x20 && b <= 0x7E && b != '\\') {
            const char c = char(b);
            text.Append(&c, 1);
        } else {
            char escape[8];
            text.Append(escape, size_t(wsprintfA(escape, sizeof escape, "\\x%.2X", uint32_t(b))));
        }
    }
}

// One field's value: the text and whether it is a JSON string, a JSON literal (true, false, null).
struct Value {
    char text[128];
    bool literal = false;
    bool missing = false;
};

void SetText(Value* v, const char* text) {
    TextOut out{v->text, sizeof v->text};
    out.Append(text);
}

void SetWord(Value* v, uint32_t word) {
    wsprintfA(v->text, sizeof v->text, "%.8lX", word);
}

void SetMissing(Value* v, const char* why) {
    SetText(v, why);
    v->missing = true;
}

// The libultra version of the release word, bytes 00 00 MM RR with MM = major x 10 + minor and RR
// the revision letter: 00 00 14 4C is 2.0L. "unknown" for a word that is not of that form.
void SetLibultra(Value* v, uint32_t release) {
    const uint32_t mm = (release >> 8) & 0xFF;
    const uint32_t rr = release & 0xFF;
    if ((release >> 16) != 0 || mm == 0 || mm > 99 || rr < 'A' || rr > 'Z') {
        SetText(v, "unknown");
        return;
    }
    wsprintfA(v->text, sizeof v->text, "%u.%u%c", mm / 10, mm % 10, int(rr));
}

const char* CrcStatusText(CrcStatus status) {
    switch (status) {
    case CrcStatus::Ok: return "ok";
    case CrcStatus::Mismatch: return "MISMATCH";
    case CrcStatus::NotComputable: return "not computable";
    case CrcStatus::NotChecked: return "not checked";
    }
    return "not computable";
}

enum Field {
    kPiConfig,
    kClockRate,
    kClockRateDefault,
    kEntryPoint,
    kRelease,
    kLibultra,
    kCrc1,
    kCrc2,
    kName,
    kCategory,
    kCategoryName,
    kCartridgeId,
    kCountry,
    kRegion,
    kTvSystem,
    kVersion,
    kBootCodeField,
    kBootCrc32,
    kCrc1Computed,
    kCrc2Computed,
    kCrcStatus,
    kBootEntryPoint,
    kFieldCount,
};

// clang-format off
constexpr const char* kFieldNames[kFieldCount] = {
    "pi_config", "clock_rate", "clock_rate_default", "entry_point", "release", "libultra", "crc1",
    "crc2", "name", "category", "category_name", "cartridge_id", "country", "region", "tv_system",
    "version", "boot_code", "boot_crc32", "crc1_computed", "crc2_computed", "crc_status",
    "boot_entry_point",
};
// clang-format on

void SetHeaderWord(Value* v, const CartridgeHeader& h, uint32_t offset, uint32_t word) {
    if (HeaderHas(h, offset, 4))
        SetWord(v, word);
    else
        SetMissing(v, "missing");
}

void SetHeaderBytes(Value* v, const CartridgeHeader& h, uint32_t offset, const uint8_t* bytes,
                    uint32_t count) {
    if (HeaderHas(h, offset, count))
        EscapeImageBytes(bytes, count, v->text, sizeof v->text);
    else
        SetMissing(v, "missing");
}

void SetComputedCrc(Value* v, const CartridgeHeader& h, uint32_t crc) {
    if (h.crcStatus == CrcStatus::Ok || h.crcStatus == CrcStatus::Mismatch)
        SetWord(v, crc);
    else
        SetMissing(v, CrcStatusText(h.crcStatus));
}

// Every field's value as both texts show it.
void BuildValues(const CartridgeHeader& h, Value* values) {
    SetHeaderWord(&values[kPiConfig], h, 0x00, h.piConfig);
    SetHeaderWord(&values[kClockRate], h, 0x04, h.clockRate);
    if (HeaderHas(h, 0x04, 4)) {
        SetText(&values[kClockRateDefault], h.clockRate == 0 || h.clockRate == 0xF ? "true" : "false");
        values[kClockRateDefault].literal = true;
    } else {
        SetMissing(&values[kClockRateDefault], "missing");
    }
    SetHeaderWord(&values[kEntryPoint], h, 0x08, h.entryPoint);
    SetHeaderWord(&values[kRelease], h, 0x0C, h.release);
    if (HeaderHas(h, 0x0C, 4))
        SetLibultra(&values[kLibultra], h.release);
    else
        SetMissing(&values[kLibultra], "missing");
    SetHeaderWord(&values[kCrc1], h, 0x10, h.crc1);
    SetHeaderWord(&values[kCrc2], h, 0x14, h.crc2);
    SetHeaderBytes(&values[kName], h, 0x20, h.name, kNameLength);
    SetHeaderBytes(&values[kCategory], h, 0x3B, &h.category, 1);
    if (HeaderHas(h, 0x3B, 1))
        SetText(&values[kCategoryName], CategoryName(h.category));
    else
        SetMissing(&values[kCategoryName], "missing");
    SetHeaderBytes(&values[kCartridgeId], h, 0x3C, h.cartridgeId, 2);
    SetHeaderBytes(&values[kCountry], h, 0x3E, &h.country, 1);
    if (HeaderHas(h, 0x3E, 1)) {
        SetText(&values[kRegion], CountryRegionName(h.country));
        SetText(&values[kTvSystem], CountryTvSystem(h.country));
    } else {
        SetMissing(&values[kRegion], "missing");
        SetMissing(&values[kTvSystem], "missing");
    }
    if (HeaderHas(h, 0x3F, 1))
        wsprintfA(values[kVersion].text, sizeof values[kVersion].text, "%.2X", uint32_t(h.version));
    else
        SetMissing(&values[kVersion], "missing");
    SetText(&values[kBootCodeField],
            BootCodeName(h.bootCode, HeaderHas(h, 0x3E, 1) && IsPalCountry(h.country)));
    if (h.hasBootCode)
        SetWord(&values[kBootCrc32], h.bootCrc32);
    else
        SetMissing(&values[kBootCrc32], "missing");
    SetComputedCrc(&values[kCrc1Computed], h, h.crc1Computed);
    SetComputedCrc(&values[kCrc2Computed], h, h.crc2Computed);
    SetText(&values[kCrcStatus], CrcStatusText(h.crcStatus));
    SetHeaderWord(&values[kBootEntryPoint], h, 0x08, HeaderHas(h, 0x08, 4) ? BootEntryPoint(h) : 0);
}

void AppendJsonString(TextOut* out, const char* text) {
    out->Append("\"", 1);
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = uint8_t(*p);
        if (c == '"' || c == '\\') {
            const char escaped[2] = {'\\', char(c)};
            out->Append(escaped, 2);
        } else if (c < 0x20) {
            char escaped[8];
            out->Append(escaped, size_t(wsprintfA(escaped, sizeof escaped, "\\u%.4X", uint32_t(c))));
        } else {
            out->Append(p, 1);
        }
    }
    out->Append("\"", 1);
}

} // namespace

uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t count) {
    uint32_t reg = ~crc;
    for (size_t i = 0; i < count; ++i)
        reg = CrcStep(reg, bytes[i]);
    return ~reg;
}

uint32_t BootCodeCrc32() {
    uint32_t reg = 0xFFFFFFFFu;
    for (uint32_t L = kBootCodeStart; L < kBootCodeEnd; ++L)
        reg = CrcStep(reg, LogicalByte(L));
    return ~reg;
}

BootCode IdentifyBootCode(uint32_t bootCrc32) {
    for (const BootCodeRow& row : kBootCodes) {
        if (row.crc32 == bootCrc32) return row.code;
    }
    return BootCode::Unknown;
}

uint32_t BootCodeSeed(BootCode code) {
    const BootCodeRow* row = BootCodeRowOf(code);
    return row != nullptr && row->seed != 0 ? row->seed : kUnknownSeed;
}

const char* BootCodeName(BootCode code, bool palCountry) {
    const BootCodeRow* row = BootCodeRowOf(code);
    if (row == nullptr) return "unknown";
    return palCountry ? row->palName : row->ntscName;
}

void ComputeCartridgeCrcs(BootCode code, uint32_t* crc1, uint32_t* crc2) {
    const uint32_t seed = BootCodeSeed(code);
    const Accumulators t =
        code == BootCode::Cic6105 ? SumWordsOfTheImage<true>(seed) : SumWordsOfTheImage<false>(seed);
    switch (code) {
    case BootCode::Cic6103:
        *crc1 = (t.t6 ^ t.t4) + t.t3;
        *crc2 = (t.t5 ^ t.t2) + t.t1;
        return;
    case BootCode::Cic6106:
        *crc1 = t.t6 * t.t4 + t.t3;
        *crc2 = t.t5 * t.t2 + t.t1;
        return;
    case BootCode::Unknown:
    case BootCode::Cic6101:
    case BootCode::Cic6102:
    case BootCode::Cic7102:
    case BootCode::Cic6105:
    case BootCode::Cic8303: break;
    }
    *crc1 = t.t6 ^ t.t4 ^ t.t3;
    *crc2 = t.t5 ^ t.t2 ^ t.t1;
}

void ReadCartridgeHeader(CartridgeHeader* header) {
    CartridgeHeader& h = *header;
    h = CartridgeHeader{};
    h.available = LogicalSize();
    uint32_t* const words[] = {&h.piConfig, &h.clockRate, &h.entryPoint, &h.release, &h.crc1, &h.crc2};
    for (uint32_t i = 0; i < 6; ++i) {
        if (HeaderHas(h, 4 * i, 4)) *words[i] = InstructionWord(4 * i);
    }
    for (uint32_t i = 0; i < kNameLength; ++i) {
        if (HeaderHas(h, 0x20 + i, 1)) h.name[i] = LogicalByte(0x20 + i);
    }
    if (HeaderHas(h, 0x3B, 1)) h.category = LogicalByte(0x3B);
    if (HeaderHas(h, 0x3C, 1)) h.cartridgeId[0] = LogicalByte(0x3C);
    if (HeaderHas(h, 0x3D, 1)) h.cartridgeId[1] = LogicalByte(0x3D);
    if (HeaderHas(h, 0x3E, 1)) h.country = LogicalByte(0x3E);
    if (HeaderHas(h, 0x3F, 1)) h.version = LogicalByte(0x3F);

    h.hasBootCode = HeaderHas(h, 0, kBootCodeEnd);
    if (h.hasBootCode) {
        h.bootCrc32 = BootCodeCrc32();
        h.bootCode = IdentifyBootCode(h.bootCrc32);
    }
    if (h.bootCode == BootCode::Cic8303) {
        h.crcStatus = CrcStatus::NotChecked;
    } else if (!HeaderHas(h, 0, kChecksumEnd)) {
        h.crcStatus = CrcStatus::NotComputable;
    } else {
        ComputeCartridgeCrcs(h.bootCode, &h.crc1Computed, &h.crc2Computed);
        h.crcStatus =
            h.crc1Computed == h.crc1 && h.crc2Computed == h.crc2 ? CrcStatus::Ok : CrcStatus::Mismatch;
    }
}

uint32_t BootEntryPoint(const CartridgeHeader& header) {
    switch (header.bootCode) {
    case BootCode::Cic6103: return header.entryPoint - 0x100000;
    case BootCode::Cic6106: return header.entryPoint - 0x200000;
    case BootCode::Unknown:
    case BootCode::Cic6101:
    case BootCode::Cic6102:
    case BootCode::Cic7102:
    case BootCode::Cic6105:
    case BootCode::Cic8303: break;
    }
    return header.entryPoint;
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

int FormatCartridgeHeaderText(const CartridgeHeader& header, char* buffer, size_t capacity) {
    Value values[kFieldCount];
    BuildValues(header, values);
    TextOut out{buffer, capacity};
    if (capacity > 0) buffer[0] = '\0';
    for (int f = 0; f < kFieldCount; ++f) {
        out.Append(kFieldNames[f]);
        out.Append(": ", 2);
        out.Append(values[f].text);
        out.Append("\n", 1);
    }
    return int(out.length);
}

int FormatCartridgeHeaderJson(const CartridgeHeader& header, char* buffer, size_t capacity) {
    Value values[kFieldCount];
    BuildValues(header, values);
    TextOut out{buffer, capacity};
    if (capacity > 0) buffer[0] = '\0';
    out.Append("{", 1);
    for (int f = 0; f < kFieldCount; ++f) {
        if (f > 0) out.Append(", ", 2);
        AppendJsonString(&out, kFieldNames[f]);
        out.Append(": ", 2);
        if (values[f].missing)
            out.Append("null", 4);
        else if (values[f].literal)
            out.Append(values[f].text);
        else
            AppendJsonString(&out, values[f].text);
    }
    out.Append("}\n", 2);
    return int(out.length);
}
