// Test images stored in each of the three byte orders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/app_values.h"
#include "image/byte_order.h"

constexpr ByteOrder kAllByteOrders[] = {ByteOrder::V64, ByteOrder::Z64, ByteOrder::N64};

// The file bytes of an image whose logical bytes are given, stored in order as a conversion stores
// them: each logical byte L goes to L ^ rule within the whole groups; after N64's last whole word the
// pairs are stored as V64 stores them, and an odd last byte stays where it is. Bytes is a
// std::vector<uint8_t> or a std::string.
template <typename Bytes = std::vector<uint8_t>> Bytes StoredInOrder(const Bytes& logical, ByteOrder order) {
    const size_t rule = static_cast<size_t>(order);
    Bytes stored = logical;
    // A rule of 1 or 3 reverses each whole group of 2 or 4 bytes; 0 keeps them as they are.
    size_t i = 0;
    for (; i + rule < stored.size(); i += rule + 1)
        std::reverse(stored.begin() + long(i), stored.begin() + long(i + rule + 1));
    if (rule == 3)
        for (; i + 1 < stored.size(); i += 2)
            std::swap(stored[i], stored[i + 1]);
    return stored;
}
