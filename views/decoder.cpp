// The instruction decoder: a compile-time lookup per pattern group, the operand values and the texts.
#include "views/decoder.h"

#include <cstring>

#include "platform/platform.h"

namespace {

// "????" and 50 spaces after the offset and the word: the widest text, so that it covers every
// cell any other text of the row can reach.
constexpr char kUnknownFormat[] = "%.8lX  %.8X  ????                                                  ";
static_assert(sizeof(kUnknownFormat) - 1 == 13 + 4 + 50);

// Each group is looked up, not scanned: a multiplicative hash of f AND the group's mask picks one
// slot, which names the only row of the group that can match. The multipliers are searched for
// when the table compiles, so the table stays the one source of the decoder.
struct GroupIndex {
    uint32_t mask;
    uint32_t multiplier;
    uint32_t shift;      // 32 minus the slot count's bit count
    uint32_t firstSlot;  // into DecodeIndex::slots
};

constexpr int kSlotCapacity = 1024;

struct DecodeIndex {
    GroupIndex groups[kPatternGroupCount];
    uint8_t slots[kSlotCapacity];  // a row's index + 1; 0 for an empty slot
    int slotsUsed;
};

constexpr uint32_t Slot(uint32_t key, uint32_t multiplier, uint32_t shift) { return (key * multiplier) >> shift; }

// True when the rows [first, end) land in distinct slots among 2^bits.
consteval bool Distinct(int first, int end, uint32_t multiplier, int bits) {
    bool taken[256] = {};
    for (int r = first; r < end; ++r) {
        const uint32_t slot = Slot(kPatternRows[r].value, multiplier, 32 - bits);
        if (taken[slot]) return false;
        taken[slot] = true;
    }
    return true;
}

consteval DecodeIndex BuildIndex() {
    DecodeIndex index{};
    int first = 0;
    uint32_t nextSlot = 0;
    for (int g = 0; g < kPatternGroupCount; ++g) {
        int end = first;
        while (end < kPatternRowCount && kPatternRows[end].group == kPatternGroups[g].id) ++end;
        int bits = 1;
        while ((1 << bits) < end - first) ++bits;
        uint32_t multiplier = 0;
        for (; bits <= 8 && multiplier == 0; ++bits) {
            uint32_t candidate = 0x9E3779B1u;
            for (int attempt = 0; attempt < 4096; ++attempt, candidate = candidate * 1664525u + 1013904223u) {
                if (Distinct(first, end, candidate | 1u, bits)) {
                    multiplier = candidate | 1u;
                    break;
                }
            }
            if (multiplier != 0) break;
        }
        GroupIndex& group = index.groups[g];
        group.mask = kPatternGroups[g].mask;
        group.multiplier = multiplier;
        group.shift = 32 - bits;
        group.firstSlot = nextSlot;
        for (int r = first; r < end; ++r)
            index.slots[nextSlot + Slot(kPatternRows[r].value, multiplier, group.shift)] = uint8_t(r + 1);
        nextSlot += 1u << bits;
        first = end;
    }
    index.slotsUsed = int(nextSlot);
    return index;
}

constexpr DecodeIndex kIndex = BuildIndex();
static_assert(kIndex.slotsUsed <= kSlotCapacity);

consteval bool EveryGroupHashed() {
    for (const GroupIndex& group : kIndex.groups)
        if (group.multiplier == 0) return false;
    return true;
}
static_assert(EveryGroupHashed(), "a group's values found no collision-free slots");

// Looking each row's own value up must find that row.
consteval bool EveryRowFound() {
    for (int r = 0; r < kPatternRowCount; ++r) {
        const GroupIndex& group = kIndex.groups[kPatternRows[r].group - 1];
        if (kIndex.slots[group.firstSlot + Slot(kPatternRows[r].value, group.multiplier, group.shift)] != r + 1)
            return false;
    }
    return true;
}
static_assert(EveryRowFound());

bool ConditionHolds(PatternCondition condition, uint32_t z) {
    switch (condition) {
    case kAlways: return true;
    case kZNot3: return z != 3;
    case kZ1or2: return z == 1 || z == 2;
    }
    return false;
}

}  // namespace

uint32_t OperandValue(Operand operand, uint32_t a, uint32_t f) {
    switch (operand) {
    case Operand::None: return 0;
    case Operand::Rs: return (f >> 21) & 31;
    case Operand::Rt: return (f >> 16) & 31;
    case Operand::Rd: return (f >> 11) & 31;
    case Operand::Sa: return (f >> 6) & 31;
    case Operand::Z: return (f >> 26) & 3;
    case Operand::Imm: return f & 0xFFFF;
    case Operand::Cofun: return f & 0x01FFFFFF;
    // The immediate counts words, signed; the sum wraps at 2^32.
    case Operand::BranchTarget: return a + 4 + uint32_t(int32_t(int16_t(f & 0xFFFF))) * 4u;
    // A jump stays within the 256 MiB region of the instruction after it (its delay slot).
    case Operand::JumpTarget: return ((a + 4) & 0xF0000000u) | ((f & 0x03FFFFFFu) << 2);
    }
    return 0;
}

int MatchPatternRows(uint32_t f, const PatternRow* matches[kPatternGroupCount]) {
    const uint32_t z = (f >> 26) & 3;
    int count = 0;
    for (const GroupIndex& group : kIndex.groups) {
        const uint32_t key = f & group.mask;
        const uint8_t slot = kIndex.slots[group.firstSlot + Slot(key, group.multiplier, group.shift)];
        if (slot == 0) continue;
        const PatternRow& row = kPatternRows[slot - 1];
        if (row.value == key && ConditionHolds(row.condition, z)) matches[count++] = &row;
    }
    return count;
}

int FormatUnknownText(uint32_t a, uint32_t f, char* buffer) {
    return wsprintfA(buffer, kTextCapacity, kUnknownFormat, a, f);
}

int FormatInstruction(const PatternRow& row, uint32_t a, uint32_t f, char* text, size_t capacity) {
    uint32_t values[kMaxOperands];
    for (int i = 0; i < kMaxOperands; ++i) values[i] = OperandValue(row.operands[i], a, f);
    // A text uses as many of the values as it has placeholders; the rest are passed and ignored.
    return wsprintfA(text, capacity, row.text, values[0], values[1], values[2], values[3]);
}

int FormatPatternText(const PatternRow& row, uint32_t a, uint32_t f, char* buffer) {
    const int prefix = wsprintfA(buffer, kTextCapacity, "%.8lX  %.8X  ", a, f);
    return prefix + FormatInstruction(row, a, f, buffer + prefix, kTextCapacity - prefix);
}

int DecodeRow(uint32_t a, uint32_t f, char* row) {
    char buffer[kTextCapacity];
    std::memset(row, ' ', kRowWidth);
    ForEachRowText(a, f, buffer, [row](const char* text, int count) {
        std::memcpy(row, text, size_t(count < kRowWidth ? count : kRowWidth));
    });
    row[kRowWidth] = '\0';
    return kRowWidth;
}
