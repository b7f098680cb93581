// Decoding the console's texels into colours, as the Graphics view and the dump's PNG both read them.
#include "views/graphics.h"

#include <cstring>

#include "image/byte_order.h"

namespace {

// The widest texel, rgba32, takes 4 bytes, so 592 * 4 = 2368 bytes hold a row of any format at the
// greatest width.
constexpr uint32_t kMaxRowBytes = kMaxTextureWidth * 4;

// The console widens a field to 8 bits by repeating its bits from the top.
constexpr uint8_t Widen5(uint32_t v) {
    // The top bits refill the low end, so 0 stays 0 and 31 becomes 248 | 7 = 255; a plain shift
    // would stop at 248.
    return uint8_t(v << 3 | v >> 2);
}
constexpr uint8_t Widen4(uint32_t v) {
    // 17 is 16 + 1, which puts the nibble in both halves of the byte: 10 gives 170, or 0xAA.
    return uint8_t(v * 17);
}
constexpr uint8_t Widen3(uint32_t v) {
    // Three bits need two and a half copies: 5 (101) gives 160 | 20 | 2 = 182 (10110110).
    return uint8_t(v << 5 | v << 2 | v >> 1);
}

constexpr Texel Gray(uint32_t i, uint32_t a) {
    return {uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(a)};
}

// The row's bytes that the image holds, into bytes; gives how many that is.
uint32_t ReadRowBytes(const Image& image, uint32_t a, uint32_t count, uint8_t* bytes) {
    const uint32_t size = LogicalSize(image);
    // Comparing a with size first keeps size - a from wrapping, and comparing that difference with
    // count avoids a sum a + count that could pass 2^32.
    const uint32_t present = a < size ? (size - a < count ? size - a : count) : 0;
    if (present > 0)
        CopyLogicalBytes(image.bytes, ReadRule(image), a, present, reinterpret_cast<char*>(bytes));
    // The bytes past this count are left unwritten, so callers must not read them.
    return present;
}

// The 4-bit formats: the high nibble is the left texel of the two a byte holds.
template <typename Nibble>
void DecodeNibbles(const uint8_t* bytes, uint32_t texels, Texel* row, Nibble nibble) {
    // An odd last texel would be left unwritten; the even widths TextureWidthRefusal asks of these
    // formats prevent that.
    for (uint32_t k = 0; k + 1 < texels; k += 2) {
        row[k] = nibble(uint32_t(bytes[k / 2] >> 4));
        row[k + 1] = nibble(uint32_t(bytes[k / 2] & 15));
    }
}

// Nothing is bounds-checked here: b must hold the bytes of all the texels asked for, and row must
// have room for them.
void DecodeTexels(TexelFormat format, const uint8_t* b, uint32_t texels, const TexelPalette& palette,
                  Texel* row) {
    switch (format) {
    case TexelFormat::Rgba16:
        for (uint32_t k = 0; k < texels; ++k)
            row[k] = Rgba16Texel(uint32_t(b[2 * k]) << 8 | b[2 * k + 1]);
        break;
    case TexelFormat::Rgba32:
        for (uint32_t k = 0; k < texels; ++k)
            row[k] = {b[4 * k], b[4 * k + 1], b[4 * k + 2], b[4 * k + 3]};
        break;
    case TexelFormat::Ia16:
        for (uint32_t k = 0; k < texels; ++k)
            row[k] = Gray(b[2 * k], b[2 * k + 1]);
        break;
    case TexelFormat::Ia8:
        for (uint32_t k = 0; k < texels; ++k)
            row[k] = Gray(Widen4(b[k] >> 4), Widen4(b[k] & 15));
        break;
    case TexelFormat::Ia4:
        // Three bits of intensity, then one of alpha: nibble 11 (1011) gives gray 182 with alpha
        // 255.
        DecodeNibbles(b, texels, row,
                      [](uint32_t v) { return Gray(Widen3(v >> 1), (v & 1) != 0 ? 255 : 0); });
        break;
    case TexelFormat::I8:
        // The intensity serves as alpha too, so black texels are fully transparent.
        for (uint32_t k = 0; k < texels; ++k)
            row[k] = Gray(b[k], b[k]);
        break;
    case TexelFormat::I4:
        DecodeNibbles(b, texels, row, [](uint32_t v) { return Gray(Widen4(v), Widen4(v)); });
        break;
    case TexelFormat::Ci8:
        for (uint32_t k = 0; k < texels; ++k)
            row[k] = palette.entries[b[k]];
        break;
    case TexelFormat::Ci4:
        // A nibble reaches only entries 0 to 15, the ones ReadTexelPalette fills for this format.
        DecodeNibbles(b, texels, row, [&palette](uint32_t v) { return palette.entries[v]; });
        break;
    }
}

} // namespace

