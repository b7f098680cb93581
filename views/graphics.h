// The console's texel formats: the one table of their names and bits, the decoding of a texture row
// into colours, and the Graphics view's page geometry (zoom, rows a page, the backdrop).
#pragma once

#include <cstdint>

#include "image/image.h"
#include "views/page.h"

struct TexelFormatEntry {
    TexelFormat format;
    const char* name;        // as the menu, the header line and --format name it
    uint32_t bits;           // a texel's bits
    uint32_t paletteEntries; // 0: the texel is its colour; otherwise an index into that many rgba16s
};

// clang-format off
inline constexpr TexelFormatEntry kTexelFormats[] = {
    //  format                 name      bits  palette
    { TexelFormat::Rgba16,  "rgba16",  16,   0   },
    { TexelFormat::Rgba32,  "rgba32",  32,   0   },
    { TexelFormat::Ia16,    "ia16",    16,   0   },
    { TexelFormat::Ia8,     "ia8",     8,    0   },
    { TexelFormat::Ia4,     "ia4",     4,    0   },
    { TexelFormat::I8,      "i8",      8,    0   },
    { TexelFormat::I4,      "i4",      4,    0   },
    { TexelFormat::Ci8,     "ci8",     8,    256 },
    { TexelFormat::Ci4,     "ci4",     4,    16  },
};
// clang-format on
constexpr uint32_t kTexelFormatCount = sizeof kTexelFormats / sizeof kTexelFormats[0];

// The rows follow the enumeration, so a format is its own index into the table.
consteval bool TexelRowsFollowFormats() {
    for (uint32_t k = 0; k < kTexelFormatCount; ++k)
        if (uint32_t(kTexelFormats[k].format) != k) return false;
    return true;
}
static_assert(TexelRowsFollowFormats() && kTexelFormatCount == 9);

constexpr const TexelFormatEntry& TexelFormatOf(TexelFormat format) {
    return kTexelFormats[uint32_t(format)];
}
// The format a name names; false for a name no format has.
bool FindTexelFormat(const char* name, TexelFormat* format);

constexpr uint32_t kMaxTextureWidth = 592;
// Widths step by 2 texels in the 4-bit formats, whose two texels share a byte, else by 1.
constexpr uint32_t TextureWidthStep(TexelFormat format) {
    return TexelFormatOf(format).bits == 4 ? 2 : 1;
}
// Whether width is one a page of format can have; a reason for one that is not, or null.
const char* TextureWidthRefusal(TexelFormat format, uint32_t width);
// The bytes of one texture row.
constexpr uint32_t TextureRowBytes(TexelFormat format, uint32_t width) {
    return width * TexelFormatOf(format).bits / 8;
}

// The Graphics view draws every texel a square of Zoom pixels a side, as large as fits 592 pixels
// across up to 8, and as many rows as fill 384 pixels down.
constexpr uint32_t TextureZoom(uint32_t width) {
    const uint32_t fit = width > 0 ? kMaxTextureWidth / width : 8;
    return fit < 1 ? 1 : fit > 8 ? 8 : fit;
}
constexpr uint32_t kTexturePageHeight = 384;
constexpr uint32_t TexturePageRows(uint32_t width) {
    return kTexturePageHeight / TextureZoom(width);
}

struct Texel {
    uint8_t r, g, b, a;
    friend bool operator==(const Texel&, const Texel&) = default;
};

// The palette of a page whose format has one: its entries read as rgba16 from the page's palette
// offset in the console's order (an entry past the image's end is (0, 0, 0, 0)), or, without a
// palette, entry i of n the gray i * 255 / (n - 1) with alpha 255.
struct TexelPalette {
    Texel entries[256];
};
void ReadTexelPalette(const Image& image, const Page& page, TexelPalette* palette);

// The colour of one rgba16 texel.
Texel Rgba16Texel(uint32_t value);

// The page's texture row that starts at logical offset a, page.textureWidth texels into row; a
// texel any of whose bits lie past the image's end is (0, 0, 0, 0). palette is the page's (see
// ReadTexelPalette), unread by the formats without one.
void DecodeTextureRow(const Image& image, const Page& page, const TexelPalette& palette, uint32_t a,
                      Texel* row);

// The Graphics view's backdrop at pixel (x, y) of the picture, counted from its top left: squares
// of 8 pixels, light gray in the first and white beside it. The texel is laid over it by its alpha.
constexpr uint32_t kBackdropGray = 0xCC;
constexpr uint32_t kBackdropWhite = 0xFF;
constexpr uint32_t BackdropAt(uint32_t x, uint32_t y) {
    return ((x >> 3) + (y >> 3)) % 2 == 0 ? kBackdropGray : kBackdropWhite;
}
constexpr uint32_t BlendChannel(uint32_t c, uint32_t a, uint32_t backdrop) {
    return (c * a + backdrop * (255 - a) + 127) / 255;
}
