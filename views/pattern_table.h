// The Program view's vocabulary: the 16 pattern groups of the instruction decoder and their 132 rows.
#pragma once

#include <array>
#include <cstdint>

// A group's number is its place in the order in which every word is tried.
enum PatternGroupId : uint8_t {
    // Numbering starts at 1, which leaves 0 for a row that std::array filled with zeros, so
    // EveryRowFilled can tell it is missing. The mask leaves rs, rt and rd free: 0x00A62021 masked
    // gives 0x00000021, the ADDU row, drawn as "ADDU    R4,R5,R6" from rd 4, rs 5 and rt 6.
    kRegisterForms = 1,
    // Tests the top six bits alone, so all the lower 26 bits are operands. An opcode whose rs or
    // rt must be zero, such as LUI or BLEZ, cannot stand here and has its row in a group with a
    // wider mask.
    kPrimaryOpcodes,
    // Bits 27..26 are left out of the mask, so one row serves several coprocessors and prints z in
    // the mnemonic. 0x45010003 masked gives 0x41010000 with z 1, hence BC1T.
    kCopBranches,
    // For opcode 1 the rt field selects the instruction; for BLEZ, BGTZ and their L forms it must
    // be 0. Testing opcode and rt together covers both: 0x18010000 has rt 1, so it matches no row
    // and keeps the unknown text.
    kRegimmAndZeroBranches,
    // Bits 25..6 are not tested, so a code placed there does not stop the match: 0x0007000D is
    // still drawn as BREAK, without its code. The trap rows print only rs and rt.
    kSystemAndTraps,
    // With z 0 this group overlaps kCop0Moves: 0x40046000 matches MFC%d here and MFC0 there, and
    // both give "MFC0    R4,R12", so the second drawing changes nothing. A change to the spacing
    // of one text must be made in the other too.
    kCopMoves,
    // One bit below the top four decides the match, so every word that begins with 0x42 matches
    // here with z 0, the TLB words and ERET included. Their own texts come from kWholeWords and
    // are drawn later, over this one.
    kCopOperation,
    // rd and sa must be 0 because these forms print neither. 0x00A60018 is "MULT    R5,R6", while
    // 0x00A60818, with rd 1, matches no row.
    kMultiplyDivide,
    // The mask holds the whole opcode, so z is already known to be 0 and the rows need no
    // condition. DMFC0 and DMTC0, with rs 1 and 5, are found only here, as kCopMoves has no row
    // for those rs values.
    kCop0Moves,
    // rs must be 0, and rt, rd and sa are free. The all-zero word therefore belongs to this group
    // and is drawn as "SLL     R0,R0,0".
    kConstantShifts,
    // rd stays free and is always printed, even when it is 31: 0x0320F809 gives "JALR    R31,R25".
    kJumpAndLinkRegister,
    // Only rs is free, so a stray bit in rt, rd or sa prevents the match. 0x03E00008 gives "JR
    // R31".
    kOneRegisterForms,
    // Four bits alone cannot tell these rows from LL, LLD, LD, SC, SCD and SD in kPrimaryOpcodes;
    // the condition on z does. 0xC4820010 has z 1 and is "LWC1    R2,0x0010(R4)", whereas
    // 0xC0820010 has z 0 and matches only LL.
    kCopLoadsStores,
    // rs must be 0, which is why this opcode has a group of its own: 0x3C048000 gives "LUI
    // R4,0x8000", but the same opcode with another rs matches nothing.
    kLoadUpperImmediate,
    // Only rd is free, the mirror of kOneRegisterForms, where only rs is. 0x00001012 gives "MFLO
    // R2".
    kHiLoReads,
    // Comes last so that its texts are drawn over those of kCopOperation. It is also the upper
    // bound in the build checks: a group added after it needs those checks, kPatternGroupCount and
    // kPatternGroups changed together.
    kWholeWords,
};

// A condition on z, the low two bits of the opcode, which name the coprocessor.
enum PatternCondition : uint8_t { kAlways, kZNot3, kZ1or2 };

