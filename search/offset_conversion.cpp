// The offset conversion of the offset dialog: the base-16 rules of the C library's strtoul, kept to
// 32 bits the way a 32-bit unsigned long keeps them.
#include "search/offset_conversion.h"
#include "platform/digits.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

uint32_t ConvertOffset(const char* text) {
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // "0x" counts as a prefix only when a digit follows; otherwise the "0" alone is the number,
    // which gives the same value.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0) p += 2;
    uint64_t value = 0;
    for (int digit = HexDigitValue(*p); digit >= 0; digit = HexDigitValue(*++p)) {
        value = 16 * value + uint64_t(digit);
        // A 32-bit unsigned long cannot hold more; later digits cannot bring it back.
        if (value > 0xFFFFFFFFu) value = 0x100000000u;
    }
    // Out of range gives the largest value whatever the sign, as strtoul does.
    if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    return negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
}
