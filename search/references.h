// The references to an address: the rows whose jump, call or branch target it is, and the rows that
// complete it from a LUI's upper half.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

enum class ReferenceKind : uint8_t { Jump, Call, Branch, Pair };

// "jump", "call", "branch" or "pair".
const char* ReferenceKindName(ReferenceKind kind);

struct Reference {
    uint32_t offset; // the referring row's image offset
    uint32_t target; // the address referred to
    uint32_t hi;     // for a pair, the LUI row's image offset
    ReferenceKind kind;
};

// What a word means to the reference rule, from the pattern table's columns of the rows it matches.
struct WordMeaning {
    bool hasTarget = false;
    ReferenceKind targetKind = ReferenceKind::Jump;
    uint32_t target = 0;
    bool delaySlot = false; // the next row is its delay slot
    uint32_t written = 0;   // the general registers it writes, one bit each
    bool highHalf = false;  // LUI: opens a window for register upper over half
    uint32_t upper = 0;     // LUI's register
    uint32_t half = 0;      // LUI's immediate
    bool lowHalf = false;   // takes register base with the immediate low
    bool lowOred = false;   // ORs low in instead of adding it sign-extended
    uint32_t base = 0;
    uint32_t low = 0;
};

// The meaning of f at address (its offset plus the load address).
WordMeaning MeaningOfWord(uint32_t address, uint32_t f);

// The rows a window of a LUI may reach past it.
constexpr uint32_t kPairWindowRows = 32;

// The references to target of the rows at offsets start, start + 4, ... (start a multiple of 4),
// in image order, at most capacity of them into out; a row refers at most once. The rows are the
// Program view's at loadAddress, every whole word of the image. Gives their count; *next is the
// offset to call again from when the batch is full (the row after the last one given). Reads only
// the image: a guarded step may run it again from the same start.
size_t FindReferences(const Image& image, uint32_t loadAddress, uint32_t target, uint32_t start,
                      Reference* out, size_t capacity, uint32_t* next);
