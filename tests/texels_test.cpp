// The texel formats: each format's colours from bytes, the palette rule and the gray ramp, and every
// format read through the view's decoder against a plain bit-by-bit reader of the table's layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "views/graphics.h"

// How a failed comparison shows a texel.
void PrintTo(const Texel& t, std::ostream* out) {
    *out << "(" << int(t.r) << ", " << int(t.g) << ", " << int(t.b) << ", " << int(t.a) << ")";
}

namespace {

// Logical bytes stored in order, exchanged back into the file's own order.
std::vector<uint8_t> Stored(const std::vector<uint8_t>& logical, ByteOrder order) {
    // The exclusive or with the order's value is its own inverse, so the same exchange turns
    // logical order into file order and back. Bytes after the last whole group stay where they
    // are: with a rule of 3 and 9 bytes, whole is 8, logical byte 0 lands at 3 and byte 8 stays at
    // 8.
    std::vector<uint8_t> stored(logical.size());
    const uint32_t rule = uint32_t(order);
    const size_t whole = logical.size() & ~size_t(rule);
    for (size_t i = 0; i < logical.size(); ++i)
        stored[i] = i < whole ? logical[i ^ rule] : logical[i];
    return stored;
}

// The image points into stored and does not own it, so stored must outlive it.
Image ImageOf(const std::vector<uint8_t>& stored, ByteOrder order) {
    Image image;
    image.bytes = stored.data();
    image.size = uint32_t(stored.size());
    image.order = order;
    return image;
}

Page GraphicsPage(TexelFormat format, uint32_t width) {
    Page page;
    page.viewMode = kViewGraphics;
    page.texelFormat = format;
    page.textureWidth = width;
    return page;
}

// The palette is read first, whatever the format, because the row decoder takes it as an argument.
// The row is sized beforehand because the decoder writes its texels through a bare pointer.
std::vector<Texel> DecodeRow(const Image& image, const Page& page, uint32_t a) {
    TexelPalette palette;
    ReadTexelPalette(image, page, &palette);
    std::vector<Texel> row(page.textureWidth);
    DecodeTextureRow(image, page, palette, a, row.data());
    return row;
}

TEST(TexelsTest, EachFormatReadsItsFieldsAndWidensThem) {
    struct Case {
        TexelFormat format;
        std::vector<uint8_t> bytes;
        uint32_t texel;
        Texel expected;
    };
    // clang-format off
    const Case cases[] = {
        // 5 bits widened as (v << 3) | (v >> 2), alpha one bit
        {TexelFormat::Rgba16, {0xF8, 0x01},             0, {255, 0, 0, 255}},
        {TexelFormat::Rgba16, {0x07, 0xC0},             0, {0, 255, 0, 0}},
        {TexelFormat::Rgba16, {0x00, 0x3E},             0, {0, 0, 255, 0}},
        {TexelFormat::Rgba16, {0x08, 0x43},             0, {8, 8, 8, 255}},
        {TexelFormat::Rgba16, {0x84, 0x20},             0, {132, 132, 132, 0}},
        {TexelFormat::Rgba16, {0, 0, 0x84, 0x21},       1, {132, 132, 132, 255}},
        {TexelFormat::Rgba32, {0x12, 0x34, 0x56, 0x78}, 0, {0x12, 0x34, 0x56, 0x78}},
        {TexelFormat::Ia16,   {0x80, 0x40},             0, {128, 128, 128, 64}},
        // 4 bits widened as v * 17
        {TexelFormat::Ia8,    {0x5A},                   0, {85, 85, 85, 170}},
        {TexelFormat::Ia8,    {0x00, 0xF0},             1, {255, 255, 255, 0}},
        // 3 bits widened as (v << 5) | (v << 2) | (v >> 1); the high nibble first
        {TexelFormat::Ia4,    {0xB4},                   0, {182, 182, 182, 255}},
        {TexelFormat::Ia4,    {0xB4},                   1, {73, 73, 73, 0}},
        {TexelFormat::Ia4,    {0xEF},                   1, {255, 255, 255, 255}},
        {TexelFormat::I8,     {0x7F},                   0, {127, 127, 127, 127}},
        {TexelFormat::I4,     {0x3C},                   0, {51, 51, 51, 51}},
        {TexelFormat::I4,     {0x3C},                   1, {204, 204, 204, 204}},
        // no palette: the gray ramp i * 255 / (n - 1), opaque
        {TexelFormat::Ci8,    {0x80},                   0, {128, 128, 128, 255}},
        {TexelFormat::Ci8,    {0xFF},                   0, {255, 255, 255, 255}},
        {TexelFormat::Ci4,    {0x07},                   0, {0, 0, 0, 255}},
        {TexelFormat::Ci4,    {0x07},                   1, {119, 119, 119, 255}},
        {TexelFormat::Ci4,    {0xF0},                   0, {255, 255, 255, 255}},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (ByteOrder order : {ByteOrder::Z64, ByteOrder::V64, ByteOrder::N64}) {
            SCOPED_TRACE(testing::Message() << TexelFormatOf(c.format).name << " texel " << c.texel << " of "
                                            << c.bytes.size() << " bytes, order " << uint32_t(order));
            // Padded to whole words, so that the bytes read are the case's in every order.
            std::vector<uint8_t> logical = c.bytes;
            logical.resize(8, 0);
            const std::vector<uint8_t> stored = Stored(logical, order);
            // Two texels reach the highest index in the table, and the 4-bit formats need an even
            // width. At 32 bits a texel the row takes 8 bytes, exactly the padded size.
            const uint32_t width = 2;
            const std::vector<Texel> row =
                DecodeRow(ImageOf(stored, order), GraphicsPage(c.format, width), 0);
            EXPECT_EQ(row[c.texel], c.expected);
        }
    }
}

TEST(TexelsTest, PaletteIsReadAsRgba16AndEndsWithTheImage) {
    // A ci4 palette of which the image holds only 3 entries and a half: the rest read as (0, 0, 0, 0).
    std::vector<uint8_t> logical = {0x01, 0x23, 0xF8, 0x01, 0x07, 0xC1, 0x00, 0x3F, 0xFF};
    const uint32_t paletteAt = 2;
    const std::vector<uint8_t> stored = Stored(logical, ByteOrder::Z64);
    // Four 4-bit texels take the first two bytes, 0x01 and 0x23, as indices 0, 1, 2 and 3. Entry 3
    // would start at 2 + 2 * 3 = 8 and need bytes 8 and 9, but the image ends after byte 8.
    Page page = GraphicsPage(TexelFormat::Ci4, 4);
    page.hasPalette = true;
    page.paletteOffset = paletteAt;
    const std::vector<Texel> row = DecodeRow(ImageOf(stored, ByteOrder::Z64), page, 0);
    EXPECT_EQ(row[0], (Texel{255, 0, 0, 255}));
    EXPECT_EQ(row[1], (Texel{0, 255, 0, 255}));
    EXPECT_EQ(row[2], (Texel{0, 0, 255, 255}));
    EXPECT_EQ(row[3], (Texel{0, 0, 0, 0}));

    // A palette wholly past the end: every entry transparent black, not the gray ramp.
    page.paletteOffset = 0x100000;
    const std::vector<Texel> past = DecodeRow(ImageOf(stored, ByteOrder::Z64), page, 0);
    for (const Texel& t : past)
        EXPECT_EQ(t, (Texel{0, 0, 0, 0}));
}

// A texel from the bits of the table's layouts, read one bit at a time: fields of n bits are widened
// by repeating their bits from the top, which is what each of the table's rules comes to.
uint32_t Bits(const std::vector<uint8_t>& logical, uint64_t at, uint32_t n) {
    // Bit 0 is the top bit of byte 0: for a single byte 0x5A, at = 4 and n = 4 give 0xA. There is
    // no bounds check here, so callers compare the range with the size first.
    uint32_t v = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const uint64_t bit = at + k;
        v = v << 1 | uint32_t((logical[bit / 8] >> (7 - bit % 8)) & 1);
    }
    return v;
}

