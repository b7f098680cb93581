// The device-independent bitmap as both backends draw it: its rows in either order, the part of it
// and the scan lines given, clipped to the surface; and the packed form the clipboard takes. Through
// the grid's SetDIBitsToDevice into a window's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/common/dib.h"
#include "platform/platform.h"
#include "tests/grid_program.h"

namespace {

// A bitmap of width x height whose pixel (x, y), counted from its top, is 0xYYXX (y, x + 1), stored
// top-down or bottom-up as the header says.
std::vector<uint8_t> Bits(int32_t width, int32_t height, bool topDown) {
    std::vector<uint8_t> bits(size_t(width) * height * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &bits[(size_t(topDown ? y : height - 1 - y) * width + x) * 4];
            p[0] = uint8_t(x + 1); // blue
            p[1] = uint8_t(y);     // green
            p[2] = 0x80;           // red
            p[3] = 0x55;           // unused
        }
    return bits;
}

uint32_t PixelOf(int32_t x, int32_t y) {
    return 0x800000u | uint32_t(y) << 8 | uint32_t(x + 1);
}

TEST(Dib, APartIsCopiedFromEitherRowOrderClippedToTheSurfaceAndTheScanLinesGiven) {
    struct Case {
        const char* what;
        bool topDown;
        int32_t xDest, yDest;
        uint32_t w, h;
        int32_t xSrc, ySrc;
        uint32_t startScan, lines;
        int drawn;
    };
    // A 6 x 5 bitmap onto a 10 x 8 surface.
    // clang-format off
    const Case cases[] = {
        {"whole, top-down",             true,  1, 2, 6, 5, 0, 0, 0, 5, 5},
        {"whole, bottom-up",            false, 1, 2, 6, 5, 0, 0, 0, 5, 5},
        {"a part",                      true,  0, 0, 3, 2, 2, 1, 0, 5, 5},
        {"a part, bottom-up",           false, 4, 3, 3, 2, 2, 1, 0, 5, 5},
        {"past the right and bottom",   true,  7, 6, 6, 5, 0, 0, 0, 5, 5},
        {"left of and above",           false, -3, -2, 6, 5, 0, 0, 0, 5, 5},
        {"scan lines 1 and 2",          true,  0, 0, 6, 5, 0, 0, 1, 2, 2},
        {"scan lines past the bitmap",  false, 0, 0, 6, 5, 0, 0, 3, 9, 2},
        {"a part wider than the bitmap", true, 0, 0, 9, 5, -2, 0, 0, 5, 5},
    };
    // clang-format on
    const int32_t width = 6, height = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> all = Bits(width, height, c.topDown);
        // bits holds only the scan lines given, counted from the first row in memory.
        const uint8_t* bits = all.data() + size_t(c.startScan) * width * 4;
        BitmapInfo info;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = c.topDown ? -height : height;
        std::vector<uint32_t> pixels(80, 0x123456);
        PixelSurface surface{pixels.data(), 10, 8, 10, 0};
        EXPECT_EQ(CopyDibToSurface(surface, c.xDest, c.yDest, c.w, c.h, c.xSrc, c.ySrc, c.startScan, c.lines,
                                   bits, info),
                  c.drawn);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                // The bitmap's pixel this surface pixel shows, if any.
                const int32_t bx = x - c.xDest + c.xSrc, by = y - c.yDest + c.ySrc;
                const bool inPart = x - c.xDest >= 0 && x - c.xDest < int32_t(c.w) && y - c.yDest >= 0 &&
                                    y - c.yDest < int32_t(c.h);
                const int32_t scan = c.topDown ? by : height - 1 - by;
                const bool held = scan >= int32_t(c.startScan) && scan < int32_t(c.startScan + c.lines);
                const bool shown = inPart && bx >= 0 && bx < width && by >= 0 && by < height && held;
                EXPECT_EQ(pixels[size_t(y) * 10 + x], shown ? PixelOf(bx, by) : 0x123456u) << x << "," << y;
            }
    }
}

TEST(Dib, OnlyWhole32BitBitmapsAreDrawnOrTakenByTheClipboard) {
    struct Case {
        const char* what;
        uint16_t bitCount;
        uint32_t compression;
        int32_t width, height;
        size_t bytes; // the packed bitmap's length
        bool taken;   // by the clipboard
        bool drawn;   // by SetDIBitsToDevice, which is handed the header and the bits apart
    };
    const size_t header = sizeof(BitmapInfoHeader);
    // clang-format off
    const Case cases[] = {
        {"32-bit top-down",         32, BI_RGB, 4, -3, header + 48, true,  true},
        {"32-bit bottom-up",        32, BI_RGB, 4, 3,  header + 48, true,  true},
        {"bits cut short",          32, BI_RGB, 4, 3,  header + 47, false, true},
        {"24-bit",                  24, BI_RGB, 4, 3,  header + 48, false, false},
        {"compressed",              32, 3,      4, 3,  header + 48, false, false},
        {"no width",                32, BI_RGB, 0, 3,  header + 48, false, false},
        {"no height",               32, BI_RGB, 4, 0,  header,      false, false},
        {"the header cut short",    32, BI_RGB, 4, 3,  header - 1,  false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> packed(header + 48, 0);
        BitmapInfoHeader h;
        h.biBitCount = c.bitCount;
        h.biCompression = c.compression;
        h.biWidth = c.width;
        h.biHeight = c.height;
        memcpy(packed.data(), &h, sizeof h);
        int32_t width = 0, height = 0;
        bool topDown = false;
        const uint8_t* bits = nullptr;
        EXPECT_EQ(ReadPackedDib(packed.data(), c.bytes, &width, &height, &topDown, &bits), c.taken);
        std::vector<uint32_t> pixels(16, 0);
        PixelSurface surface{pixels.data(), 4, 4, 4, 0};
        BitmapInfo info{h};
        EXPECT_EQ(CopyDibToSurface(surface, 0, 0, 4, 3, 0, 0, 0, 3, packed.data() + header, info) > 0,
                  c.drawn);
        ResetGridProgram();
        EXPECT_EQ(SetClipboardData(nullptr, CF_DIB, packed.data(), c.bytes), c.taken);
        if (c.taken) {
            EXPECT_EQ(width, 4);
            EXPECT_EQ(height, 3);
            EXPECT_EQ(topDown, c.height < 0);
            EXPECT_EQ(bits, packed.data() + header);
        }
    }
    // Another format than CF_DIB is no picture.
    std::vector<uint8_t> packed(header + 48, 0);
    BitmapInfoHeader h;
    h.biWidth = 4;
    h.biHeight = 3;
    memcpy(packed.data(), &h, sizeof h);
    EXPECT_FALSE(SetClipboardData(nullptr, 2, packed.data(), packed.size()));
    EXPECT_TRUE(SetClipboardData(nullptr, CF_DIB, packed.data(), packed.size()));
}

} // namespace
