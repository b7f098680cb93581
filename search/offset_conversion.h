// The offset conversion of the offset dialog: strtoul's base-16 rules, 32-bit result.
#pragma once

#include <cstdint>

uint32_t ConvertOffset(const char* text);
