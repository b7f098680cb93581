// printf-style formatting into fixed buffers, as the system's texts use it.
//
// Every integer argument is a 32-bit value ("l" changes nothing: a long is 32 bits on the
// platform the formats were written for). Written by hand because the page texts are formatted
// millions of times in a whole-image dump and the C library's general formatter is the cost.
#include <cstdarg>
#include <cstdint>

#include "platform/platform.h"

namespace {

struct Out {
    char* buffer;
    size_t capacity;  // including the terminating zero
    size_t length = 0;
    void Put(char c) {
        if (length + 1 < capacity) buffer[length] = c;
        ++length;
    }
};

void PutUnsigned(Out& out, uint32_t value, unsigned base, bool upper, int precision, int width,
                 bool negative) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[16];
    int n = 0;
    while (value != 0) {
        text[n++] = digits[value % base];
        value /= base;
    }
    if (precision < 0) precision = 1;
    int zeros = precision > n ? precision - n : 0;
    int total = n + zeros + (negative ? 1 : 0);
    for (int i = total; i < width; ++i) out.Put(' ');
    if (negative) out.Put('-');
    for (int i = 0; i < zeros; ++i) out.Put('0');
    while (n > 0) out.Put(text[--n]);
}

}  // namespace

int wsprintfA(char* buffer, size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Out out{buffer, capacity};
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') {
            out.Put(*f);
            continue;
        }
        ++f;
        int width = 0;
        while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
        int precision = -1;
        if (*f == '.') {
            precision = 0;
            ++f;
            while (*f >= '0' && *f <= '9') precision = precision * 10 + (*f++ - '0');
        }
        while (*f == 'l' || *f == 'h') ++f;
        switch (*f) {
        case 'c': out.Put(static_cast<char>(va_arg(args, int))); break;
        case 's': {
            const char* s = va_arg(args, const char*);
            for (; s != nullptr && *s != '\0' && (precision < 0 || precision-- > 0); ++s) out.Put(*s);
            break;
        }
        case 'd': {
            int32_t v = va_arg(args, int32_t);
            uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
            PutUnsigned(out, magnitude, 10, false, precision, width, v < 0);
            break;
        }
        case 'u': PutUnsigned(out, va_arg(args, uint32_t), 10, false, precision, width, false); break;
        case 'X': PutUnsigned(out, va_arg(args, uint32_t), 16, true, precision, width, false); break;
        case 'x': PutUnsigned(out, va_arg(args, uint32_t), 16, false, precision, width, false); break;
        case '%': out.Put('%'); break;
        case '\0': --f; break;
        default: out.Put('%'); out.Put(*f); break;
        }
    }
    va_end(args);
    if (capacity > 0) buffer[out.length < capacity ? out.length : capacity - 1] = '\0';
    return static_cast<int>(out.length < capacity ? out.length : (capacity > 0 ? capacity - 1 : 0));
}
