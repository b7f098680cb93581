// The forward search (to be written).
#include "search/search.h"

size_t ParseHexPattern(const char*, size_t, uint8_t*) { return 0; }
bool FindPattern(uint32_t, const uint8_t*, size_t, uint32_t*) { return false; }
bool SearchForward() { return false; }
