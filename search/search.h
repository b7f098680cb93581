// The forward search through the image in the console's byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

constexpr size_t kPatternCapacity = 64;

// The HEXA parse: the pattern bytes that text (n characters) stands for; gives their count, at most
// (n + 1) / 2, so 63 characters give at most 32.
size_t ParseHexPattern(const char* text, size_t n, uint8_t* pattern);

// The lowest logical offset a >= start with a + m <= LogicalSize(image) and the logical bytes
// a..a+m-1 equal to pattern; false when there is none, when the image has no bytes and for a
// pattern longer than kPatternCapacity. m = 0 matches at start without looking at the image. Reads
// the bytes in place, in time linear in the image size whatever the input.
bool FindPattern(const Image& image, uint32_t start, const uint8_t* pattern, size_t m, uint32_t* match);

// The matches from start on that FindPattern gives when called again from the byte after each one
// (overlapping matches too), in order, at most capacity of them into matches. Gives their count.
size_t FindPatterns(const Image& image, uint32_t start, const uint8_t* pattern, size_t m, uint32_t* matches,
                    size_t capacity);
