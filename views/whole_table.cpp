// The whole VR4300's table and the pseudo-instructions' table checked when they compile: a row lost,
// doubled, out of place, matching a word another row matches, or saying what its operands do not
// fails the build.
#include <cstddef>

#include "views/pseudo_table.h"
#include "views/whole_table.h"

namespace {

// ---- What both tables' rows are made of ------------------------------------------------------------

// Whether some word matches both rows: their values agree on the bits both masks test, and a value
// of z (bits 27 and 26) fits both values and both conditions.
consteval bool MasksShareAWord(uint32_t maskA, uint32_t valueA, PatternCondition conditionA, uint32_t maskB,
                               uint32_t valueB, PatternCondition conditionB) {
    constexpr auto admits = [](PatternCondition condition, uint32_t z) {
        return condition == kAlways || (condition == kZNot3 && z != 3) ||
               (condition == kZ1or2 && (z == 1 || z == 2));
    };
    if (((valueA ^ valueB) & maskA & maskB) != 0) return false;
    for (uint32_t z = 0; z < 4; ++z) {
        const uint32_t zBits = z << 26;
        const bool fitsA = ((zBits ^ valueA) & maskA & 0x0C000000u) == 0 && admits(conditionA, z);
        const bool fitsB = ((zBits ^ valueB) & maskB & 0x0C000000u) == 0 && admits(conditionB, z);
        if (fitsA && fitsB) return true;
    }
    return false;
}

constexpr uint32_t FieldBits(WholeOperand operand) {
    switch (FieldOf(operand)) {
    case Operand::Rs: return 0x03E00000;
    case Operand::Rt: return 0x001F0000;
    case Operand::Rd: return 0x0000F800;
    case Operand::Sa: return 0x000007C0;
    case Operand::Imm:
    case Operand::BranchTarget: return 0x0000FFFF;
    case Operand::JumpTarget: return 0x03FFFFFF;
    case Operand::Z:
    case Operand::Cofun:
    case Operand::None: break;
    }
    return 0;
}

constexpr bool IsMnemonicChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
}

// The mnemonic, then the operands after spaces that pad it to 8 columns, or after one space when
// it is 8 characters or more; a text without operands is its mnemonic alone, with blanks only to
// cover the four characters of the unknown text's "????" drawn before it.
template <typename Row> consteval bool MnemonicLaidOut(const Row& row) {
    int i = 0;
    while (IsMnemonicChar(row.text[i]))
        ++i;
    if (i == 0) return false;
    if (row.operands[0] == WholeOperand::None) {
        while (row.text[i] == ' ' && i < 4)
            ++i;
        return row.text[i] == '\0' && (i == 4 || row.text[i - 1] != ' ');
    }
    int spaces = 0;
    while (row.text[i + spaces] == ' ')
        ++spaces;
    return i < 8 ? i + spaces == 8 : spaces == 1;
}

constexpr bool Follows(const char* text, int at, const char* before) {
    int n = 0;
    while (before[n] != '\0')
        ++n;
    if (at < n) return false;
    for (int k = 0; k < n; ++k)
        if (text[at - n + k] != before[k]) return false;
    return true;
}

