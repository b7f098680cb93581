// A lookup of the rows of a decoding table (the whole VR4300's, the pseudo-instructions'), worked out
// from the table when it compiles: the groups that have a row for the word's opcode, and in each a
// multiplicative hash of the masked word that names the only row of the group that can match.
//
// The pattern table has a lookup of the same kind of its own in the decoder; this one serves any
// table whose rows carry a group (numbered from 1, stored group by group), a value and a condition.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "views/pattern_table.h"

constexpr int kIndexSlotCapacity = 1024;
constexpr int kIndexOpcodes = 64;
constexpr int kMaxIndexCandidates = 8; // the most groups one opcode has rows in (opcode 0's)

struct IndexedGroup {
    uint32_t mask;
    uint32_t multiplier;
    uint32_t shift; // 32 minus the slot count's bit count
    uint32_t firstSlot;
};

template <size_t Rows> struct RowIndex {
    struct Candidates {
        uint32_t count;
        IndexedGroup groups[kMaxIndexCandidates];
    };
    uint16_t slots[kIndexSlotCapacity]; // a row's index, or Rows: no row
    // Per row and for "no row": its value, and the values of z its condition admits, one bit each.
    uint32_t values[Rows + 1];
    uint8_t admittedZ[Rows + 1];
    Candidates byOpcode[kIndexOpcodes];
    int slotsUsed;
    int mostCandidates;
    bool hashed; // every group found slots without collisions
};

constexpr uint32_t IndexSlot(uint32_t key, uint32_t multiplier, uint32_t shift) {
    return (key * multiplier) >> shift;
}

constexpr uint8_t AdmittedZBits(PatternCondition condition) {
    switch (condition) {
    case kAlways: return 0b1111;
    case kZNot3: return 0b0111;
    case kZ1or2: return 0b0110;
    }
    return 0;
}

// Whether a word of this opcode can match a row of a group with this mask; z is the opcode's low
// two bits.
constexpr bool AdmitsOpcode(uint32_t mask, uint32_t value, PatternCondition condition, uint32_t opcode) {
    return ((value ^ (opcode << 26)) & mask & 0xFC000000u) == 0 &&
           ((AdmittedZBits(condition) >> (opcode & 3)) & 1);
}

template <typename Row, size_t N>
constexpr bool SlotsDistinct(const std::array<Row, N>& rows, size_t first, size_t end, uint32_t multiplier,
                             int bits) {
    bool taken[256] = {};
    for (size_t r = first; r < end; ++r) {
        const uint32_t slot = IndexSlot(rows[r].value, multiplier, uint32_t(32 - bits));
        if (taken[slot]) return false;
        taken[slot] = true;
    }
    return true;
}

template <typename Row, size_t N>
constexpr uint32_t FindIndexMultiplier(const std::array<Row, N>& rows, size_t first, size_t end, int bits) {
    uint32_t candidate = 0x9E3779B1u;
    for (int attempt = 0; attempt < 4096; ++attempt, candidate = candidate * 1664525u + 1013904223u)
        if (SlotsDistinct(rows, first, end, candidate | 1u, bits)) return candidate | 1u;
    return 0;
}

template <typename Row, size_t N, typename GroupMask, size_t G>
consteval RowIndex<N> BuildRowIndex(const std::array<Row, N>& rows, const std::array<GroupMask, G>& groups) {
    RowIndex<N> index{};
    index.hashed = true;
    for (uint16_t& slot : index.slots)
        slot = uint16_t(N);
    for (size_t r = 0; r < N; ++r) {
        index.values[r] = rows[r].value;
        index.admittedZ[r] = AdmittedZBits(rows[r].condition);
    }
    index.values[N] = 0;
    index.admittedZ[N] = 0;
    size_t first = 0;
    uint32_t nextSlot = 0;
    for (size_t g = 0; g < G; ++g) {
        size_t end = first;
        while (end < N && size_t(rows[end].group) == g + 1)
            ++end;
        int bits = 0;
        while ((size_t(1) << bits) < end - first)
            ++bits;
        uint32_t multiplier = bits == 0 ? 1u : FindIndexMultiplier(rows, first, end, bits);
        while (multiplier == 0 && bits < 8)
            multiplier = FindIndexMultiplier(rows, first, end, ++bits);
        if (multiplier == 0 || nextSlot + (1u << bits) > uint32_t(kIndexSlotCapacity)) {
            index.hashed = false;
            return index;
        }
        // With one slot the hash must give 0 for every key: a shift by 32 is not defined, so the
        // multiplier is 0 instead.
        const IndexedGroup group{groups[g].mask, bits == 0 ? 0u : multiplier,
                                 uint32_t(bits == 0 ? 0 : 32 - bits), nextSlot};
        for (size_t r = first; r < end; ++r)
            index.slots[nextSlot + IndexSlot(rows[r].value, group.multiplier, group.shift)] = uint16_t(r);
        for (uint32_t opcode = 0; opcode < kIndexOpcodes; ++opcode) {
            bool any = false;
            for (size_t r = first; r < end; ++r)
                any = any || AdmitsOpcode(group.mask, rows[r].value, rows[r].condition, opcode);
            if (!any) continue;
            auto& candidates = index.byOpcode[opcode];
            if (candidates.count < kMaxIndexCandidates) candidates.groups[candidates.count] = group;
            ++candidates.count;
            if (int(candidates.count) > index.mostCandidates) index.mostCandidates = int(candidates.count);
        }
        nextSlot += 1u << bits;
        first = end;
    }
    index.slotsUsed = int(nextSlot);
    if (first != N) index.hashed = false;
    return index;
}

// The index of the row of the first group, in group order, with a row that matches f; Rows for none.
// Without a branch on the outcome: whether a group matches is as good as random, and a mispredicted
// branch costs more than the lookup.
template <size_t Rows> constexpr uint32_t FindIndexedRow(const RowIndex<Rows>& index, uint32_t f) {
    const uint32_t opcode = f >> 26;
    const uint32_t z = opcode & 3;
    const auto& candidates = index.byOpcode[opcode];
    uint32_t found = uint32_t(Rows);
    for (uint32_t i = 0; i < candidates.count; ++i) {
        const IndexedGroup& group = candidates.groups[i];
        const uint32_t key = f & group.mask;
        const uint32_t r = index.slots[group.firstSlot + IndexSlot(key, group.multiplier, group.shift)];
        const bool hit = (index.values[r] == key) & ((index.admittedZ[r] >> z) & 1);
        found = (hit & (found == uint32_t(Rows))) ? r : found;
    }
    return found;
}
