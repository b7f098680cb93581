// Reading a load address strictly, and the load address the header's entry point gives.
#include "image/load_address.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "image/byte_order.h"
#include "image/image_guard.h"
#include "platform/digits.h"

namespace {

constexpr uint32_t kEntryPointOffset = 0x08;
constexpr size_t kMostDigits = 8;

LoadAddressText Refused(LoadAddressFault fault, char character = 0) {
    LoadAddressText result;
    result.fault = fault;
    result.character = character;
    return result;
}

} // namespace

// A load address moves every address shown, so a typing slip is refused instead of read as far as it
// goes, unlike the offset dialog's loose reading.
LoadAddressText ReadLoadAddress(const char* text, bool emptyIsNone) {
    LoadAddressText result;
    if (text == nullptr || text[0] == '\0') {
        if (emptyIsNone) result.kind = LoadAddressKind::None;
        return result;
    }
    if (strcasecmp(text, "entry") == 0) {
        result.kind = LoadAddressKind::Entry;
        return result;
    }
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    if (text[0] == '\0') return Refused(LoadAddressFault::NoDigit);
    // Every character is looked at before the count, so that the reason names the slip made.
    uint32_t address = 0;
    size_t n = 0;
    for (; text[n] != '\0'; ++n) {
        const int digit = HexDigitValue(text[n]);
        if (digit < 0) return Refused(LoadAddressFault::NotADigit, text[n]);
        address = address << 4 | uint32_t(digit);
    }
    if (n > kMostDigits) return Refused(LoadAddressFault::TooManyDigits);
    if (!IsWordAddress(address)) return Refused(LoadAddressFault::NotAWordAddress);
    result.kind = LoadAddressKind::Address;
    result.address = address;
    return result;
}

int FormatLoadAddressRefusal(const LoadAddressText& read, char* buffer, size_t capacity) {
    const uint8_t c = uint8_t(read.character);
    const char* reason = "";
    switch (read.fault) {
    case LoadAddressFault::None: break;
    case LoadAddressFault::Empty: reason = "no address given"; break;
    case LoadAddressFault::NoDigit: reason = "no hex digit after 0x"; break;
    case LoadAddressFault::NotADigit:
        // A blank or a control byte would not show between quotes.
        if (c == ' ') return snprintf(buffer, capacity, "a blank is not a hex digit");
        if (c > 0x20 && c <= 0x7E) return snprintf(buffer, capacity, "'%c' is not a hex digit", c);
        return snprintf(buffer, capacity, "\\x%02X is not a hex digit", unsigned(c));
    case LoadAddressFault::TooManyDigits: reason = "more than 8 hex digits"; break;
    case LoadAddressFault::NotAWordAddress: reason = "not a multiple of 4"; break;
    }
    return snprintf(buffer, capacity, "%s", reason);
}

bool EntryLoadAddress(Image* image, uint32_t* address) {
    bool present = false;
    uint32_t entry = 0;
    RunImageOperation(image, [&present, &entry, image] {
        present = HasInstructionWord(*image, kEntryPointOffset);
        if (present) entry = InstructionWord(*image, kEntryPointOffset);
    });
    if (present) *address = entry - kProgramImageOffset;
    return present;
}
