// The Program view's load address as a user gives it: typed into the window's dialog or given to the
// command line's --base, read by the same strict rule.
#pragma once

#include <cstdint>

#include "image/image.h"

// What a load address text names: a number, or the header's entry point less 0x1000.
enum class LoadAddressKind { Invalid, Address, Entry, None };

struct LoadAddressText {
    LoadAddressKind kind = LoadAddressKind::Invalid;
    uint32_t address = 0; // for Address
};

// "entry", or an optional 0x or 0X and 1 to 8 hexadecimal digits, nothing else: no blank, sign or
// other character anywhere. An empty text is None when emptyIsNone, Invalid otherwise.
LoadAddressText ReadLoadAddress(const char* text, bool emptyIsNone);

// The address the boot code copies the program to, less the 0x1000 bytes of header and boot code
// before it: the load address at which the image's offsets are the program's own addresses. False
// when the image is too short to hold an entry point. Reads *image under the image guard, which may
// lower its size. Requires an image.
bool EntryLoadAddress(Image* image, uint32_t* address);
