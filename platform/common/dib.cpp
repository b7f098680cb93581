// Device-independent bitmaps: the clipped copy both backends draw with, and the packed form's check.
#include "platform/common/dib.h"

#include <cstring>

namespace {

// Later code relies on these limits: a positive width, and a height that is neither zero nor
// INT32_MIN, whose negation would not fit the int32_t that ReadPackedDib stores it in. A biSize
// above the basic header's passes, as the fields read here lie in its common start.
bool IsDrawnFormat(const BitmapInfoHeader& header) {
    return header.biSize >= sizeof(BitmapInfoHeader) && header.biBitCount == 32 &&
           header.biCompression == BI_RGB && header.biWidth > 0 && header.biHeight != 0 &&
           header.biHeight != INT32_MIN;
}

} // namespace

int CopyDibToSurface(const PixelSurface& surface, int32_t xDest, int32_t yDest, uint32_t w, uint32_t h,
                     int32_t xSrc, int32_t ySrc, uint32_t startScan, uint32_t lines, const void* bits,
                     const BitmapInfo& info) {
    const BitmapInfoHeader& header = info.bmiHeader;
    if (bits == nullptr || !IsDrawnFormat(header) || surface.pixels == nullptr) return 0;
    const int64_t width = header.biWidth;
    const bool topDown = header.biHeight < 0;
    const int64_t height = topDown ? -int64_t(header.biHeight) : header.biHeight;
    const auto* rows = static_cast<const uint8_t*>(bits);
    int drawn = 0;
    // The buffer holds only the scans from startScan on, so k finds a row's bytes while scan finds
    // its place in the bitmap. With height 10, bottom-up, scan 0 is row 9; ySrc 4 and yDest 20 put
    // it at y 25.
    for (int64_t k = 0; k < int64_t(lines); ++k) {
        const int64_t scan = int64_t(startScan) + k;
        if (scan >= height) break;
        // The bitmap's row from its top, and where in the part it falls.
        const int64_t row = topDown ? scan : height - 1 - scan;
        const int64_t partRow = row - ySrc;
        // Counted ahead of the clipping, so a scan that falls outside the part or the surface
        // still adds to the result.
        ++drawn;
        if (partRow < 0 || partRow >= int64_t(h)) continue;
        const int64_t y = int64_t(yDest) + partRow;
        if (y < 0 || y >= surface.height) continue;
        const auto* from = rows + size_t(k) * size_t(width) * 4;
        uint32_t* to = surface.pixels + size_t(y) * size_t(surface.stride);
        for (int64_t partX = 0; partX < int64_t(w); ++partX) {
            const int64_t sx = int64_t(xSrc) + partX;
            const int64_t x = int64_t(xDest) + partX;
            if (sx < 0 || sx >= width || x < 0 || x >= surface.width) continue;
            const uint8_t* p = from + size_t(sx) * 4;
            // The bytes lie blue, green, red; the fourth is dropped and surface.opaque fills the
            // top byte. 10 20 30 (hex) becomes 0x302010.
            to[x] = surface.opaque | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    return drawn;
}

bool ReadPackedDib(const void* data, size_t length, int32_t* width, int32_t* height, bool* topDown,
                   const uint8_t** bits) {
    if (data == nullptr || length < sizeof(BitmapInfoHeader)) return false;
    BitmapInfoHeader header;
    // Copied out because data need not be aligned for the header.
    memcpy(&header, data, sizeof header);
    if (!IsDrawnFormat(header) || header.biSize > length) return false;
    *topDown = header.biHeight < 0;
    *width = header.biWidth;
    *height = *topDown ? -header.biHeight : header.biHeight;
    // Summed in 64 bits, where even the largest width and height cannot wrap. A 40-byte header
    // with 2 by 3 pixels needs 40 + 24 = 64 bytes.
    const uint64_t needed = uint64_t(header.biSize) + uint64_t(*width) * uint64_t(*height) * 4;
    if (needed > length) return false;
    *bits = static_cast<const uint8_t*>(data) + header.biSize;
    return true;
}
