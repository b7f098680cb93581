// printf-style formatting into fixed buffers, as the system's texts use it.
//
// Every integer argument is a 32-bit value ("l" changes nothing: a long is 32 bits on the
// platform the formats were written for). Written by hand because the page texts are formatted
// millions of times in a whole-image dump and the C library's general formatter is the cost.
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "platform/digits.h"
#include "platform/platform.h"
#include "platform/text_buffer.h"

namespace {

// The decimal digits of value, ending at end; zero has none. Gives their count.
int DecimalDigits(uint32_t value, char* end) {
    char* p = end;
    for (; value >= 100; value /= 100) {
        p -= 2;
        std::memcpy(p, kTwoDigits + 2 * (value % 100), 2);
    }
    if (value >= 10) {
        p -= 2;
        std::memcpy(p, kTwoDigits + 2 * value, 2);
    } else if (value != 0) {
        *--p = char('0' + value);
    }
    return int(end - p);
}

// A number of count digits: at least precision digits (1 when none is given; zero then has
// none, as in C), preceded by its sign, right-aligned in width columns.
void PutNumber(TextBuffer& out, const char* digits, int count, int precision, int width, bool negative) {
    if (precision < 0) precision = 1;
    const int zeros = precision > count ? precision - count : 0;
    const int total = count + zeros + (negative ? 1 : 0);
    if (width > total) out.Repeat(' ', size_t(width - total));
    if (negative) out.Put('-');
    if (zeros > 0) out.Repeat('0', size_t(zeros));
    out.Append(digits, size_t(count));
}

void PutHex(TextBuffer& out, uint32_t value, bool upper, int precision, int width) {
    char text[8];
    EightHexDigits(value, upper, text);
    const int count = value == 0 ? 0 : 8 - std::countl_zero(value) / 4;
    // Up to eight digits, the leading zeros a precision asks for are already in the text.
    const int least = precision < 0 ? 1 : precision;
    const int shown = count >= least ? count : least <= 8 ? least : count;
    PutNumber(out, text + 8 - shown, shown, precision, width, false);
}

// One conversion of the general form, its '%' already read: flags are not used by the texts,
// a width and a precision are. Gives the format's place after it.
const char* PutConversion(TextBuffer& out, const char* f, va_list& args) {
    int width = 0;
    while (*f >= '0' && *f <= '9')
        width = width * 10 + (*f++ - '0');
    int precision = -1;
    if (*f == '.') {
        precision = 0;
        ++f;
        while (*f >= '0' && *f <= '9')
            precision = precision * 10 + (*f++ - '0');
    }
    while (*f == 'l' || *f == 'h')
        ++f;
    char digits[16];
    char* const end = digits + sizeof digits;
    switch (*f) {
    case 'c': out.Put(static_cast<char>(va_arg(args, int))); break;
    case 's': {
        const char* s = va_arg(args, const char*);
        if (s == nullptr) break;
        // A precision bounds the read as well: the text need not end within it.
        out.Append(s, precision >= 0 ? strnlen(s, size_t(precision)) : std::strlen(s));
        break;
    }
    case 'd': {
        const int32_t v = va_arg(args, int32_t);
        const uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        const int count = DecimalDigits(magnitude, end);
        PutNumber(out, end - count, count, precision, width, v < 0);
        break;
    }
    case 'u': {
        const int count = DecimalDigits(va_arg(args, uint32_t), end);
        PutNumber(out, end - count, count, precision, width, false);
        break;
    }
    case 'X': PutHex(out, va_arg(args, uint32_t), true, precision, width); break;
    case 'x': PutHex(out, va_arg(args, uint32_t), false, precision, width); break;
    case '%': out.Put('%'); break;
    case '\0': return f;
    default:
        out.Put('%');
        out.Put(*f);
        break;
    }
    return f + 1;
}

// The characters that end a run of literal text: the terminating zero and '%'.
// clang-format off
constexpr struct LiteralEnds {
    bool at[256];
    constexpr LiteralEnds() : at() { at[0] = true; at[uint8_t('%')] = true; }
} kLiteralEnds;
// clang-format on

// The room every fast conversion below fits in: eight hexadecimal digits, or the two characters
// stored for a decimal below 100.
constexpr ptrdiff_t kFastRoom = 8;

} // namespace

int wsprintfA(char* buffer, size_t capacity, const char* format, ...) {
    if (capacity == 0) return 0;
    va_list args;
    va_start(args, format);
    char* out = buffer;
    // The place of the terminating zero: a character stored there is taken back by the next one
    // or by the zero itself, which lets the copy of literal text go without a branch on the room.
    char* const last = buffer + capacity - 1;
    const char* f = format;
    for (;;) {
        char c;
        while (!kLiteralEnds.at[uint8_t(c = *f)]) {
            *out = c;
            out += out < last;
            ++f;
        }
        if (c == '\0') break;
        ++f;
        // The conversions the page texts are made of, "%d" of a register and "%.8X", "%.8lX" or
        // "%.4X" of a word or an immediate, are read without the general parse below.
        if (last - out >= kFastRoom) {
            if (f[0] == 'd') {
                const uint32_t v = va_arg(args, uint32_t);
                if (v < 100) {
                    // One digit, or two: the second is stored either way and kept only when due.
                    const char* digits = kTwoDigits + 2 * v;
                    const bool two = v >= 10;
                    out[0] = digits[!two];
                    out[1] = digits[1];
                    out += 1 + two;
                    ++f;
                    continue;
                }
                char digits[16];
                const uint32_t magnitude = int32_t(v) < 0 ? 0u - v : v;
                const int count = DecimalDigits(magnitude, digits + sizeof digits);
                TextBuffer o{out, size_t(last - out)};
                PutNumber(o, digits + sizeof digits - count, count, -1, 0, int32_t(v) < 0);
                out = o.next;
                ++f;
                continue;
            }
            if (f[0] == '.' && (f[1] == '8' || f[1] == '4')) {
                const int skip = f[2] == 'X' ? 3 : f[2] == 'l' && f[3] == 'X' ? 4 : 0;
                if (skip != 0) {
                    const uint32_t v = va_arg(args, uint32_t);
                    char text[8];
                    EightHexDigits(v, true, text);
                    if (f[1] == '8') {
                        std::memcpy(out, text, 8);
                        out += 8;
                    } else if (v <= 0xFFFF) {
                        std::memcpy(out, text + 4, 4);
                        out += 4;
                    } else {
                        TextBuffer o{out, size_t(last - out)};
                        PutHex(o, v, true, 4, 0);
                        out = o.next;
                    }
                    f += skip;
                    continue;
                }
            }
        }
        TextBuffer o{out, size_t(last - out)};
        f = PutConversion(o, f, args);
        out = o.next;
    }
    va_end(args);
    *out = '\0';
    return static_cast<int>(out - buffer);
}
