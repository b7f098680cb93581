// What both backends do alike with a device-independent bitmap: its rows and its clipped copy into
// a surface of 32-bit pixels, and the packed form the clipboard takes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// A surface of pixels, 0x00RRGGBB each (the top byte left to the backend), stride pixels a row.
struct PixelSurface {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    uint32_t opaque = 0; // or'd into every pixel copied (0xFF000000 for a surface that keeps alpha)
};

// SetDIBitsToDevice's copy into surface; gives the scan lines drawn, 0 when the bitmap is of a
// format not drawn.
int CopyDibToSurface(const PixelSurface& surface, int32_t xDest, int32_t yDest, uint32_t w, uint32_t h,
                     int32_t xSrc, int32_t ySrc, uint32_t startScan, uint32_t lines, const void* bits,
                     const BitmapInfo& info);

// Whether a packed bitmap of length bytes is one the clipboard takes: a 32-bit BI_RGB header whose
// size, width and height are sane and whose bits follow it whole. Gives its width and height (the
// rows top-down when topDown is set) and where its bits begin.
bool ReadPackedDib(const void* data, size_t length, int32_t* width, int32_t* height, bool* topDown,
                   const uint8_t** bits);
