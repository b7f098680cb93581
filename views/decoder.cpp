// The instruction decoder: a compile-time lookup per pattern group, the operand values and the texts.
#include "views/decoder.h"

#include <array>
#include <cstring>

#include "views/row_text.h"

namespace {

// "????" and 50 spaces: with the prefix the widest text, so that it covers every cell any other
// text of the row can reach. It has no placeholder, so it is copied, not formatted.
constexpr char kUnknownInstruction[] = "????                                                  ";
static_assert(kPrefixWidth + sizeof(kUnknownInstruction) - 1 == kRowWidth);
static_assert(RoomFor(kPrefixPlan) + sizeof kUnknownInstruction <= kTextCapacity);

// Each group is looked up, not scanned: a multiplicative hash of f AND the group's mask picks one
// slot, which names the only row of the group that can match. And only the groups that have a
// row for the word's opcode are looked at: the opcode alone rules out most of the 16. Both are
// derived from the table when it compiles, so the table stays the one source of the decoder.
constexpr uint8_t kNoRow = kPatternRowCount; // an empty slot: a row that matches nothing

// The groups, in group order, that have a row an instruction with this opcode can match.
struct Candidates {
    uint8_t count;
    uint8_t groups[kMaxCandidates]; // indices into DecodeIndex::groups
};

struct DecodeIndex {
    GroupIndex groups[kPatternGroupCount];
    uint8_t slots[kSlotCapacity]; // a row's index, or kNoRow
    // Per row and for kNoRow: its value, and the values of z its condition admits, one bit each.
    uint32_t values[kPatternRowCount + 1];
    uint8_t admittedZ[kPatternRowCount + 1];
    Candidates byOpcode[kOpcodes];
    int slotsUsed;
    int mostCandidates;
};

constexpr uint8_t AdmittedZ(PatternCondition condition) {
    switch (condition) {
    case kAlways: return 0b1111;
    case kZNot3: return 0b0111;
    case kZ1or2: return 0b0110;
    }
    return 0;
}

// z is the low two bits of the opcode.
constexpr bool RowAdmitsOpcode(const PatternRow& row, uint32_t opcode) {
    const uint32_t opcodeBits = GroupMask(row.group) & 0xFC000000u;
    return ((row.value ^ (opcode << 26)) & opcodeBits) == 0 &&
           ((AdmittedZ(row.condition) >> (opcode & 3)) & 1);
}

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

consteval uint32_t FindMultiplier(int first, int end, int bits) {
    uint32_t candidate = 0x9E3779B1u;
    for (int attempt = 0; attempt < 4096; ++attempt, candidate = candidate * 1664525u + 1013904223u)
        if (Distinct(first, end, candidate | 1u, bits)) return candidate | 1u;
    return 0;
}

consteval DecodeIndex BuildIndex() {
    DecodeIndex index{};
    for (uint8_t& slot : index.slots)
        slot = kNoRow;
    for (int r = 0; r < kPatternRowCount; ++r) {
        index.values[r] = kPatternRows[r].value;
        index.admittedZ[r] = AdmittedZ(kPatternRows[r].condition);
    }
    index.values[kNoRow] = 0;
    index.admittedZ[kNoRow] = 0;
    int first = 0;
    uint32_t nextSlot = 0;
    for (int g = 0; g < kPatternGroupCount; ++g) {
        int end = first;
        while (end < kPatternRowCount && kPatternRows[end].group == kPatternGroups[g].id)
            ++end;
        int bits = 1;
        while ((1 << bits) < end - first)
            ++bits;
        uint32_t multiplier = FindMultiplier(first, end, bits);
        while (multiplier == 0 && bits < 8)
            multiplier = FindMultiplier(first, end, ++bits);
        GroupIndex& group = index.groups[g];
        group.mask = kPatternGroups[g].mask;
        group.multiplier = multiplier;
        group.shift = uint32_t(32 - bits);
        group.firstSlot = nextSlot;
        for (int r = first; r < end; ++r) {
            index.slots[nextSlot + Slot(kPatternRows[r].value, multiplier, group.shift)] = uint8_t(r);
            for (uint32_t opcode = 0; opcode < kOpcodes; ++opcode) {
                Candidates& candidates = index.byOpcode[opcode];
                const bool listed = candidates.count > 0 && candidates.groups[candidates.count - 1] == g;
                if (RowAdmitsOpcode(kPatternRows[r], opcode) && !listed && candidates.count < kMaxCandidates)
                    candidates.groups[candidates.count++] = uint8_t(g);
            }
        }
        nextSlot += 1u << bits;
        first = end;
    }
    index.slotsUsed = int(nextSlot);
    // Counted without the cap, so that a table with more candidates fails the check below.
    for (uint32_t opcode = 0; opcode < kOpcodes; ++opcode) {
        int count = 0;
        for (int g = 0; g < kPatternGroupCount; ++g) {
            bool any = false;
            for (const PatternRow& row : kPatternRows)
                any = any || (row.group == kPatternGroups[g].id && RowAdmitsOpcode(row, opcode));
            count += any ? 1 : 0;
        }
        if (count > index.mostCandidates) index.mostCandidates = count;
    }
    return index;
}

constexpr DecodeIndex kIndex = BuildIndex();
static_assert(kIndex.slotsUsed <= kSlotCapacity);
static_assert(kIndex.mostCandidates <= kMaxCandidates);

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
        if (kIndex.slots[group.firstSlot + Slot(kPatternRows[r].value, group.multiplier, group.shift)] != r)
            return false;
    }
    return true;
}
static_assert(EveryRowFound());

