// Fitting a message that names a file or an argument to its buffer, the name shortened first.
#include "platform/common/named_reason.h"

#include <cstdint>
#include <cstring>

#include "platform/text_buffer.h"

namespace {

constexpr char kElision[] = "...";
constexpr size_t kElisionLength = sizeof kElision - 1;

// A byte that continues a UTF-8 sequence: a cut before it would leave half a character.
bool Continues(char c) {
    return (uint8_t(c) & 0xC0) == 0x80;
}

} // namespace

size_t FormatNamedReason(char* buffer, size_t capacity, const char* lead, const char* name, size_t nameLength,
                         const char* reason) {
    if (capacity == 0) return 0;
    FixedText text{buffer, capacity};
    const size_t leadLength = strlen(lead);
    const size_t reasonLength = strlen(reason);
    const size_t fixed = leadLength + 2 + reasonLength;
    const size_t room = capacity - 1 > fixed ? capacity - 1 - fixed : 0;
    text.out.Append(lead, leadLength);
    if (nameLength <= room) {
        text.out.Append(name, nameLength);
    } else {
        // The start says where the name is, the end which file it is: the middle matters least.
        const size_t kept = room > kElisionLength ? room - kElisionLength : 0;
        size_t head = (kept + 1) / 2;
        size_t tail = kept - head;
        while (head > 0 && Continues(name[head]))
            --head;
        while (tail > 0 && Continues(name[nameLength - tail]))
            --tail;
        text.out.Append(name, head);
        text.out.Append(kElision, kElisionLength);
        text.out.Append(name + nameLength - tail, tail);
    }
    text.out.Append(": ", 2);
    text.out.Append(reason, reasonLength);
    return text.Terminated();
}
