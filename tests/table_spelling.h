// The whole VR4300 decoder's row text spelt as the pattern table spells the same fields, for the
// tests and the sweep that hold the two decoders to each other: F, FCR and COP0 registers and
// CACHE's operation written as R and the number, as every register of the pattern table is.
#pragma once

#include <cstdio>
#include <cstring>

#include "views/register_names.h"

// The number of a register the whole decoder names otherwise than the pattern table: F4, FCR31,
// C0_SR; -1 for any other operand.
inline int OtherRegisterNumber(const char* operand, size_t length) {
    size_t digits = 0;
    if (length > 3 && std::strncmp(operand, "FCR", 3) == 0)
        digits = 3;
    else if (length > 1 && operand[0] == 'F')
        digits = 1;
    if (digits > 0) {
        int n = 0;
        for (size_t i = digits; i < length; ++i) {
            if (operand[i] < '0' || operand[i] > '9') return -1;
            n = n * 10 + (operand[i] - '0');
        }
        return n < 32 ? n : -1;
    }
    for (int r = 0; r < 32; ++r)
        if (kCop0RegisterNames[r].length == length &&
            std::strncmp(kCop0RegisterNames[r].text, operand, length) == 0)
            return r;
    return -1;
}

// instruction: a row's text from column 20 on (mnemonic and operands, no trailing blanks), rewritten
// into out (capacity at least strlen(instruction) + 8). A CACHE's first operand, 0x and four hex
// digits, becomes R and its decimal value.
inline void TableSpelling(const char* instruction, char* out, size_t capacity) {
    size_t n = 0;
    const auto put = [&](const char* text, size_t count) {
        for (size_t i = 0; i < count && n + 1 < capacity; ++i)
            out[n++] = text[i];
    };
    const char* operands = std::strchr(instruction, ' ');
    if (operands == nullptr) {
        put(instruction, std::strlen(instruction));
        out[n] = '\0';
        return;
    }
    while (*operands == ' ')
        ++operands;
    put(instruction, size_t(operands - instruction));
    const bool cache = std::strncmp(instruction, "CACHE ", 6) == 0;
    for (const char* p = operands; *p != '\0';) {
        const size_t length = std::strcspn(p, ",()");
        const int number = OtherRegisterNumber(p, length);
        char spelt[16];
        if (cache && p == operands && length == 6 && std::strncmp(p, "0x", 2) == 0) {
            unsigned value = 0;
            std::sscanf(p + 2, "%4x", &value);
            put(spelt, size_t(std::snprintf(spelt, sizeof spelt, "R%u", value)));
        } else if (number >= 0) {
            put(spelt, size_t(std::snprintf(spelt, sizeof spelt, "R%d", number)));
        } else {
            put(p, length);
        }
        p += length;
        if (*p != '\0') put(p++, 1);
    }
    out[n] = '\0';
}
