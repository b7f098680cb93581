// The pattern table's checks at build time: a row lost, doubled or out of place fails the build.
#include "views/pattern_table.h"

namespace {

// std::array fills missing initialisers with zeros, so a lost row shows as one without text.
consteval bool EveryRowFilled() {
    for (const PatternRow& row : kPatternRows)
        if (row.text == nullptr || row.group < kRegisterForms || row.group > kWholeWords) return false;
    return true;
}

consteval bool GroupsRunInOrder() {
    for (int g = 0; g < kPatternGroupCount; ++g)
        if (kPatternGroups[g].id != g + 1) return false;
    if (kPatternRows.front().group != kRegisterForms || kPatternRows.back().group != kWholeWords)
        return false;
    for (int i = 1; i < kPatternRowCount; ++i)
        if (kPatternRows[i].group != kPatternRows[i - 1].group &&
            kPatternRows[i].group != kPatternRows[i - 1].group + 1)
            return false;
    return true;
}

consteval bool ValuesInsideMasks() {
    for (const PatternRow& row : kPatternRows)
        if ((row.value & ~GroupMask(row.group)) != 0) return false;
    return true;
}

// At most one row of a group can then match a word.
consteval bool ValuesDistinctInGroup() {
    for (int i = 0; i < kPatternRowCount; ++i)
        for (int j = i + 1; j < kPatternRowCount; ++j)
            if (kPatternRows[i].group == kPatternRows[j].group &&
                kPatternRows[i].value == kPatternRows[j].value)
                return false;
    return true;
}

consteval bool RowCountsPerGroup() {
    constexpr int kExpected[kPatternGroupCount] = {20, 39, 4, 18, 8, 4, 1, 8, 4, 9, 1, 3, 4, 1, 2, 6};
    int counts[kPatternGroupCount] = {};
    for (const PatternRow& row : kPatternRows)
        ++counts[row.group - 1];
    for (int g = 0; g < kPatternGroupCount; ++g)
        if (counts[g] != kExpected[g]) return false;
    return true;
}

constexpr bool HasOperand(const PatternRow& row, Operand operand) {
    for (Operand o : row.operands)
        if (o == operand) return true;
    return false;
}

// z names the coprocessor, not a register, so the first register a text prints comes after it.
constexpr Operand FirstRegister(const PatternRow& row) {
    return row.operands[0] == Operand::Z ? row.operands[1] : row.operands[0];
}

// The target kind is the kind of target the text prints, and every row that prints one, and only
// those and the jumps through a register (their one register last), has a delay slot.
consteval bool TargetsAgreeWithOperands() {
    for (const PatternRow& row : kPatternRows) {
        const bool branch = HasOperand(row, Operand::BranchTarget);
        const bool jump = HasOperand(row, Operand::JumpTarget);
        if (branch != (row.target == kBranchesTo)) return false;
        if (jump != (row.target == kJumpsTo || row.target == kCallsTo)) return false;
        if (row.target != kNoTarget && row.slot != kSlot) return false;
        if (row.slot == kSlot && row.target == kNoTarget) {
            int last = 0;
            while (last + 1 < kMaxOperands && row.operands[last + 1] != Operand::None)
                ++last;
            if (row.operands[last] != Operand::Rs) return false;
            if (row.group != kJumpAndLinkRegister && row.group != kOneRegisterForms) return false;
        }
    }
    return true;
}

// A call links, and only the calls and the branches link.
consteval bool LinksAgreeWithTargets() {
    for (const PatternRow& row : kPatternRows) {
        if (row.target == kCallsTo && row.writes != kWritesR31) return false;
        if (row.writes == kWritesR31 && row.target != kCallsTo && row.target != kBranchesTo) return false;
    }
    return true;
}

// A register written from a field of the word is the row's first register operand.
consteval bool WrittenRegisterFirst() {
    for (const PatternRow& row : kPatternRows) {
        if (row.writes == kWritesRt && FirstRegister(row) != Operand::Rt) return false;
        if (row.writes == kWritesRd && FirstRegister(row) != Operand::Rd) return false;
    }
    return true;
}

// An address half comes from a printed immediate: LUI's writes its first operand, Rt, with nothing
// else read; a low half is added to or ORed into the row's base or source register, rs.
consteval bool ImmediatesAgreeWithOperands() {
    for (const PatternRow& row : kPatternRows) {
        const bool low = row.immediate == kLowAdded || row.immediate == kLowOred;
        if (low != (row.base != Operand::None)) return false;
        if (row.base != Operand::None && (row.base != Operand::Rs || !HasOperand(row, Operand::Rs)))
            return false;
        if (row.immediate != kNoImmediate && !HasOperand(row, Operand::Imm)) return false;
        if (row.immediate != kNoImmediate && row.target != kNoTarget) return false;
        if (row.immediate == kHighHalf &&
            (row.writes != kWritesRt || row.operands[0] != Operand::Rt || HasOperand(row, Operand::Rs)))
            return false;
    }
    return true;
}

// Exactly one row gives an upper half, so that the reference scan knows LUI by its value and mask.
consteval bool OneHighHalf() {
    int count = 0;
    for (const PatternRow& row : kPatternRows)
        count += row.immediate == kHighHalf ? 1 : 0;
    return count == 1;
}

static_assert(kPatternRows.size() == 132, "the table has 132 rows");
static_assert(EveryRowFilled(), "a pattern row is missing");
static_assert(GroupsRunInOrder(), "the groups run from 1 to 16, each in one block");
static_assert(ValuesInsideMasks(), "a value has a bit outside its group's mask");
static_assert(ValuesDistinctInGroup(), "two rows of one group share a value");
static_assert(RowCountsPerGroup(), "a group has the wrong number of rows");
static_assert(TargetsAgreeWithOperands(), "a row's target kind or delay slot disagrees with its operands");
static_assert(LinksAgreeWithTargets(), "a call that does not link, or a link without a call or branch");
static_assert(WrittenRegisterFirst(), "a row writes a register that is not its first operand");
static_assert(ImmediatesAgreeWithOperands(), "a row's immediate use disagrees with its operands");
static_assert(OneHighHalf(), "the table has not exactly one row that gives an address's upper half");

} // namespace
