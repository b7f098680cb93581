// The one fixed text buffer of the system's formatting: each piece appended is cut at the room left,
// so a text too long for its buffer ends early and never runs past it.
#pragma once

#include <cstddef>
#include <cstring>

// Copies of up to 16 bytes as two fixed-size, possibly overlapping moves: the pieces of a page text
// are short, and a call into the library's general copy costs more than the copy.
inline void CopyShort(char* to, const char* from, size_t n) {
    if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        *to = *from;
    }
}

struct TextBuffer {
    char* next;
    size_t room; // the characters that still fit, the place of the terminating zero not counted

    void Append(const char* text, size_t count) {
        const size_t n = count < room ? count : room;
        if (n <= 16)
            CopyShort(next, text, n);
        else
            std::memcpy(next, text, n);
        next += n;
        room -= n;
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    void Repeat(char c, size_t count) {
        const size_t n = count < room ? count : room;
        std::memset(next, c, n);
        next += n;
        room -= n;
    }
    void Put(char c) {
        if (room == 0) return;
        *next++ = c;
        --room;
    }
};

// A buffer of capacity characters, the terminating zero's place kept: Terminated writes that zero
// and gives the text's length.
struct FixedText {
    char* start;
    size_t capacity;
    TextBuffer out{start, capacity > 0 ? capacity - 1 : 0};

    size_t Length() const { return size_t(out.next - start); }
    size_t Terminated() {
        if (capacity > 0) *out.next = '\0';
        return Length();
    }
};
