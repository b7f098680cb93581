// The Graphics view's page: its header line, and its texture rows drawn as bitmaps, each texel a
// square of the page's zoom over the checked backdrop.
#include <cstring>

#include "platform/call_failure.h"
#include "platform/platform.h"
#include "views/graphics.h"
#include "views/views.h"

namespace {

constexpr int32_t kPictureLine = 2;
// The picture's area: the widest and tallest a page can be, so that a page of another width or zoom
// leaves nothing of the last one beside it.
constexpr uint32_t kPictureWidth = kMaxTextureWidth;
constexpr uint32_t kWindowBackground = 0x00FFFFFF;

// A pixel as a 32-bit bitmap holds it: blue, green, red and a byte unused.
void PutPixel(uint8_t* to, uint32_t rgb) {
    to[0] = uint8_t(rgb);
    to[1] = uint8_t(rgb >> 8);
    to[2] = uint8_t(rgb >> 16);
    to[3] = 0;
}

uint32_t Blended(const Texel& t, uint32_t backdrop) {
    return BlendChannel(t.r, t.a, backdrop) << 16 | BlendChannel(t.g, t.a, backdrop) << 8 |
           BlendChannel(t.b, t.a, backdrop);
}

// zoom rows of pixels, kPictureWidth each: a texel row from picture row y on, or the background
// past the page's last row.
void FillBand(const Texel* row, uint32_t texels, uint32_t zoom, uint32_t y, uint8_t* band) {
    for (uint32_t k = 0; k < texels; ++k) {
        // Each texel is over one of the two backdrops at each of its pixels: both blended once.
        const uint32_t onGray = Blended(row[k], kBackdropGray);
        const uint32_t onWhite = Blended(row[k], kBackdropWhite);
        for (uint32_t dy = 0; dy < zoom; ++dy) {
            uint8_t* line = band + size_t(dy) * kPictureWidth * 4;
            for (uint32_t dx = 0; dx < zoom; ++dx) {
                const uint32_t x = k * zoom + dx;
                PutPixel(line + size_t(x) * 4, BackdropAt(x, y + dy) == kBackdropGray ? onGray : onWhite);
            }
        }
    }
    for (uint32_t dy = 0; dy < zoom; ++dy)
        for (uint32_t x = texels * zoom; x < kPictureWidth; ++x)
            PutPixel(band + (size_t(dy) * kPictureWidth + x) * 4, kWindowBackground);
}

void DrawBand(DeviceContext* dc, const Page& page, uint32_t y, uint32_t lines, const uint8_t* band) {
    BitmapInfo info;
    info.bmiHeader.biWidth = int32_t(kPictureWidth);
    info.bmiHeader.biHeight = -int32_t(lines);
    const int32_t top = kPictureLine * page.lineHeight + int32_t(y);
    if (SetDIBitsToDevice(dc, page.charWidth, top, kPictureWidth, lines, 0, 0, 0, lines, band, &info,
                          DIB_RGB_COLORS) == 0)
        QuitOnFailure("SetDIBitsToDevice");
}

} // namespace

int FormatGraphicsHeader(const Page& page, char* text, size_t capacity) {
    char palette[16] = "none";
    if (page.hasPalette) wsprintfA(palette, sizeof palette, "%.8lX", page.paletteOffset);
    char format[8] = {};
    const char* name = TexelFormatOf(page.texelFormat).name;
    for (size_t i = 0; name[i] != '\0' && i + 1 < sizeof format; ++i)
        format[i] = name[i] >= 'a' && name[i] <= 'z' ? char(name[i] - 'a' + 'A') : name[i];
    // Blanks to a fixed length, so that a header drawn over a longer one leaves none of it.
    const int n = wsprintfA(text, capacity, " OFFSET %.8lX   FORMAT %s   WIDTH %u   PALETTE %s",
                            uint32_t(page.topOffset), format, page.textureWidth, palette);
    int length = n;
    while (length < kGraphicsHeaderLength && size_t(length) + 1 < capacity)
        text[length++] = ' ';
    text[length] = '\0';
    return length;
}

void PaintGraphicsPage(DeviceContext* dc, const Image& image, const Page& page) {
    char header[kGraphicsHeaderLength + 1];
    FormatGraphicsHeader(page, header, sizeof header);
    PaintHeader(dc, page, header);
    TexelPalette palette;
    ReadTexelPalette(image, page, &palette);
    const uint32_t width = page.textureWidth;
    const uint32_t zoom = TextureZoom(width);
    const uint32_t rows = TexturePageRows(width);
    const uint32_t rowBytes = TextureRowBytes(page.texelFormat, width);
    Texel row[kMaxTextureWidth];
    uint8_t band[8 * kPictureWidth * 4];
    uint32_t a = uint32_t(page.topOffset);
    for (uint32_t r = 0; r < rows; ++r, a += rowBytes) {
        DecodeTextureRow(image, page, palette, a, row);
        FillBand(row, width, zoom, r * zoom, band);
        DrawBand(dc, page, r * zoom, zoom, band);
    }
    // The rows a zoom that does not divide the page's height leaves, in the background.
    const uint32_t left = kTexturePageHeight - rows * zoom;
    if (left > 0) {
        FillBand(row, 0, left, rows * zoom, band);
        DrawBand(dc, page, rows * zoom, left, band);
    }
}
