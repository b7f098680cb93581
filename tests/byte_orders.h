// Test images stored in each of the three byte orders.
#pragma once

#include <cstdint>
#include <vector>

#include "image/byte_order.h"

constexpr ByteOrder kAllByteOrders[] = {ByteOrder::V64, ByteOrder::Z64, ByteOrder::N64};

// The file bytes of an image whose logical bytes are given, stored in order: each logical byte L
// goes to L ^ rule. The bytes of a last group cut short (an odd byte of V64, up to three of N64) have
// no logical place and stay where they are.
inline std::vector<uint8_t> StoredInOrder(const std::vector<uint8_t>& logical, ByteOrder order) {
    const size_t rule = static_cast<size_t>(order);
    const size_t whole = logical.size() & ~rule;
    std::vector<uint8_t> stored = logical;
    for (size_t L = 0; L < whole; ++L)
        stored[L ^ rule] = logical[L];
    return stored;
}