// The values that fill a text's placeholders after the offset and the word.
enum class Operand : uint8_t { None, Rs, Rt, Rd, Sa, Z, Imm, Cofun, BranchTarget, JumpTarget };

// The coprocessor loads and stores use all four: z, rt, immediate and rs. PlainRowText passes
// exactly v[0] to v[3] to snprintf, so a larger number needs that call extended as well.
constexpr int kMaxOperands = 4;
// Also the size of the matches arrays that callers provide. It is enough because values are
// distinct within a group, so a word can match one row of each group at most.
constexpr int kPatternGroupCount = 16;
// Fixes the array's size: a surplus row does not compile, and a lacking one becomes a zero row
// that EveryRowFilled rejects. Adding a row means raising this, the 132 in the build check and the
// group's entry in RowCountsPerGroup.
constexpr int kPatternRowCount = 132;

// What a row means to a reader that follows the code, not its text: the target it prints, whether
// the row after it is its delay slot, the general register it writes, and the register and 16-bit
// immediate it takes an address's halves from.
enum TargetKind : uint8_t { kNoTarget, kJumpsTo, kCallsTo, kBranchesTo };
enum DelaySlot : uint8_t { kNoSlot, kSlot };
// R31 is the return address the linking jumps and branches write.
enum WrittenRegister : uint8_t { kNoWrite, kWritesRt, kWritesRd, kWritesR31 };
// LUI's immediate is an address's upper half; a row with a base or source register adds its
// immediate sign-extended to that register, or ORs it in.
enum ImmediateUse : uint8_t { kNoImmediate, kHighHalf, kLowAdded, kLowOred };

// Stored once per group instead of in each row, so all rows of a group are compared under the same
// mask.
struct PatternGroup {
    // Must equal the entry's index plus 1. GroupMask finds the entry by position and never reads
    // this field; GroupsRunInOrder is what holds the two together.
    PatternGroupId id;
    // The bits that decide a match. Bits outside it are either printed as operands or ignored.
    uint32_t mask;
};

// text follows the prefix "%.8lX  %.8X  " that every row shares (the offset, then the word).
struct PatternRow {
    PatternGroupId group;
    uint32_t value;
    PatternCondition condition;
    const char* text;
    std::array<Operand, kMaxOperands> operands;
    TargetKind target;
    DelaySlot slot;
    WrittenRegister writes;
    Operand base; // the base or source register of the immediate; None when it has none
    ImmediateUse immediate;
};

// clang-format off
inline constexpr std::array<PatternGroup, kPatternGroupCount> kPatternGroups = {{
    { kRegisterForms,         0xFC0007FF },  // opcode 0, sa 0, function code
    { kPrimaryOpcodes,        0xFC000000 },  // opcode
    { kCopBranches,           0xF3FF0000 },  // bits 31..28, rs, rt
    { kRegimmAndZeroBranches, 0xFC1F0000 },  // opcode, rt
    { kSystemAndTraps,        0xFC00003F },  // opcode 0, function code
    { kCopMoves,              0xF3E007FF },  // bits 31..28, rs, bits 10..0
    { kCopOperation,          0xF2000000 },  // bits 31..28, bit 25
    { kMultiplyDivide,        0xFC00FFFF },  // opcode 0, rd, sa, function code
    { kCop0Moves,             0xFFE007FF },  // opcode, rs, bits 10..0
    { kConstantShifts,        0xFFE0003F },  // opcode 0, rs, function code
    { kJumpAndLinkRegister,   0xFC1F07FF },  // opcode 0, rt, sa, function code
    { kOneRegisterForms,      0xFC1FFFFF },  // opcode 0, rt, rd, sa, function code
    { kCopLoadsStores,        0xF0000000 },  // bits 31..28
    { kLoadUpperImmediate,    0xFFE00000 },  // opcode, rs
    { kHiLoReads,             0xFFFF07FF },  // opcode 0, rs, rt, sa, function code
    { kWholeWords,            0xFFFFFFFF },  // the whole word
}};

