// The references to an address: the rows whose jump, call or branch target it is, and the rows that
// complete it from a LUI's upper half.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "views/row_meaning.h"

// "jump", "call", "branch" or "pair".
const char* ReferenceKindName(ReferenceKind kind);

struct Reference {
    uint32_t offset; // the referring row's image offset
    uint32_t target; // the address referred to
    uint32_t hi;     // for a pair, the LUI row's image offset
    ReferenceKind kind;
};

// The references to target of the rows at offsets start, start + 4, ... (start a multiple of 4),
// in image order, at most capacity of them into out; a row refers at most once. The rows are the
// Program view's at loadAddress, every whole word of the image. Gives their count; *next is the
// offset to call again from when the batch is full (the row after the last one given). Reads only
// the image: a guarded step may run it again from the same start.
size_t FindReferences(const Image& image, uint32_t loadAddress, uint32_t target, uint32_t start,
                      Reference* out, size_t capacity, uint32_t* next);
