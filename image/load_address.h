// The Program view's load address as a user gives it: typed into the window's dialog or given to the
// command line's --base, read by the same strict rule.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

// What a load address text names: a number, or the header's entry point less 0x1000.
enum class LoadAddressKind { Invalid, Address, Entry, None };

// Why a text names no load address.
enum class LoadAddressFault { None, Empty, NoDigit, NotADigit, TooManyDigits, NotAWordAddress };

struct LoadAddressText {
    LoadAddressKind kind = LoadAddressKind::Invalid;
    uint32_t address = 0;                             // for Address
    LoadAddressFault fault = LoadAddressFault::Empty; // for Invalid
    char character = 0; // for NotADigit: the first character that is no hexadecimal digit
};

// Every instruction lies at a multiple of 4, so a load address must too: otherwise no row's address
// and no jump's target would be one an instruction can have.
constexpr bool IsWordAddress(uint32_t address) {
    return (address & 3u) == 0;
}

// "entry" in any case of letters, or an optional 0x or 0X and 1 to 8 hexadecimal digits that make a
// multiple of 4, nothing else: no blank, sign or other character anywhere. An empty text is None
// when emptyIsNone, Invalid otherwise. An Invalid text says why in fault (and character).
LoadAddressText ReadLoadAddress(const char* text, bool emptyIsNone);

// Why `read` (Invalid) names no load address, in a few words without a capital or a full stop, such
// as "'G' is not a hex digit" or "not a multiple of 4", at most kLoadAddressRefusalLength characters
// (a character that is not printable ASCII, or a blank, is named rather than shown). Gives its length.
constexpr size_t kLoadAddressRefusalLength = 27;
int FormatLoadAddressRefusal(const LoadAddressText& read, char* buffer, size_t capacity);

// The boot code copies the program from image offset 0x1000 to the entry point.
constexpr uint32_t kProgramImageOffset = 0x1000;

// The address the boot code copies the program to, less the 0x1000 bytes of header and boot code
// before it: the load address at which the image's offsets are the program's own addresses. False
// when the image is too short to hold an entry point. The address may be no multiple of 4 (see
// IsWordAddress), when the header's entry point is none. Reads *image under the image guard, which
// may lower its size. Requires an image.
bool EntryLoadAddress(Image* image, uint32_t* address);