// Appends copies of v until at least 8 bits are filled, then shifts off the surplus. For n = 5 two
// copies make 10 bits and the shift is (5 - 3) % 5 = 2, so 1 becomes 33 >> 2 = 8. The outer % n
// makes the shift 0 when n divides 8.
uint8_t Repeat(uint32_t v, uint32_t n) {
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += int(n))
        out = out << n | v;
    return uint8_t(out >> ((n - 8 % n) % n));
}

Texel PlainPaletteEntry(const std::vector<uint8_t>& logical, const Page& page, uint32_t index, uint32_t n) {
    if (!page.hasPalette) {
        // n is the number of palette entries: index 7 of 16 gives 7 * 255 / 15 = 119.
        const uint8_t g = uint8_t(index * 255 / (n - 1));
        return {g, g, g, 255};
    }
    // The sum is 64-bit because the offset can lie near the top of 32 bits, where adding 2 * index
    // would wrap round to the image's start. An entry only partly inside the image counts as
    // outside.
    const uint64_t at = uint64_t(page.paletteOffset) + 2 * index;
    if (at + 2 > logical.size()) return {0, 0, 0, 0};
    const uint32_t v = Bits(logical, at * 8, 16);
    return {Repeat(v >> 11, 5), Repeat(v >> 6 & 31, 5), Repeat(v >> 1 & 31, 5), Repeat(v & 1, 1)};
}

