// The names of the byte orders and the recognition of a file's byte order by its first word.
#include "image/byte_order.h"

#include <cstring>

#include "image/image_guard.h"

// Maps byte orders to names and finds a file's order by matching its first four stored bytes
// against a table; the image is read only inside the guarded run, and the matching works on a
// local copy.
const char* ByteOrderName(ByteOrder order) {
    switch (order) {
    case ByteOrder::Z64: return "z64";
    case ByteOrder::V64: return "v64";
    case ByteOrder::N64: return "n64";
    case ByteOrder::Unknown: break;
    }
    return "unknown";
}

ByteOrder DetectByteOrder(const uint8_t* stored, size_t count) {
    // clang-format off
    static const struct { uint8_t bytes[4]; ByteOrder order; } kFirstWords[] = {
        { {0x80, 0x37, 0x12, 0x40}, ByteOrder::Z64 },
        { {0x37, 0x80, 0x40, 0x12}, ByteOrder::V64 },
        { {0x40, 0x12, 0x37, 0x80}, ByteOrder::N64 },
    };
    // clang-format on
    if (stored == nullptr || count < 4) return ByteOrder::Unknown;
    for (const auto& first : kFirstWords) {
        // Comparing byte by byte keeps the result independent of the host's own endianness.
        if (std::memcmp(stored, first.bytes, 4) == 0) return first.order;
    }
    return ByteOrder::Unknown;
}

StoredFirstWord ReadStoredFirstWord(Image* image) {
    StoredFirstWord first;
    RunImageOperation(image, [&first, image] {
        // Taken inside the guarded run because the guard may lower the size; a 3-byte image gives
        // count 3, hence Unknown below.
        first.count = image->size < 4 ? image->size : 4;
        std::memcpy(first.bytes, image->bytes, first.count);
    });
    first.order = DetectByteOrder(first.bytes, first.count);
    return first;
}
