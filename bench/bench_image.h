// A pseudo-random image held in memory and installed as the loaded one, for the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "image/byte_order.h"

inline std::vector<uint8_t> RandomImageBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

inline void InstallImage(const std::vector<uint8_t>& image, ByteOrder order) {
    ResetAppState();
    AppState.imageBase = image.data();
    AppState.imageSize = uint32_t(image.size());
    AppState.byteOrder = order;
}
