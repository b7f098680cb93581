// The pseudo-instructions the Program view can read words as: the common ones objdump writes, each
// a special case of one instruction (a NOP for the SLL of R0 by 0, a MOVE for an ADDU of R0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "views/whole_table.h"

// A word takes the first group, in this order, with a row that matches it: the groups with more
// fixed bits come first, so a BEQ of R0 with R0 reads as B and not as BEQZ.
enum class PseudoGroup : uint8_t {
    WholeWords = 1,
    ZeroRegisterBranches,
    ZeroCompareBranches,
    RegisterMoves,
    Negations,
    LoadImmediates,
};

constexpr int kPseudoGroupCount = 6;
constexpr int kPseudoRowCount = 13;

struct PseudoGroupEntry {
    PseudoGroup id;
    uint32_t mask;
};

// The same shape as the whole table's rows; the meaning is the row's that the word also matches.
// NOP, the one text shorter than the unknown text's "????", ends with a blank that covers the last
// of them.
struct PseudoRow {
    PseudoGroup group;
    uint32_t value;
    PatternCondition condition;
    const char* text;
    std::array<WholeOperand, kMaxOperands> operands;
};

// clang-format off
inline constexpr std::array<PseudoGroupEntry, kPseudoGroupCount> kPseudoGroups = {{
    { PseudoGroup::WholeWords,           0xFFFFFFFF },  // the whole word
    { PseudoGroup::ZeroRegisterBranches, 0xFFFF0000 },  // opcode, rs 0, rt
    { PseudoGroup::ZeroCompareBranches,  0xFC1F0000 },  // opcode, rt 0
    { PseudoGroup::RegisterMoves,        0xFC1F07FF },  // opcode 0, rt 0, sa 0, function code
    { PseudoGroup::Negations,            0xFFE007FF },  // opcode 0, rs 0, sa 0, function code
    { PseudoGroup::LoadImmediates,       0xFFE00000 },  // opcode, rs 0
}};

namespace pseudo_rows {
using enum PseudoGroup;
using enum WholeOperand;

inline constexpr std::array<PseudoRow, kPseudoRowCount> kPseudoRows = {{
    //  group                 value       cond     text                       operands               the instruction
    { WholeWords,           0x00000000, kAlways, "NOP ",                    {} },                  // SLL R0,R0,0
    { ZeroRegisterBranches, 0x10000000, kAlways, "B       0x%.8lX",         {BranchTarget} },      // BEQ R0,R0
    { ZeroRegisterBranches, 0x04010000, kAlways, "B       0x%.8lX",         {BranchTarget} },      // BGEZ R0
    { ZeroRegisterBranches, 0x04110000, kAlways, "BAL     0x%.8lX",         {BranchTarget} },      // BGEZAL R0
    { ZeroCompareBranches,  0x10000000, kAlways, "BEQZ    R%d,0x%.8lX",     {Rs, BranchTarget} },  // BEQ rs,R0
    { ZeroCompareBranches,  0x14000000, kAlways, "BNEZ    R%d,0x%.8lX",     {Rs, BranchTarget} },  // BNE rs,R0
    { RegisterMoves,        0x00000021, kAlways, "MOVE    R%d,R%d",         {Rd, Rs} },            // ADDU rd,rs,R0
    { RegisterMoves,        0x00000025, kAlways, "MOVE    R%d,R%d",         {Rd, Rs} },            // OR rd,rs,R0
    { RegisterMoves,        0x00000027, kAlways, "NOT     R%d,R%d",         {Rd, Rs} },            // NOR rd,rs,R0
    { RegisterMoves,        0x0000002D, kAlways, "MOVE    R%d,R%d",         {Rd, Rs} },            // DADDU rd,rs,R0
    { Negations,            0x00000023, kAlways, "NEGU    R%d,R%d",         {Rd, Rt} },            // SUBU rd,R0,rt
    { LoadImmediates,       0x24000000, kAlways, "LI      R%d,0x%.4X",      {Rt, Imm} },           // ADDIU rt,R0,imm
    { LoadImmediates,       0x34000000, kAlways, "LI      R%d,0x%.4X",      {Rt, Imm} },           // ORI rt,R0,imm
}};
} // namespace pseudo_rows
// clang-format on

using pseudo_rows::kPseudoRows;

constexpr uint32_t PseudoGroupMask(PseudoGroup group) {
    return kPseudoGroups[size_t(group) - 1].mask;
}
