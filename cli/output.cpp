// Buffered standard output of the dump.
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a whole-image dump makes few write calls, and a quarter of the pipe below, so
// that a reader of the pipe can take one part while the next is written.
char buffer[1 << 18];
size_t used = 0;
int writeError = 0;   // the errno of the first failed write
int framedFd = -1;    // the pipe both streams go to in frames, or -1
bool widened = false; // the pipe written to was widened, or tried

// A pipe holds 64 KiB unless widened, and a whole-image dump then waits for its reader at every
// 64 KiB. Where the pipe cannot be widened the dump is as right, only slower.
void WidenAPipe() {
#ifdef F_SETPIPE_SZ
    const int fd = framedFd >= 0 ? framedFd : fileno(stdout);
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#endif
}

// All of bytes on the framed pipe; false after a write that failed.
bool WriteAll(const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(framedFd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

bool WriteFrame(char stream, const char* bytes, size_t count) {
    char header[kFrameHeader] = {stream};
    const uint32_t length = uint32_t(count);
    for (int i = 0; i < 4; ++i)
        header[1 + i] = char(length >> (8 * i));
    return WriteAll(header, sizeof header) && WriteAll(bytes, count);
}

// After the first failed write nothing more is written: what follows would be lost as well, or land
// after a gap.
void WriteOut(const char* bytes, size_t count) {
    if (count == 0 || writeError != 0) return;
    if (framedFd >= 0) {
        if (!WriteFrame(kOutputFrame, bytes, count)) writeError = errno != 0 ? errno : EIO;
        return;
    }
    if (fwrite(bytes, 1, count, stdout) != count) writeError = errno != 0 ? errno : EIO;
}

void Drain() {
    if (!widened) {
        WidenAPipe();
        widened = true;
    }
    WriteOut(buffer, used);
    used = 0;
}

// Room for one more line of the grid, so a line is never split between two writes needlessly.
void Reserve(size_t count) {
    if (sizeof buffer - used < count) Drain();
}

} // namespace

void PutBytes(const char* bytes, size_t count) {
    while (count > 0) {
        Reserve(1);
        size_t n = sizeof buffer - used < count ? sizeof buffer - used : count;
        memcpy(buffer + used, bytes, n);
        used += n;
        bytes += n;
        count -= n;
    }
}

void PutBlock(const char* bytes, size_t count) {
    Drain();
    WriteOut(bytes, count);
}

void PutText(const char* text) {
    PutBytes(text, strlen(text));
}

void PutCountLine(const char* prefix, uint64_t count) {
    char line[32];
    const int n = snprintf(line, sizeof line, "%llu\n", static_cast<unsigned long long>(count));
    PutLines(prefix, line, size_t(n));
}

void PutLines(const char* prefix, const char* text, size_t count) {
    if (prefix == nullptr) {
        PutBytes(text, count);
        if (count > 0 && text[count - 1] != '\n') PutBytes("\n", 1);
        return;
    }
    const size_t prefixLength = strlen(prefix);
    while (count > 0) {
        const char* feed = static_cast<const char*>(memchr(text, '\n', count));
        const size_t line = feed != nullptr ? size_t(feed - text) : count;
        PutBytes(prefix, prefixLength);
        PutBytes(text, line);
        PutBytes("\n", 1);
        const size_t taken = feed != nullptr ? line + 1 : line;
        text += taken;
        count -= taken;
    }
}

void PutOffsetLine(const char* prefix, uint32_t value) {
    if (prefix != nullptr) PutText(prefix);
    Reserve(9);
    char* const out = buffer + used;
    for (int i = 7; i >= 0; --i) {
        out[i] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    }
    out[8] = '\n';
    used += 9;
}

void PutFiltered(const char* bytes, size_t count, bool raw) {
    for (size_t i = 0; i < count; ++i) {
        Reserve(1);
        const char c = Printed(uint8_t(bytes[i]), raw);
        buffer[used++] = c;
    }
}

void FilterInPlace(char* bytes, size_t count) {
#if defined(__SSE2__)
    // Shifted by 0x60, the printable 0x20 to 0x7E become the signed bytes below -33 and nothing else
    // does.
    const __m128i shift = _mm_set1_epi8(0x60);
    const __m128i bound = _mm_set1_epi8(-33);
    const __m128i dot = _mm_set1_epi8('.');
    for (size_t i = 0; i < count; i += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(bytes + i);
        const __m128i c = _mm_loadu_si128(at);
        const __m128i printable = _mm_cmplt_epi8(_mm_add_epi8(c, shift), bound);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(printable, c), _mm_andnot_si128(printable, dot)));
    }
