// libFuzzer target: the offset conversion against the C library's strtoul on any short text.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "search/offset_conversion.h"

namespace {

// What the offset field holds, and a longer text that reaches the saturation rule.
constexpr size_t kFieldCharacters = 8;
constexpr size_t kLongCharacters = 24;

bool IsCBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strtoul works in the 64 bits of glibc's unsigned long and negates there; a 32-bit unsigned long
// saturates the magnitude at 32 bits first and negates that. So the sign and the magnitude are taken
// apart and put together again in 32 bits.
uint32_t ThirtyTwoBitStrtoul(const char* text) {
    errno = 0;
    const unsigned long wide = strtoul(text, nullptr, 16);
    const bool outOfRange = errno == ERANGE;
    const char* p = text;
    while (IsCBlank(*p))
        ++p;
    const bool negative = *p == '-';
    const unsigned long magnitude = negative ? 0ul - wide : wide;
    if (outOfRange || magnitude > 0xFFFFFFFFul) return 0xFFFFFFFFu;
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

void Compare(const uint8_t* data, size_t size, size_t characters) {
    char text[kLongCharacters + 1] = {};
    memcpy(text, data, size < characters ? size : characters);
    const uint32_t converted = ConvertOffset(text);
    const uint32_t expected = ThirtyTwoBitStrtoul(text);
    if (converted == expected) return;
    fprintf(stderr, "ConvertOffset of the %zu characters \"%s\" gave %08X, strtoul's rules %08X\n",
            strlen(text), text, converted, expected);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Compare(data, size, kFieldCharacters);
    Compare(data, size, kLongCharacters);
    return 0;
}
