// Reading a load address strictly, and the load address the header's entry point gives.
#include "image/load_address.h"

#include <cstring>

#include "image/byte_order.h"
#include "image/image_guard.h"
#include "platform/digits.h"

namespace {

constexpr uint32_t kEntryPointOffset = 0x08;
// The boot code copies the program from image offset 0x1000 to the entry point.
constexpr uint32_t kProgramOffset = 0x1000;

} // namespace

// A load address moves every address shown, so a typing slip is refused instead of read as far as it
// goes, unlike the offset dialog's loose reading.
LoadAddressText ReadLoadAddress(const char* text, bool emptyIsNone) {
    LoadAddressText result;
    if (text == nullptr || text[0] == '\0') {
        if (emptyIsNone) result.kind = LoadAddressKind::None;
        return result;
    }
    if (strcmp(text, "entry") == 0) {
        result.kind = LoadAddressKind::Entry;
        return result;
    }
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    const size_t n = strlen(text);
    if (n == 0 || n > 8) return result;
    uint32_t address = 0;
    for (size_t i = 0; i < n; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0) return result;
        address = address << 4 | uint32_t(digit);
    }
    result.kind = LoadAddressKind::Address;
    result.address = address;
    return result;
}

bool EntryLoadAddress(Image* image, uint32_t* address) {
    bool present = false;
    uint32_t entry = 0;
    RunImageOperation(image, [&present, &entry, image] {
        present = HasInstructionWord(*image, kEntryPointOffset);
        if (present) entry = InstructionWord(*image, kEntryPointOffset);
    });
    if (present) *address = entry - kProgramOffset;
    return present;
}
