// The image as everything below the window reads it: where its bytes are, how many there are, and
// the order they are stored in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

// How a file stores the cartridge's bytes. The value of each is its read rule: the logical byte L
// (cartridge order) is stored at file offset L ^ value. V64, the Doctor V64 copier's order, keeps
// every half-word with its bytes exchanged; Z64 is the cartridge's own big-endian order as stored;
// N64 keeps every 32-bit word with its four bytes reversed.
enum class ByteOrder : uint32_t { Z64 = 0, V64 = 1, N64 = 3, Unknown = 0xFFFFFFFFu };

// A value: readers take it by const reference, and a thread that reads beside others takes a copy.
// Its bytes are a file's mapped pages or bytes in memory; only the guard's recovery from a file cut
// short lowers size, on the copy it was handed.
struct Image {
    const uint8_t* bytes = nullptr; // null: no image
    uint32_t size = 0;              // the stored bytes held
    ByteOrder order = ByteOrder::V64;
    FileHandle file = kNoFile; // the file the bytes are mapped from; kNoFile for bytes in memory
    size_t mapped = 0;         // the bytes of the mapping, whole pages from bytes on; 0 in memory
};