bool FindTexelFormat(const char* name, TexelFormat* format) {
    for (const TexelFormatEntry& entry : kTexelFormats) {
        if (strcmp(entry.name, name) != 0) continue;
        *format = entry.format;
        return true;
    }
    return false;
}

const char* TextureWidthRefusal(TexelFormat format, uint32_t width) {
    if (width == 0) return "the width is 0 texels";
    if (width > kMaxTextureWidth) return "the width is more than 592 texels";
    if (width % TextureWidthStep(format) != 0) return "a 4-bit format takes an even width";
    return nullptr;
}

Texel Rgba16Texel(uint32_t value) {
    // Five bits each of red, green and blue from the top, then one of alpha: 0xF801 gives (255, 0,
    // 0, 255).
    return {Widen5(value >> 11 & 31), Widen5(value >> 6 & 31), Widen5(value >> 1 & 31),
            uint8_t((value & 1) != 0 ? 255 : 0)};
}

void ReadTexelPalette(const Image& image, const Page& page, TexelPalette* palette) {
    const uint32_t n = TexelFormatOf(page.texelFormat).paletteEntries;
    // Formats without a palette leave the entries unset, which is harmless only because
    // DecodeTexels never reads them for those formats.
    if (n == 0) return;
    if (!page.hasPalette) {
        for (uint32_t i = 0; i < n; ++i)
            palette->entries[i] = Gray(i * 255 / (n - 1), 255);
        return;
    }
    uint8_t bytes[2 * 256];
    const uint32_t present = ReadRowBytes(image, page.paletteOffset, 2 * n, bytes);
    // An entry counts only if both its bytes were read: with 5 bytes present, entries 0 and 1 are
    // decoded and the rest become transparent.
    for (uint32_t i = 0; i < n; ++i)
        palette->entries[i] = 2 * i + 2 <= present
                                  ? Rgba16Texel(uint32_t(bytes[2 * i]) << 8 | bytes[2 * i + 1])
                                  : Texel{0, 0, 0, 0};
}

void DecodeTextureRow(const Image& image, const Page& page, const TexelPalette& palette, uint32_t a,
                      Texel* row) {
    const uint32_t width = page.textureWidth;
    const uint32_t bits = TexelFormatOf(page.texelFormat).bits;
    uint8_t bytes[kMaxRowBytes];
    const uint32_t present = ReadRowBytes(image, a, TextureRowBytes(page.texelFormat, width), bytes);
    // Only texels whose every bit the image holds; a 4-bit pair shares its byte, so both or neither.
    const uint32_t whole = bits >= 8 ? present / (bits / 8) : present * 2;
    // An rgba16 row of 32 texels with 7 bytes present has 3 whole texels; the loop below clears
    // texels 3 to 31, which would otherwise keep whatever the caller's row held.
    DecodeTexels(page.texelFormat, bytes, whole < width ? whole : width, palette, row);
    for (uint32_t k = whole; k < width; ++k)
        row[k] = Texel{0, 0, 0, 0};
}