#else
    for (size_t i = 0; i < count; ++i)
        bytes[i] = Printed(uint8_t(bytes[i]), false);
#endif
}

char* OutputRoom(size_t count) {
    static_assert(kOutputRoom <= sizeof buffer);
    Reserve(count < kOutputRoom ? count : kOutputRoom);
    return buffer + used;
}

void Commit(size_t count) {
    used += count < sizeof buffer - used ? count : sizeof buffer - used;
}

void PutGridLine(const CharGrid& grid, int line, int lastColumn, bool raw) {
    const int columns = lastColumn < kGridColumns - 1 ? lastColumn : kGridColumns - 1;
    Reserve(kGridColumns + 1);
    // The characters are copied out of the cells and filtered where they are, in whole blocks of 16
    // so that the loop has no tail: the reserved room holds the few bytes past the line, and the
    // next line overwrites them. The whole-image dump copies every row through here.
    char* const out = buffer + used;
    const int length = columns > 0 ? CopyGridCharacters(grid.cells[line] + 1, columns, out) : 0;
    if (!raw)
        for (int i = 0; i < ((length + 15) & ~15); ++i)
            out[i] = Printed(uint8_t(out[i]), false);
    out[length] = '\n';
    used += size_t(length) + 1;
}

int FlushOutput() {
    Drain();
    if (framedFd < 0 && writeError == 0 && fflush(stdout) != 0) writeError = errno != 0 ? errno : EIO;
    return writeError;
}

void PutErrorLine(const char* line, size_t count) {
    if (framedFd >= 0) {
        WriteFrame(kErrorFrame, line, count);
        return;
    }
    fwrite(line, 1, count, stderr);
}

void FrameOutputOn(int fd) {
    used = 0;
    framedFd = fd;
    widened = false;
}

bool PutFileEnd(int exitCode) {
    FlushOutput();
    char code[4];
    for (int i = 0; i < 4; ++i)
        code[i] = char(uint32_t(exitCode) >> (8 * i));
    return writeError == 0 && WriteFrame(kEndFrame, code, sizeof code);
}

bool OutputFailed() {
    return writeError != 0;
}

namespace {

// The length of the well-formed UTF-8 sequence at text (no overlong form, no surrogate, at most
// U+10FFFF) and its code point; 0 when the byte there starts none.
size_t Utf8Sequence(const uint8_t* text, uint32_t* codePoint) {
    const uint8_t lead = text[0];
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4) return 0;
    uint32_t c = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        c = c << 6 | (text[i] & 0x3F);
    }
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *codePoint = c;
    return length;
}

// \uXXXX of a UTF-16 unit, upper-case as the header's own JSON writes its escapes.
void PutEscape(uint32_t unit) {
    char escape[6] = {'\\', 'u'};
    for (int i = 0; i < 4; ++i)
        escape[2 + i] = "0123456789ABCDEF"[(unit >> (12 - 4 * i)) & 15];
    PutBytes(escape, 6);
}

} // namespace

void PutJsonString(const char* text) {
    PutBytes("\"", 1);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    while (*p != 0) {
        uint32_t c = 0;
        size_t length = 0;
        if (*p == '"' || *p == '\\') {
            const char escaped[2] = {'\\', char(*p)};
            PutBytes(escaped, 2);
        } else if (*p >= 0x20 && *p < 0x7F) {
            PutBytes(reinterpret_cast<const char*>(p), 1);
        } else if ((length = Utf8Sequence(p, &c)) == 0) {
            PutEscape(*p);
        } else if (c < 0x10000) {
            PutEscape(c);
        } else {
            PutEscape(0xD800 + ((c - 0x10000) >> 10));
            PutEscape(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        p += length > 0 ? length : 1;
    }
    PutBytes("\"", 1);
}