constexpr bool HasTarget(const PatternRow& row) {
    for (Operand operand : row.operands)
        if (operand == Operand::BranchTarget || operand == Operand::JumpTarget) return true;
    return false;
}

// Whether some word matches both rows: their values agree on the bits both masks test, and a value
// of z (bits 27 and 26) fits both values and both conditions.
consteval bool RowsShareAWord(const PatternRow& a, const PatternRow& b) {
    const uint32_t maskA = GroupMask(a.group), maskB = GroupMask(b.group);
    if (((a.value ^ b.value) & maskA & maskB) != 0) return false;
    for (uint32_t z = 0; z < 4; ++z) {
        const uint32_t zBits = z << 26;
        const bool fitsA =
            ((zBits ^ a.value) & maskA & 0x0C000000u) == 0 && ((AdmittedZ(a.condition) >> z) & 1);
        const bool fitsB =
            ((zBits ^ b.value) & maskB & 0x0C000000u) == 0 && ((AdmittedZ(b.condition) >> z) & 1);
        if (fitsA && fitsB) return true;
    }
    return false;
}

consteval std::array<OpcodeGroups, kOpcodes> BuildOpcodeGroups() {
    std::array<OpcodeGroups, kOpcodes> table{};
    for (int opcode = 0; opcode < kOpcodes; ++opcode) {
        const Candidates& candidates = kIndex.byOpcode[opcode];
        table[size_t(opcode)].count = candidates.count;
        for (int i = 0; i < candidates.count; ++i)
            table[size_t(opcode)].groups[i] = kIndex.groups[candidates.groups[i]];
    }
    return table;
}

constexpr std::array<OpcodeGroups, kOpcodes> kOpcodeGroups = BuildOpcodeGroups();

consteval RowSlots BuildRowSlots() {
    RowSlots rows{};
    for (int i = 0; i < kSlotCapacity; ++i)
        rows.rowOfSlot[i] = kIndex.slots[i];
    for (int r = 0; r <= kPatternRowCount; ++r) {
        rows.values[r] = kIndex.values[r];
        rows.admittedZ[r] = kIndex.admittedZ[r];
    }
    return rows;
}

// A row with a branch or jump target is the only text its word draws besides the unknown one, so
// the target printed is never covered, and PrintedTarget may take the first it finds.
consteval bool TargetRowsDrawAlone() {
    for (const PatternRow& a : kPatternRows) {
        if (!HasTarget(a)) continue;
        for (const PatternRow& b : kPatternRows)
            if (b.group != a.group && RowsShareAWord(a, b)) return false;
    }
    return true;
}
static_assert(TargetRowsDrawAlone());

} // namespace

constinit const RowSlots kRowSlots = BuildRowSlots();

constinit const std::array<OpcodeGroups, kOpcodes> kOpcodeGroupLookups = kOpcodeGroups;

uint32_t OperandValue(Operand operand, uint32_t address, uint32_t f) {
    // No text is filled with None (the plans' build checks it), so its rule is never one to follow.
    if (operand == Operand::None) return 0;
    return ValueByRule(RuleOf(operand), address, f);
}

bool PrintedTarget(uint32_t address, uint32_t f, uint32_t* target) {
    const PatternRow* matches[kPatternGroupCount];
    const int matchCount = MatchPatternRows(f, matches);
    for (int i = 0; i < matchCount; ++i)
        for (Operand operand : matches[i]->operands)
            if (operand == Operand::BranchTarget || operand == Operand::JumpTarget) {
                *target = OperandValue(operand, address, f);
                return true;
            }
    return false;
}

int FormatUnknownText(uint32_t address, uint32_t f, char* buffer) {
    const int prefix = FillPrefix(address, f, buffer);
    std::memcpy(buffer + prefix, kUnknownInstruction, sizeof kUnknownInstruction);
    return prefix + int(sizeof kUnknownInstruction) - 1;
}

int FormatInstruction(const PatternRow& row, uint32_t address, uint32_t f, char* text) {
    const TextPlan* plan = PlanOfRow(row);
    if (plan == nullptr) [[unlikely]] {
        *text = '\0';
        return 0;
    }
    return kRowFills[size_t(plan - kRowPlans.of)](*plan, address, f, text);
}

int FormatPatternText(const PatternRow& row, uint32_t address, uint32_t f, char* buffer) {
    const int prefix = FillPrefix(address, f, buffer);
    return prefix + FormatInstruction(row, address, f, buffer + prefix);
}

int DecodeRow(uint32_t address, uint32_t f, char* row) {
    char buffer[kTextCapacity];
    std::memset(row, ' ', kRowWidth);
    ForEachRowText(address, f, buffer, [row](const char* text, int count) {
        std::memcpy(row, text, size_t(count < kRowWidth ? count : kRowWidth));
    });
    row[kRowWidth] = '\0';
    return kRowWidth;
}