// The position is counted in bits from byte a, so 4-bit texels need no addressing of their own:
// with a = 3, texel 1 starts at bit 28, the low nibble of byte 3. A texel cut by the image's end
// reads as transparent black.
Texel PlainTexel(const std::vector<uint8_t>& logical, const Page& page, uint32_t a, uint32_t k) {
    const uint32_t bits = TexelFormatOf(page.texelFormat).bits;
    const uint64_t at = uint64_t(a) * 8 + uint64_t(k) * bits;
    if (at + bits > uint64_t(logical.size()) * 8) return {0, 0, 0, 0};
    const uint32_t v = Bits(logical, at, bits);
    switch (page.texelFormat) {
    case TexelFormat::Rgba16:
        // Fields of 5, 5, 5 and 1 bits from the top: 0x0843 splits into 1, 1, 1 and 1, which widen
        // to (8, 8, 8, 255).
        return {Repeat(v >> 11, 5), Repeat(v >> 6 & 31, 5), Repeat(v >> 1 & 31, 5), Repeat(v & 1, 1)};
    case TexelFormat::Rgba32: return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    case TexelFormat::Ia16: return {uint8_t(v >> 8), uint8_t(v >> 8), uint8_t(v >> 8), uint8_t(v)};
    case TexelFormat::Ia8: {
        const uint8_t i = Repeat(v >> 4, 4);
        return {i, i, i, Repeat(v & 15, 4)};
    }
    case TexelFormat::Ia4: {
        const uint8_t i = Repeat(v >> 1, 3);
        return {i, i, i, Repeat(v & 1, 1)};
    }
    case TexelFormat::I8: return {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(v)};
    case TexelFormat::I4: {
        const uint8_t i = Repeat(v, 4);
        return {i, i, i, i};
    }
    case TexelFormat::Ci8:
    case TexelFormat::Ci4:
        return PlainPaletteEntry(logical, page, v, TexelFormatOf(page.texelFormat).paletteEntries);
    }
    return {};
}

