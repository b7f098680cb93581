// The names a symbol file gives addresses, read once and then only looked up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A symbol file is read whole: a larger one is refused rather than read in part.
constexpr size_t kMaxSymbolFileBytes = size_t(32) << 20;
// A name longer than this is no symbol a linker wrote; a line holding one is refused.
constexpr size_t kMaxNameLength = 200;
// The room a message about a symbol file needs: its path, the line and the longest reason.
constexpr size_t kNameErrorCapacity = 4096 + 160;

struct NameEntry {
    uint32_t address;
    uint32_t first; // the name's place in NameTable::text
    uint32_t length;
};

// Sorted by address, one name an address (the first the file gives it). Immutable once read, so
// that the painter threads can share it.
struct NameTable {
    std::vector<NameEntry> entries;
    std::string text;
};

// Reads the text of a symbol file, size bytes of it, into table: lines `name = 0x80001234;` (a `//`
// comment after them, whatever fields it holds, is ignored) and `80001234 T name` as nm prints them
// (any type letter), blank lines and comments (`//` or `#`) between them. Any other line refuses the
// whole file: false with "FILE:LINE: reason" in error (capacity bytes), path being FILE, and table
// left as it was.
bool ParseNameTable(const char* path, const char* bytes, size_t size, NameTable* table, char* error,
                    size_t capacity);
// Reads the file at path as ParseNameTable does; a file it cannot read gives "FILE: reason".
bool ReadNameTable(const char* path, NameTable* table, char* error, size_t capacity);

// The name of address in table, its length in *length; null when it has none.
const char* FindName(const NameTable& table, uint32_t address, size_t* length);

// The address the table gives name (the lowest, when the file gave the name to several); false
// when it has no such name. Names are case-sensitive.
bool FindNamedAddress(const NameTable& table, const char* name, uint32_t* address);