namespace pattern_operands {
using enum Operand;

inline constexpr std::array<PatternRow, kPatternRowCount> kPatternRows = {{
    //  group                 value       cond     text                        operands             target        slot     writes      base  immediate
    // ---- 1: register forms, by function code -----------------------------------------------
    { kRegisterForms,         0x00000004, kAlways, "SLLV    R%d,R%d,R%d",      {Rd, Rt, Rs},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000006, kAlways, "SRLV    R%d,R%d,R%d",      {Rd, Rt, Rs},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000007, kAlways, "SRAV    R%d,R%d,R%d",      {Rd, Rt, Rs},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000014, kAlways, "DSLLV   R%d,R%d,R%d",      {Rd, Rt, Rs},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000016, kAlways, "DSRLV   R%d,R%d,R%d",      {Rd, Rt, Rs},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000017, kAlways, "DSRAV   R%d,R%d,R%d",      {Rd, Rt, Rs},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000020, kAlways, "ADD     R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000021, kAlways, "ADDU    R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000022, kAlways, "SUB     R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000023, kAlways, "SUBU    R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000024, kAlways, "AND     R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000025, kAlways, "OR      R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000026, kAlways, "XOR     R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x00000027, kAlways, "NOR     R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x0000002A, kAlways, "SLT     R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x0000002B, kAlways, "SLTU    R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x0000002C, kAlways, "DADD    R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x0000002D, kAlways, "DADDU   R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x0000002E, kAlways, "DSUB    R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kRegisterForms,         0x0000002F, kAlways, "DSUBU   R%d,R%d,R%d",      {Rd, Rs, Rt},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },

    // ---- 2: primary opcodes ------------------------------------------------------------------
    { kPrimaryOpcodes,        0x08000000, kAlways, "J       0x%.8lX",          {JumpTarget},        kJumpsTo,     kSlot,   kNoWrite,   None, kNoImmediate },
    { kPrimaryOpcodes,        0x0C000000, kAlways, "JAL     0x%.8lX",          {JumpTarget},        kCallsTo,     kSlot,   kWritesR31, None, kNoImmediate },
    { kPrimaryOpcodes,        0x10000000, kAlways, "BEQ     R%d,R%d,0x%.8lX",  {Rs, Rt, BranchTarget},kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kPrimaryOpcodes,        0x14000000, kAlways, "BNE     R%d,R%d,0x%.8lX",  {Rs, Rt, BranchTarget},kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kPrimaryOpcodes,        0x20000000, kAlways, "ADDI    R%d,R%d,0x%.4X",   {Rt, Rs, Imm},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x24000000, kAlways, "ADDIU   R%d,R%d,0x%.4X",   {Rt, Rs, Imm},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x28000000, kAlways, "SLTI    R%d,R%d,0x%.4X",   {Rt, Rs, Imm},       kNoTarget,    kNoSlot, kWritesRt,  None, kNoImmediate },
    { kPrimaryOpcodes,        0x2C000000, kAlways, "SLTIU   R%d,R%d,0x%.4X",   {Rt, Rs, Imm},       kNoTarget,    kNoSlot, kWritesRt,  None, kNoImmediate },
    { kPrimaryOpcodes,        0x30000000, kAlways, "ANDI    R%d,R%d,0x%.4X",   {Rt, Rs, Imm},       kNoTarget,    kNoSlot, kWritesRt,  None, kNoImmediate },
    { kPrimaryOpcodes,        0x34000000, kAlways, "ORI     R%d,R%d,0x%.4X",   {Rt, Rs, Imm},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowOred     },
    { kPrimaryOpcodes,        0x38000000, kAlways, "XORI    R%d,R%d,0x%.4X",   {Rt, Rs, Imm},       kNoTarget,    kNoSlot, kWritesRt,  None, kNoImmediate },
    { kPrimaryOpcodes,        0x50000000, kAlways, "BEQL    R%d,R%d,0x%.8lX",  {Rs, Rt, BranchTarget},kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kPrimaryOpcodes,        0x54000000, kAlways, "BNEL    R%d,R%d,0x%.8lX",  {Rs, Rt, BranchTarget},kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kPrimaryOpcodes,        0x60000000, kAlways, "DADDI   R%d,R%d,0x%.4X",   {Rt, Rs, Imm},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x64000000, kAlways, "DADDIU  R%d,R%d,0x%.4X",   {Rt, Rs, Imm},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x68000000, kAlways, "LDL     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x6C000000, kAlways, "LDR     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x80000000, kAlways, "LB      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x84000000, kAlways, "LH      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x88000000, kAlways, "LWL     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x8C000000, kAlways, "LW      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x90000000, kAlways, "LBU     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x94000000, kAlways, "LHU     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x98000000, kAlways, "LWR     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0x9C000000, kAlways, "LWU     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xA0000000, kAlways, "SB      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xA4000000, kAlways, "SH      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xA8000000, kAlways, "SWL     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xAC000000, kAlways, "SW      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xB0000000, kAlways, "SDL     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xB4000000, kAlways, "SDR     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xB8000000, kAlways, "SWR     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xBC000000, kAlways, "CACHE   R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kPrimaryOpcodes,        0xC0000000, kAlways, "LL      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xD0000000, kAlways, "LLD     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xDC000000, kAlways, "LD      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xE0000000, kAlways, "SC      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xF0000000, kAlways, "SCD     R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kWritesRt,  Rs,   kLowAdded    },
    { kPrimaryOpcodes,        0xFC000000, kAlways, "SD      R%d,0x%.4X(R%d)",  {Rt, Imm, Rs},       kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },

    // ---- 3: coprocessor branches, opcodes 16..19 with rs 8, by rt ----------------------------
    { kCopBranches,           0x41000000, kZNot3,  "BC%dF    0x%.8lX",         {Z, BranchTarget},   kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kCopBranches,           0x41010000, kZNot3,  "BC%dT    0x%.8lX",         {Z, BranchTarget},   kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kCopBranches,           0x41020000, kZNot3,  "BC%dFL   0x%.8lX",         {Z, BranchTarget},   kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kCopBranches,           0x41030000, kZNot3,  "BC%dTL   0x%.8lX",         {Z, BranchTarget},   kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },

    // ---- 4: opcode 1 by rt, and the zero-compare branches with rt 0 --------------------------
    { kRegimmAndZeroBranches, 0x04000000, kAlways, "BLTZ    R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x04010000, kAlways, "BGEZ    R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x04020000, kAlways, "BLTZL   R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x04030000, kAlways, "BGEZL   R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x04080000, kAlways, "TGEI    R%d,0x%.4X",       {Rs, Imm},           kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x04090000, kAlways, "TGEIU   R%d,0x%.4X",       {Rs, Imm},           kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x040A0000, kAlways, "TLTI    R%d,0x%.4X",       {Rs, Imm},           kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x040B0000, kAlways, "TLTIU   R%d,0x%.4X",       {Rs, Imm},           kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x040C0000, kAlways, "TEQI    R%d,0x%.4X",       {Rs, Imm},           kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x040E0000, kAlways, "TNEI    R%d,0x%.4X",       {Rs, Imm},           kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x04100000, kAlways, "BLTZAL  R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kWritesR31, None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x04110000, kAlways, "BGEZAL  R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kWritesR31, None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x04120000, kAlways, "BLTZALL R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kWritesR31, None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x04130000, kAlways, "BGEZALL R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kWritesR31, None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x18000000, kAlways, "BLEZ    R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x1C000000, kAlways, "BGTZ    R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x58000000, kAlways, "BLEZL   R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },
    { kRegimmAndZeroBranches, 0x5C000000, kAlways, "BGTZL   R%d,0x%.8lX",      {Rs, BranchTarget},  kBranchesTo,  kSlot,   kNoWrite,   None, kNoImmediate },

    // ---- 5: system and trap forms, opcode 0 by function code alone ---------------------------
    { kSystemAndTraps,        0x0000000C, kAlways, "SYSCALL",                  {},                  kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kSystemAndTraps,        0x0000000D, kAlways, "BREAK",                    {},                  kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kSystemAndTraps,        0x00000030, kAlways, "TGE     R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kSystemAndTraps,        0x00000031, kAlways, "TGEU    R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kSystemAndTraps,        0x00000032, kAlways, "TLT     R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kSystemAndTraps,        0x00000033, kAlways, "TLTU    R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kSystemAndTraps,        0x00000034, kAlways, "TEQ     R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kSystemAndTraps,        0x00000036, kAlways, "TNE     R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },

    // ---- 6: coprocessor moves, opcodes 16..19 with rs 0, 2, 4, 6 -----------------------------
    { kCopMoves,              0x40000000, kZNot3,  "MFC%d    R%d,R%d",         {Z, Rt, Rd},         kNoTarget,    kNoSlot, kWritesRt,  None, kNoImmediate },
    { kCopMoves,              0x40400000, kZ1or2,  "CFC%d    R%d,R%d",         {Z, Rt, Rd},         kNoTarget,    kNoSlot, kWritesRt,  None, kNoImmediate },
    { kCopMoves,              0x40800000, kZNot3,  "MTC%d    R%d,R%d",         {Z, Rt, Rd},         kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kCopMoves,              0x40C00000, kZNot3,  "CTC%d    R%d,R%d",         {Z, Rt, Rd},         kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },

    // ---- 7: coprocessor operation, opcodes 16..19 with bit 25 set ----------------------------
    { kCopOperation,          0x42000000, kZNot3,  "COP%d    0x%.8lX",         {Z, Cofun},          kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },

    // ---- 8: multiply and divide, opcode 0 with rd 0 and sa 0 ---------------------------------
    { kMultiplyDivide,        0x00000018, kAlways, "MULT    R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kMultiplyDivide,        0x00000019, kAlways, "MULTU   R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kMultiplyDivide,        0x0000001A, kAlways, "DIV     R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kMultiplyDivide,        0x0000001B, kAlways, "DIVU    R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kMultiplyDivide,        0x0000001C, kAlways, "DMULT   R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kMultiplyDivide,        0x0000001D, kAlways, "DMULTU  R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kMultiplyDivide,        0x0000001E, kAlways, "DDIV    R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kMultiplyDivide,        0x0000001F, kAlways, "DDIVU   R%d,R%d",          {Rs, Rt},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },

    // ---- 9: coprocessor 0 moves, with the doubleword forms -----------------------------------
    { kCop0Moves,             0x40000000, kAlways, "MFC0    R%d,R%d",          {Rt, Rd},            kNoTarget,    kNoSlot, kWritesRt,  None, kNoImmediate },
    { kCop0Moves,             0x40200000, kAlways, "DMFC0   R%d,R%d",          {Rt, Rd},            kNoTarget,    kNoSlot, kWritesRt,  None, kNoImmediate },
    { kCop0Moves,             0x40800000, kAlways, "MTC0    R%d,R%d",          {Rt, Rd},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kCop0Moves,             0x40A00000, kAlways, "DMTC0   R%d,R%d",          {Rt, Rd},            kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },

    // ---- 10: constant shifts, opcode 0 with rs 0 (the ...32 forms print sa as it is) --------
    { kConstantShifts,        0x00000000, kAlways, "SLL     R%d,R%d,%d",       {Rd, Rt, Sa},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kConstantShifts,        0x00000002, kAlways, "SRL     R%d,R%d,%d",       {Rd, Rt, Sa},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kConstantShifts,        0x00000003, kAlways, "SRA     R%d,R%d,%d",       {Rd, Rt, Sa},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kConstantShifts,        0x00000038, kAlways, "DSLL    R%d,R%d,%d",       {Rd, Rt, Sa},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kConstantShifts,        0x0000003A, kAlways, "DSRL    R%d,R%d,%d",       {Rd, Rt, Sa},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kConstantShifts,        0x0000003B, kAlways, "DSRA    R%d,R%d,%d",       {Rd, Rt, Sa},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kConstantShifts,        0x0000003C, kAlways, "DSLL32  R%d,R%d,%d",       {Rd, Rt, Sa},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kConstantShifts,        0x0000003E, kAlways, "DSRL32  R%d,R%d,%d",       {Rd, Rt, Sa},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kConstantShifts,        0x0000003F, kAlways, "DSRA32  R%d,R%d,%d",       {Rd, Rt, Sa},        kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },

    // ---- 11: JALR, opcode 0 with rt 0 and sa 0 -----------------------------------------------
    { kJumpAndLinkRegister,   0x00000009, kAlways, "JALR    R%d,R%d",          {Rd, Rs},            kNoTarget,    kSlot,   kWritesRd,  None, kNoImmediate },

    // ---- 12: JR, MTHI, MTLO, opcode 0 with rt, rd and sa 0 -----------------------------------
    { kOneRegisterForms,      0x00000008, kAlways, "JR      R%d",              {Rs},                kNoTarget,    kSlot,   kNoWrite,   None, kNoImmediate },
    { kOneRegisterForms,      0x00000011, kAlways, "MTHI    R%d",              {Rs},                kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kOneRegisterForms,      0x00000013, kAlways, "MTLO    R%d",              {Rs},                kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },

    // ---- 13: coprocessor loads and stores, by bits 31..28 ------------------------------------
    { kCopLoadsStores,        0xC0000000, kZ1or2,  "LWC%d    R%d,0x%.4X(R%d)", {Z, Rt, Imm, Rs},    kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kCopLoadsStores,        0xD0000000, kZ1or2,  "LDC%d    R%d,0x%.4X(R%d)", {Z, Rt, Imm, Rs},    kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kCopLoadsStores,        0xE0000000, kZ1or2,  "SWC%d    R%d,0x%.4X(R%d)", {Z, Rt, Imm, Rs},    kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },
    { kCopLoadsStores,        0xF0000000, kZ1or2,  "SDC%d    R%d,0x%.4X(R%d)", {Z, Rt, Imm, Rs},    kNoTarget,    kNoSlot, kNoWrite,   Rs,   kLowAdded    },

    // ---- 14: LUI, opcode 15 with rs 0 --------------------------------------------------------
    { kLoadUpperImmediate,    0x3C000000, kAlways, "LUI     R%d,0x%.4X",       {Rt, Imm},           kNoTarget,    kNoSlot, kWritesRt,  None, kHighHalf    },

    // ---- 15: MFHI, MFLO, opcode 0 with rs, rt and sa 0 ---------------------------------------
    { kHiLoReads,             0x00000010, kAlways, "MFHI    R%d",              {Rd},                kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },
    { kHiLoReads,             0x00000012, kAlways, "MFLO    R%d",              {Rd},                kNoTarget,    kNoSlot, kWritesRd,  None, kNoImmediate },

    // ---- 16: whole words (ERET's spaces cover the COP0 text drawn before it) -----------------
    { kWholeWords,            0x0000000F, kAlways, "SYNC",                     {},                  kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kWholeWords,            0x42000001, kAlways, "TLBR",                     {},                  kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kWholeWords,            0x42000002, kAlways, "TLBWI",                    {},                  kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kWholeWords,            0x42000006, kAlways, "TLBWR",                    {},                  kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kWholeWords,            0x42000008, kAlways, "TLBP",                     {},                  kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
    { kWholeWords,            0x42000018, kAlways, "ERET              ",       {},                  kNoTarget,    kNoSlot, kNoWrite,   None, kNoImmediate },
}};
}  // namespace pattern_operands
// clang-format on

using pattern_operands::kPatternRows;

// Subtracts 1 because groups count from 1 and the array from 0. The group must lie in 1..16: a
// zero-filled row would index before the array, which is an error in a constant expression and
// undefined at run time.
constexpr uint32_t GroupMask(PatternGroupId group) {
    return kPatternGroups[group - 1].mask;
}
