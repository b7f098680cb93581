// The pattern table's lookup of a word's rows, inline in every Program row: its tables are worked
// out from the table when decoder.cpp compiles, and only read here.
#pragma once

#include <array>
#include <cstdint>

#include "views/pattern_table.h"

// A group's lookup: a multiplicative hash of the word AND the group's mask picks one slot, which
// names the only row of the group that can match.
struct GroupIndex {
    uint32_t mask;
    uint32_t multiplier;
    uint32_t shift;     // 32 minus the slot count's bit count
    uint32_t firstSlot; // into RowSlots::rowOfSlot
};

constexpr int kSlotCapacity = 1024;
constexpr int kOpcodes = 64;
constexpr int kMaxCandidates = 8; // opcode 0 has the most groups: 1, 5, 8, 10, 11, 12, 15 and 16

// Each opcode's candidate groups, in group order, with their lookups in place, so that a word's
// lookups start from its opcode with one read less on the way: the decoder's chain of reads is the
// longest wait of a row.
struct OpcodeGroups {
    uint32_t count;
    GroupIndex groups[kMaxCandidates];
};

// The slots' rows, and per row (and for the empty slot's row) its value and the values of z its
// condition admits, one bit each.
struct RowSlots {
    uint8_t rowOfSlot[kSlotCapacity];
    uint32_t values[kPatternRowCount + 1];
    uint8_t admittedZ[kPatternRowCount + 1];
};

extern const std::array<OpcodeGroups, kOpcodes> kOpcodeGroupLookups;
extern const RowSlots kRowSlots;

constexpr uint32_t Slot(uint32_t key, uint32_t multiplier, uint32_t shift) {
    return (key * multiplier) >> shift;
}

// The rows that match f, one at most per group, in group order: a row matches when f masked by
// its group's mask equals its value and its condition on z holds. Gives their count. Without a
// branch on the outcome: whether a group matches is as good as random, and a mispredicted branch
// costs more than the lookup.
inline int MatchPatternRows(uint32_t f, const PatternRow* matches[kPatternGroupCount]) {
    const uint32_t opcode = f >> 26;
    const uint32_t z = opcode & 3;
    const OpcodeGroups& candidates = kOpcodeGroupLookups[opcode];
    int count = 0;
    for (uint32_t i = 0; i < candidates.count; ++i) {
        const GroupIndex& group = candidates.groups[i];
        const uint32_t key = f & group.mask;
        const uint8_t r = kRowSlots.rowOfSlot[group.firstSlot + Slot(key, group.multiplier, group.shift)];
        const bool hit = (kRowSlots.values[r] == key) & ((kRowSlots.admittedZ[r] >> z) & 1);
        matches[count] = &kPatternRows[0] + r;
        count += hit;
    }
    return count;
}
