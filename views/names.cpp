// Reading symbol files into a name table, and looking names up in it.
#include "views/names.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common/named_reason.h"

namespace {

constexpr char kNotASymbolLine[] = "not a symbol line (name = 0xADDRESS; or ADDRESS T name)";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsIdentifier(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c == '$';
}

bool InIdentifier(char c) {
    return StartsIdentifier(c) || (c >= '0' && c <= '9');
}

// A name as nm prints it: any visible ASCII, as C++ and the assemblers' local labels use.
bool InPrintedName(char c) {
    return c > ' ' && c < 0x7F;
}

// One line being read: [p, end), the comment and the blanks around it already cut off.
struct Cursor {
    const char* p;
    const char* end;
};

void SkipBlanks(Cursor* c) {
    while (c->p < c->end && IsBlank(*c->p))
        ++c->p;
}

// Hex digits into *value: 1 to 8 of them, or 16 as a 64-bit nm prints a 32-bit address, its upper
// half zero or the sign of the lower. Gives the reason it is refused, or null.
const char* ReadHex(Cursor* c, uint32_t* value) {
    const char* start = c->p;
    uint64_t v = 0;
    while (c->p < c->end && HexValue(*c->p) >= 0) {
        if (c->p - start >= 16) return "address longer than 16 hex digits";
        v = (v << 4) | uint64_t(HexValue(*c->p));
        ++c->p;
    }
    const ptrdiff_t digits = c->p - start;
    if (digits == 0) return "no address";
    const uint64_t upper = v >> 32;
    if (digits > 8 && !(digits == 16 && (upper == 0 || (upper == 0xFFFFFFFFu && (v & 0x80000000u) != 0))))
        return "address wider than 32 bits";
    *value = uint32_t(v);
    return nullptr;
}

struct ReadLine {
    uint32_t address = 0;
    const char* name = nullptr;
    size_t length = 0;
};

// `name = 0xADDRESS;`
const char* ReadAssignment(Cursor c, ReadLine* line) {
    line->name = c.p;
    while (c.p < c.end && InIdentifier(*c.p))
        ++c.p;
    line->length = size_t(c.p - line->name);
    SkipBlanks(&c);
    if (c.p == c.end || *c.p != '=') return "expected '=' after the name";
    ++c.p;
    SkipBlanks(&c);
    if (c.end - c.p < 2 || c.p[0] != '0' || (c.p[1] != 'x' && c.p[1] != 'X'))
        return "expected 0x and the address";
    c.p += 2;
    if (const char* reason = ReadHex(&c, &line->address)) return reason;
    SkipBlanks(&c);
    if (c.p == c.end || *c.p != ';') return "expected ';' after the address";
    ++c.p;
    SkipBlanks(&c);
    return c.p == c.end ? nullptr : "text after ';'";
}

// `ADDRESS T name`
const char* ReadNmLine(Cursor c, ReadLine* line) {
    if (const char* reason = ReadHex(&c, &line->address)) return reason;
    if (c.p == c.end) return kNotASymbolLine;
    if (!IsBlank(*c.p)) return "expected a blank after the address";
    SkipBlanks(&c);
    if (c.p == c.end || !((*c.p >= 'A' && *c.p <= 'Z') || (*c.p >= 'a' && *c.p <= 'z')))
        return "expected the symbol's type letter";
    ++c.p;
    if (c.p == c.end || !IsBlank(*c.p)) return "expected a blank after the type letter";
    SkipBlanks(&c);
    line->name = c.p;
    while (c.p < c.end && InPrintedName(*c.p))
        ++c.p;
    line->length = size_t(c.p - line->name);
    if (line->length == 0) return "no name";
    SkipBlanks(&c);
    return c.p == c.end ? nullptr : "text after the name";
}

// Gives null with *line empty for a blank or comment line, null with the name for a symbol line,
// or the reason the line is refused.
const char* ReadSymbolLine(const char* p, const char* end, ReadLine* line) {
    *line = ReadLine{};
    if (end > p && end[-1] == '\r') --end;
    for (const char* q = p; q < end; ++q) {
        if (*q == '\0') return "a zero byte: not a text file";
        if (q + 1 < end && q[0] == '/' && q[1] == '/') {
            end = q;
            break;
        }
    }
    Cursor c{p, end};
    SkipBlanks(&c);
    while (c.end > c.p && IsBlank(c.end[-1]))
        --c.end;
    if (c.p == c.end || *c.p == '#') return nullptr;
    // A name may begin with a hex letter (`abc = 0x...;` against `abc T name`): what follows the
    // first word tells the forms apart.
    const char* reason = kNotASymbolLine;
    Cursor word = c;
    bool allHex = true;
    for (; word.p < word.end && InIdentifier(*word.p); ++word.p)
        allHex = allHex && HexValue(*word.p) >= 0;
    SkipBlanks(&word);
    if (StartsIdentifier(*c.p) && word.p < word.end && *word.p == '=') {
        reason = ReadAssignment(c, line);
    } else if (allHex && HexValue(*c.p) >= 0) {
        reason = ReadNmLine(c, line);
    } else if (StartsIdentifier(*c.p)) {
        reason = ReadAssignment(c, line);
    }
    if (reason == nullptr && line->length > kMaxNameLength) reason = "name longer than 200 characters";
    return reason;
}

void LineError(const char* path, size_t number, const char* reason, char* error, size_t capacity) {
    char tail[160];
    const int tailLength = snprintf(tail, sizeof tail, ":%zu: %s", number, reason);
    // The path gives way to the line and the reason.
    const size_t room = capacity > size_t(tailLength) ? capacity - size_t(tailLength) - 1 : 0;
    snprintf(error, capacity, "%.*s%s", int(std::min(strlen(path), room)), path, tail);
}

} // namespace