TEST(TexelsTest, EveryFormatAgreesWithAPlainReaderUpToTheImagesEnd) {
    // The fixed seed gives the same sizes and bytes on every run; an extra draw inside the loops
    // would change the cases after it.
    std::mt19937 random(64);
    for (const TexelFormatEntry& format : kTexelFormats) {
        for (ByteOrder order : {ByteOrder::Z64, ByteOrder::V64, ByteOrder::N64}) {
            // These are all even, since the 4-bit formats refuse odd widths.
            for (uint32_t width : {2u, 6u, 32u, 320u, 592u}) {
                // A size that is no whole number of rows, and often not of words either.
                const size_t size = 3 * TextureRowBytes(format.format, width) + random() % 61;
                std::vector<uint8_t> logical(size);
                for (uint8_t& b : logical)
                    b = uint8_t(random());
                // Stored before the cut below, so the decoder is handed the leftover tail bytes
                // and must treat them as past the end, while the plain reader never sees them.
                const std::vector<uint8_t> stored = Stored(logical, order);
                // The bytes the viewers read: the whole stored groups (byte_order.h).
                logical.resize(size & ~size_t(uint32_t(order)));
                for (bool hasPalette : {false, true}) {
                    Page page = GraphicsPage(format.format, width);
                    page.hasPalette = hasPalette;
                    // With 100 bytes or more, the palette starts 100 bytes before the end: room
                    // for ci4's 16 entries, while ci8's later ones run past it. For a smaller size
                    // the subtraction wraps to an offset near 2^32, and the palette lies wholly
                    // outside the image.
                    page.paletteOffset = uint32_t(size - 100);
                    SCOPED_TRACE(testing::Message() << format.name << " width " << width << " order "
                                                    << uint32_t(order) << " palette " << hasPalette);
                    const uint32_t rowBytes = TextureRowBytes(format.format, width);
                    // The step is one byte more than a row, so the starts are not held to
                    // multiples of the row size: rows of 4 bytes start at 0, 5, 10. The limit puts
                    // the last start no earlier than the image's last byte, so rows cut by the end
                    // are compared too.
                    for (uint32_t a = 0; a < size + rowBytes; a += rowBytes + 1) {
                        const std::vector<Texel> row = DecodeRow(ImageOf(stored, order), page, a);
                        for (uint32_t k = 0; k < width; ++k)
                            ASSERT_EQ(row[k], PlainTexel(logical, page, a, k))
                                << "row at " << a << ", texel " << k;
                    }
                }
            }
        }
    }
}

// The expected zoom is 592 / width rounded down and at most 8, and the rows are 384 / zoom rounded
// down: width 75 gives 7 and 54, width 297 gives 1 and 384. Widths 0 and 593 are refused, and so
// are odd widths in the 4-bit formats, where a row would end in half a byte.
TEST(TexelsTest, WidthsAndZoomFollowThePageRule) {
    struct Case {
        TexelFormat format;
        uint32_t width;
        bool accepted;
        uint32_t zoom;
        uint32_t rows;
    };
    // clang-format off
    const Case cases[] = {
        {TexelFormat::Rgba16, 1,   true,  8, 48},
        {TexelFormat::Rgba16, 32,  true,  8, 48},
        {TexelFormat::Rgba16, 74,  true,  8, 48},
        {TexelFormat::Rgba16, 75,  true,  7, 54},
        {TexelFormat::Rgba16, 296, true,  2, 192},
        {TexelFormat::Rgba16, 297, true,  1, 384},
        {TexelFormat::Rgba16, 592, true,  1, 384},
        {TexelFormat::Rgba16, 593, false, 0, 0},
        {TexelFormat::Rgba16, 0,   false, 0, 0},
        {TexelFormat::I4,     33,  false, 0, 0},
        {TexelFormat::Ci4,    34,  true,  8, 48},
        {TexelFormat::Ia4,    1,   false, 0, 0},
        {TexelFormat::Ia8,    33,  true,  8, 48},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << TexelFormatOf(c.format).name << " width " << c.width);
        EXPECT_EQ(TextureWidthRefusal(c.format, c.width) == nullptr, c.accepted);
        // The zeros in the refused cases are only fillers; zoom and rows are not asked for at such
        // widths, 0 among them.
        if (!c.accepted) continue;
        EXPECT_EQ(TextureZoom(c.width), c.zoom);
        EXPECT_EQ(TexturePageRows(c.width), c.rows);
    }
}

TEST(TexelsTest, EveryNameFindsItsFormat) {
    for (const TexelFormatEntry& entry : kTexelFormats) {
        TexelFormat found = TexelFormat::Rgba16;
        EXPECT_TRUE(FindTexelFormat(entry.name, &found)) << entry.name;
        EXPECT_EQ(found, entry.format) << entry.name;
    }
    // A refused name must leave the caller's value alone. The names try another case, a prefix and
    // a trailing blank, so a looser match than an exact one would fail here.
    TexelFormat unchanged = TexelFormat::I8;
    for (const char* name : {"", "RGBA16", "rgba", "ci16", "rgba16 "}) {
        EXPECT_FALSE(FindTexelFormat(name, &unchanged)) << name;
        EXPECT_EQ(unchanged, TexelFormat::I8) << name;
    }
}

} // namespace
