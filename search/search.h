// The forward search through the image in the console's byte order.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kPatternCapacity = 64;

// The HEXA parse: the pattern bytes that text (n characters) stands for; gives their count (0..32).
size_t ParseHexPattern(const char* text, size_t n, uint8_t* pattern);

// The lowest logical offset a >= start with a + m within the image's logical bytes and the bytes
// a..a+m-1 equal to pattern; false when there is none. m = 0 matches at start.
bool FindPattern(uint32_t start, const uint8_t* pattern, size_t m, uint32_t* match);

// Search and Search Next: builds the pattern from searchText and searchMode and moves topOffset
// to the first match from topOffset + 2. Gives whether it moved there: false for an empty
// searchText and for no match (topOffset then stays); an empty HEXA pattern matches at the start.
bool SearchForward();