bool ParseNameTable(const char* path, const char* bytes, size_t size, NameTable* table, char* error,
                    size_t capacity) {
    if (size > kMaxSymbolFileBytes) {
        FormatNamedReason(error, capacity, "", path, strlen(path), "larger than 32 MiB: not a symbol file");
        return false;
    }
    NameTable read;
    const char* p = bytes;
    const char* const end = bytes + size;
    size_t number = 0;
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
        if (lineEnd == nullptr) lineEnd = end;
        ++number;
        ReadLine line;
        if (const char* reason = ReadSymbolLine(p, lineEnd, &line)) {
            LineError(path, number, reason, error, capacity);
            return false;
        }
        if (line.length > 0) {
            read.entries.push_back({line.address, uint32_t(read.text.size()), uint32_t(line.length)});
            read.text.append(line.name, line.length);
        }
        p = lineEnd < end ? lineEnd + 1 : end;
    }
    // Stable, so that of two names for one address the file's first comes first and is kept.
    std::stable_sort(read.entries.begin(), read.entries.end(),
                     [](const NameEntry& a, const NameEntry& b) { return a.address < b.address; });
    read.entries.erase(
        std::unique(read.entries.begin(), read.entries.end(),
                    [](const NameEntry& a, const NameEntry& b) { return a.address == b.address; }),
        read.entries.end());
    read.entries.shrink_to_fit();
    *table = std::move(read);
    return true;
}

bool ReadNameTable(const char* path, NameTable* table, char* error, size_t capacity) {
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        FormatNamedReason(error, capacity, "", path, strlen(path), strerror(errno));
        return false;
    }
    // Read in pieces up to one byte past the limit, which tells a file of the limit from a larger
    // one without trusting a size the file reports (a pipe has none).
    std::string bytes;
    char piece[65536];
    size_t got = 0;
    while (bytes.size() <= kMaxSymbolFileBytes && (got = fread(piece, 1, sizeof piece, file)) > 0)
        bytes.append(piece, got);
    const int readError = ferror(file) ? errno : 0;
    fclose(file);
    if (readError != 0) {
        FormatNamedReason(error, capacity, "", path, strlen(path), strerror(readError));
        return false;
    }
    return ParseNameTable(path, bytes.data(), bytes.size(), table, error, capacity);
}

const char* FindName(const NameTable& table, uint32_t address, size_t* length) {
    const auto at = std::lower_bound(table.entries.begin(), table.entries.end(), address,
                                     [](const NameEntry& e, uint32_t a) { return e.address < a; });
    if (at == table.entries.end() || at->address != address) return nullptr;
    *length = at->length;
    return table.text.data() + at->first;
}

bool FindNamedAddress(const NameTable& table, const char* name, uint32_t* address) {
    const size_t length = strlen(name);
    for (const NameEntry& entry : table.entries) {
        if (entry.length == length && table.text.compare(entry.first, length, name) == 0) {
            *address = entry.address;
            return true;
        }
    }
    return false;
}
