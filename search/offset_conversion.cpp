// The offset conversion (to be written).
#include "search/offset_conversion.h"

uint32_t ConvertOffset(const char*) { return 0; }