// Each operand fills the conversion its kind is printed with, in order, and no conversion is left
// without one: a general or coprocessor register "R%d", a floating-point one "F%d", an FPU control
// register "FCR%d", a COP0 register by name "%s", a shift amount "%d", an immediate or a cache
// operation "0x%.4X", a target "0x%.8lX".
template <typename Row> consteval bool PlaceholdersFitOperands(const Row& row) {
    size_t k = 0;
    const char* t = row.text;
    for (int i = 0; t[i] != '\0'; ++i) {
        if (t[i] != '%') continue;
        if (k >= row.operands.size()) return false;
        const WholeOperand operand = row.operands[k++];
        const bool decimal = t[i + 1] == 'd';
        const bool hex4 = t[i + 1] == '.' && t[i + 2] == '4' && t[i + 3] == 'X' && Follows(t, i, "0x");
        const bool hex8 =
            t[i + 1] == '.' && t[i + 2] == '8' && t[i + 3] == 'l' && t[i + 4] == 'X' && Follows(t, i, "0x");
        bool fits = false;
        switch (operand) {
        case WholeOperand::Rs:
        case WholeOperand::Rt:
        case WholeOperand::Rd:
        case WholeOperand::CopRt:
        case WholeOperand::CopRd: fits = decimal && Follows(t, i, "R") && !Follows(t, i, "FCR"); break;
        case WholeOperand::Fs:
        case WholeOperand::Ft:
        case WholeOperand::Fd: fits = decimal && Follows(t, i, "F"); break;
        case WholeOperand::FpuControlRd: fits = decimal && Follows(t, i, "FCR"); break;
        case WholeOperand::Cop0Rd: fits = t[i + 1] == 's'; break;
        case WholeOperand::Sa: fits = decimal && Follows(t, i, ","); break;
        case WholeOperand::Imm:
        case WholeOperand::CacheOp: fits = hex4; break;
        case WholeOperand::BranchTarget:
        case WholeOperand::JumpTarget: fits = hex8; break;
        case WholeOperand::None: break;
        }
        if (!fits) return false;
    }
    for (; k < row.operands.size(); ++k)
        if (row.operands[k] != WholeOperand::None) return false;
    return true;
}

// A field the group's mask fixes would print the same value for every word of the row.
template <typename Row, typename MaskOf>
consteval bool OperandsFromFreeFields(const Row& row, MaskOf maskOf) {
    for (WholeOperand operand : row.operands)
        if ((FieldBits(operand) & maskOf(row.group)) != 0) return false;
    return true;
}

// Rows stored group by group in group order, every group with a row, every value inside its mask
// and no two rows of a group sharing a value: at most one row of a group then matches a word.
template <typename Rows, typename Groups, typename MaskOf>
consteval bool TableWellFormed(const Rows& rows, const Groups& groups, MaskOf maskOf) {
    for (size_t g = 0; g < groups.size(); ++g)
        if (size_t(groups[g].id) != g + 1) return false;
    size_t group = 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.text == nullptr) return false;
        const size_t g = size_t(row.group);
        if (g != group && !(g == group + 1 && i > 0)) return false;
        group = g;
        if ((row.value & ~maskOf(row.group)) != 0) return false;
        if (!MnemonicLaidOut(row) || !PlaceholdersFitOperands(row) || !OperandsFromFreeFields(row, maskOf))
            return false;
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j].group == row.group && rows[j].value == row.value) return false;
    }
    return group == groups.size();
}

// ---- The whole VR4300 ------------------------------------------------------------------------------

consteval bool RowCountsPerGroup() {
    constexpr int kExpected[kWholeGroupCount] = {20, 47, 12, 18, 8, 15, 8, 9, 1, 3, 1, 2, 6, 8, 34, 32};
    int counts[kWholeGroupCount] = {};
    for (const WholeRow& row : kWholeRows)
        ++counts[size_t(row.group) - 1];
    for (int g = 0; g < kWholeGroupCount; ++g)
        if (counts[g] != kExpected[g]) return false;
    return true;
}

// So a word has one reading: no two rows anywhere in the table match the same word.
consteval bool NoWordMatchesTwoRows() {
    for (size_t i = 0; i < kWholeRows.size(); ++i)
        for (size_t j = i + 1; j < kWholeRows.size(); ++j) {
            const WholeRow& a = kWholeRows[i];
            const WholeRow& b = kWholeRows[j];
            if (MasksShareAWord(WholeGroupMask(a.group), a.value, a.condition, WholeGroupMask(b.group),
                                b.value, b.condition))
                return false;
        }
    return true;
}

// The meaning columns agree with the operands and with one another: a branch prints a branch target
// and a jump a jump target, and nothing else does; only a branch is likely; only a transfer links;
// a row reads or writes F registers exactly when it has one.
consteval bool MeaningsAgree() {
    using namespace whole_meaning;
    for (const WholeRow& row : kWholeRows) {
        bool branchTarget = false, jumpTarget = false, floatRegister = false;
        for (WholeOperand operand : row.operands) {
            branchTarget = branchTarget || operand == WholeOperand::BranchTarget;
            jumpTarget = jumpTarget || operand == WholeOperand::JumpTarget;
            floatRegister = floatRegister || IsFloatRegister(operand);
        }
        const uint8_t m = row.meaning;
        const int transfers = ((m & kBranch) != 0) + ((m & kJump) != 0) + ((m & kRegisterJump) != 0);
        if (((m & kBranch) != 0) != branchTarget || ((m & kJump) != 0) != jumpTarget || transfers > 1)
            return false;
        if ((m & kLikely) != 0 && (m & kBranch) == 0) return false;
        if ((m & kLinks) != 0 && transfers == 0) return false;
        if (((m & (kReadsF | kWritesF)) != 0) != floatRegister) return false;
    }
    return true;
}

static_assert(kWholeRows.size() == 224, "the whole table has 224 rows");
static_assert(
    TableWellFormed(kWholeRows, kWholeGroups, WholeGroupMask),
    "a row is missing, out of its group's order, outside its mask, doubled in its group, or its text "
    "does not fit its operands");
static_assert(RowCountsPerGroup(), "a group has the wrong number of rows");
static_assert(NoWordMatchesTwoRows(), "two rows of the whole table match the same word");
static_assert(MeaningsAgree(), "a row's meaning disagrees with its operands");

// ---- The pseudo-instructions -----------------------------------------------------------------------

// A pseudo-instruction renames the words of one instruction: exactly one row of the whole table has
// all its words, and the pseudo-instruction prints only fields that instruction prints.
consteval bool EachRenamesOneInstruction() {
    for (const PseudoRow& pseudo : kPseudoRows) {
        const uint32_t mask = PseudoGroupMask(pseudo.group);
        int renamed = 0;
        for (const WholeRow& row : kWholeRows) {
            const uint32_t rowMask = WholeGroupMask(row.group);
            if ((rowMask & ~mask) != 0 || (pseudo.value & rowMask) != row.value) continue;
            ++renamed;
            for (WholeOperand operand : pseudo.operands) {
                bool printed = operand == WholeOperand::None;
                for (WholeOperand shown : row.operands)
                    printed = printed || shown == operand;
                if (!printed) return false;
            }
        }
        if (renamed != 1) return false;
    }
    return true;
}

// The first group that matches a word wins, so a row that shares words with one of a later group
// fixes every bit that one fixes: the narrower reading comes first.
consteval bool NarrowerGroupsFirst() {
    for (const PseudoRow& a : kPseudoRows)
        for (const PseudoRow& b : kPseudoRows) {
            if (size_t(a.group) >= size_t(b.group)) continue;
            const uint32_t maskA = PseudoGroupMask(a.group), maskB = PseudoGroupMask(b.group);
            if (MasksShareAWord(maskA, a.value, a.condition, maskB, b.value, b.condition) &&
                (maskB & ~maskA) != 0)
                return false;
        }
    return true;
}

consteval bool OnlyGeneralRegisters() {
    for (const PseudoRow& row : kPseudoRows)
        for (WholeOperand operand : row.operands)
            if (operand != WholeOperand::None && !IsGeneralRegister(operand) &&
                operand != WholeOperand::Imm && operand != WholeOperand::BranchTarget)
                return false;
    return true;
}

static_assert(kPseudoRows.size() == 13, "the pseudo-instructions' table has 13 rows");
static_assert(TableWellFormed(kPseudoRows, kPseudoGroups, PseudoGroupMask),
              "a pseudo-instruction's row is missing, out of order, outside its mask or doubled");
static_assert(EachRenamesOneInstruction(), "a pseudo-instruction does not rename exactly one instruction");
static_assert(NarrowerGroupsFirst(), "a wider pseudo-instruction group comes before a narrower one");
static_assert(OnlyGeneralRegisters(), "a pseudo-instruction names a register other than a general one");

} // namespace
