// The whole VR4300 as the Program view's second decoder reads it: its instruction groups and rows,
// the floating-point unit's among them, with what each row means.
//
// The rows follow the pattern table's shape (group and mask, value, condition, text, operands) and
// its texts wherever the pattern table names the same instruction, so that the two decoders differ
// only where this one knows more: the floating-point unit, the F registers of its loads, stores and
// moves, the COP0 registers by name, CACHE's operation as a number. A word matches at most one row
// of this table (its build checks it); a word it has no row for is one the VR4300 does not define,
// and shows what the pattern table shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "views/pattern_table.h"

// A group's number is its place in the order its lookups are made in.
enum class WholeGroup : uint8_t {
    // Leaves rs, rt and rd free and needs sa to be zero. The word 0x00851021 masked with
    // 0xFC0007FF gives 0x00000021, the ADDU row, and its fields print as R2,R4,R5. With any bit of
    // sa set, the masked word no longer equals a value in this group.
    RegisterForms = 1,
    // Only the top six bits decide, so everything below them is left to the operands: 0x8FBF0014
    // masks to 0x8C000000, which is LW R31,0x0014(R29). An opcode that also needs a register field
    // to be zero, such as LUI or BLEZ, belongs to another group, because this mask could not check
    // that field.
    PrimaryOpcodes,
    // All of the upper half is fixed and the lower half is the branch offset. In rt, bit 0 chooses
    // between the F and T forms and bit 1 marks the likely forms, so 0x45030000 is BC1TL.
    CopBranches,
    // The rt field is part of the match here instead of naming a register, and rs stays free:
    // 0x04910003 masks to 0x04110000, BGEZAL on R4. The group isn't made of branches alone: its
    // TGEI to TNEI rows are traps that take an immediate and carry no branch flag.
    RegimmAndZeroBranches,
    // Bits 25 to 6 are left out of the match, since SYSCALL and BREAK may carry a code there and
    // the register traps hold rs, rt and a code. 0x0007000D therefore still masks to 0x0000000D,
    // BREAK.
    SystemAndTraps,
    // The rs field selects the direction and kind of move, rt and rd stay free, and the low eleven
    // bits must be zero. 0x40886000 masks to 0x40800000, MTC0, with 8 in rt and 12 in rd.
    CopMoves,
    // The results go to HI and LO, so rd names nothing and must be zero. 0x0085001A is DIV R4,R5,
    // but 0x0085101A, with 2 in rd, masks to 0x0000101A and has no row.
    MultiplyDivide,
    // Here rs must be zero and sa is free, the reverse of RegisterForms. 0x00041080 is SLL
    // R2,R4,2. The all-zero word also lands here, as SLL with R0, R0 and 0, which is the usual
    // MIPS no-op.
    ConstantShifts,
    // Unlike JR, this form keeps rd free, because the register that receives the return address is
    // encoded there: 0x0040F809 masks to 0x00000009 and reads as R31,R2.
    JumpAndLinkRegister,
    // Only rs may vary. 0x03E00008 masks to 0x00000008, JR, with 31 in rs.
    OneRegisterForms,
    // A group of its own because rs must be zero, which the opcode mask alone would not check.
    // 0x3C048001 masks to 0x3C000000 and reads as R4,0x8001.
    LoadUpperImmediate,
    // Only rd, the destination, may vary: 0x00001012 masks to 0x00000012, MFLO into R2.
    HiLoReads,
    // Every bit counts, so a word that differs from one of these values in a single bit doesn't
    // match it.
    WholeWords,
    // The format in rs is part of the value, while ft, fs and fd are free. 0x460E6100 masks to
    // 0x46000000, ADD.S F4,F12,F14.
    FpuThreeOperands,
    // The format in rs is that of the source, so a conversion's last suffix agrees with it:
    // 0x468021A0 has rs 20 (W), masks to 0x46800020 and is CVT.S.W F6,F4. Function codes 0 to 3
    // are left to FpuThreeOperands, which keeps the two groups from both matching a word.
    FpuTwoOperands,
    // A compare has no destination register, so the fd bits must be zero while ft and fs stay
    // free. 0x460C203C masks to 0x4600003C, C.LT.S F4,F12.
    FpuCompares,
};

// The values that fill a text's placeholders after the offset and the word: each names the field it
// is taken from and what that field holds.
enum class WholeOperand : uint8_t {
    // Must stay the first enumerator, with value zero: rows list only the operands they use, and
    // the rest of the array is zero-filled, which makes those entries None.
    None,
    // Bits 25 to 21. In loads, stores and CACHE this is the base register, printed last, inside
    // the parentheses.
    Rs, // general registers in the rs, rt and rd fields: "R%d", or their ABI names
    // Bits 20 to 16. The kind says where the number is, not whether the register is written: rt is
    // the destination of LW and ADDIU but a source of SW, BEQ and ADDU.
    Rt,
    // Bits 15 to 11, the destination in the rows that use it. In JALR it receives the return
    // address.
    Rd,
    // Bits 10 to 6, so 0 to 31. DSLL32, DSRL32 and DSRA32 shift by 32 more than the number
    // printed: a 4 there means a shift of 36.
    Sa,  // a shift amount: "%d"
    // The low sixteen bits. Whether the processor treats them as signed depends on the
    // instruction: 0xFFF8 adds -8 in ADDIU, but ORI extends it with zeros.
    Imm, // "0x%.4X"
    // Depends on where the word is as well as on its bits. On MIPS the signed 16-bit field counts
    // words from the delay slot, so a field of 3 in a branch at 0x100 leads to 0x104 + 0xC =
    // 0x110. The texts print it with "%.8lX", which needs an unsigned long argument.
    BranchTarget,
    // Taken from the low 26 bits, which count words on MIPS: 0x0C000400 holds 0x400, so byte
    // address 0x1000 within the current 256 MB region. Like a branch target, it is printed through
    // "%.8lX" and must be passed as an unsigned long.
    JumpTarget,
    // In rd's bits, 15 to 11. It is a source in arithmetic, compares and MFC1, but the destination
    // in MTC1 and DMTC1.
    Fs, // floating-point registers in the rd, rt and sa fields: "F%d"
    // In rt's bits, 20 to 16. Besides being the second source in arithmetic and compares, it is
    // the register that LWC1 and LDC1 load and SWC1 and SDC1 store.
    Ft,
    // In sa's bits, 10 to 6. This is the destination of the arithmetic and conversion rows,
    // printed first although it lies lowest in the word.
    Fd,
    // The one kind whose placeholder takes a string. A caller that fills the text has to turn the
    // register number into a character pointer first, since passing the number itself to "%s" is
    // undefined behaviour.
    Cop0Rd,       // a COP0 register in rd, by name: "%s"
    // Used by CFC1 and CTC1. It isn't an F register, which is why those rows set neither kReadsF
    // nor kWritesF and IsFloatRegister rejects this kind.
    FpuControlRd, // an FPU control register in rd: "FCR%d" (0 the revision, 31 the control/status)
    // The text shows the same "R%d" as for a general register, so only the operand kind tells the
    // two apart. Using Rt in the COP2 loads and stores instead would make IsGeneralRegister accept
    // them, and they could be given an ABI name that is wrong for them.
    CopRt,        // a register of COP2, or a COP0 control register, in rt or rd: "R%d", never a name
    // The rd counterpart of CopRt, used by the COP2 moves and by CTC0. In those rows rt is still a
    // general register, so one line can hold both kinds.
    CopRd,
    // Five bits, 0 to 31, that would otherwise be read as a register number. A value of 21 prints
    // as 0x0015. On MIPS the low two bits choose the cache and the upper three the operation on
    // it.
    CacheOp, // CACHE's operation in rt: "0x%.4X"
};

// Has to equal the number of the last group, FpuCompares, because WholeGroupMask uses group
// numbers as positions in an array of this size.
constexpr int kWholeGroupCount = 16;
// Has to change together with the table. With more rows than this the table doesn't compile, but
// with fewer the array is silently filled up with zeroed rows, whose group is 0, which no
// WholeGroup enumerator has, and whose text is null.
constexpr int kWholeRowCount = 224;

// What a row does, for the readers that must not read its mnemonic to know: one bit each.
namespace whole_meaning {
// No bit at all, so it can only be tested by comparing the whole meaning with zero; a test with &
// is never true. It covers the traps, SYSCALL and BREAK too, so plain doesn't mean that control
// cannot leave the line.
constexpr uint8_t kPlain = 0;
// Set by form, not by outcome: BEQ R0,R0 is always taken and still counts as conditional. A row
// has at most one of kBranch, kJump and kRegisterJump.
constexpr uint8_t kBranch = 1 << 0;       // a conditional branch to the target it prints
// Kept apart from kBranch because execution never falls through a J. For JAL the value is kJump |
// kLinks, 2 + 8 = 10, and the code after its delay slot is normally reached again on return.
constexpr uint8_t kJump = 1 << 1;         // J and JAL, to the target they print
// The printed line gives no target address to follow. ERET names no register either: its address
// comes from COP0, and unlike the other jumps it has no delay slot.
constexpr uint8_t kRegisterJump = 1 << 2; // to an address held in a register (JR, JALR, ERET)
// The register is R31, except for JALR, which writes the one in rd. The linking branches, BLTZAL
// and its relatives, write it even when the branch is not taken.
constexpr uint8_t kLinks = 1 << 3;        // writes the return address
// Appears only together with kBranch. For BLTZALL the three flags add up to 1 + 8 + 16 = 25.
constexpr uint8_t kLikely = 1 << 4;       // the delay slot runs only when the branch is taken
// Set for FPU stores, moves out of the FPU, compares and arithmetic. A compare sets this one
// alone, since its result goes to the FPU's condition bit, which the BC1 branches test, and not to
// an F register.
constexpr uint8_t kReadsF = 1 << 5;       // reads a floating-point register
// Set for FPU loads, moves into the FPU and arithmetic. The register written isn't always Fd: it
// is Ft in LWC1 and Fs in MTC1. The seven flags use bits 0 to 6, so a uint8_t has room for one
// more.
constexpr uint8_t kWritesF = 1 << 6;      // writes a floating-point register
} // namespace whole_meaning

// Ties a group to the bits of a word that its rows compare. An entry's position matters as well as
// its contents, because WholeGroupMask finds it by position.
struct WholeGroupEntry {
    // Not read by WholeGroupMask, so an entry in the wrong place would give another group's mask
    // without any sign of it. It has to equal the entry's index plus one.
    WholeGroup id;
    // The set bits are the ones compared; the clear bits are operand fields or are ignored.
    // Widening a mask rejects words that matched before, while narrowing it can make one word
    // match rows in two groups.
    uint32_t mask;
};

// text follows the prefix "%.8lX  %.8X  " that every row shares (the offset, then the word). A
// mnemonic of eight characters or more is followed by one space.
struct WholeRow {
    // Selects the mask through WholeGroupMask, and so decides which bits of value are meaningful.
    WholeGroup group;
    // What the word must equal after masking. A bit set here outside the group's mask would make
    // the row unreachable, since masking always clears that bit in the word.
    uint32_t value;
    // Every row of this table gives kAlways.
    PatternCondition condition;
    // A printf format whose placeholders must agree with operands in number, order and type: "%d"
    // and "%.4X" take an int-sized value, "%.8lX" an unsigned long and "%s" a string. Nothing in
    // this struct checks that agreement, so change the two together.
    const char* text;
    // In the order of printing, not of the fields in the word. ADDU lists Rd, Rs, Rt but SLLV
    // lists Rd, Rt, Rs, because the assembler syntax puts the shift amount last. Unused entries at
    // the end are None.
    std::array<WholeOperand, kMaxOperands> operands;
    // The whole_meaning bits combined with |. Code that follows branches or tracks F registers
    // should depend on these, so a new row needs them set correctly even though its printed line
    // would look right without them.
    uint8_t meaning;
};

// clang-format off
inline constexpr std::array<WholeGroupEntry, kWholeGroupCount> kWholeGroups = {{
    { WholeGroup::RegisterForms,         0xFC0007FF },  // opcode 0, sa 0, function code
    { WholeGroup::PrimaryOpcodes,        0xFC000000 },  // opcode
    { WholeGroup::CopBranches,           0xFFFF0000 },  // opcode, rs 8, rt
    { WholeGroup::RegimmAndZeroBranches, 0xFC1F0000 },  // opcode, rt
    { WholeGroup::SystemAndTraps,        0xFC00003F },  // opcode 0, function code
    { WholeGroup::CopMoves,              0xFFE007FF },  // opcode, rs, bits 10..0
    { WholeGroup::MultiplyDivide,        0xFC00FFFF },  // opcode 0, rd, sa, function code
    { WholeGroup::ConstantShifts,        0xFFE0003F },  // opcode 0, rs, function code
    { WholeGroup::JumpAndLinkRegister,   0xFC1F07FF },  // opcode 0, rt, sa, function code
    { WholeGroup::OneRegisterForms,      0xFC1FFFFF },  // opcode 0, rt, rd, sa, function code
    { WholeGroup::LoadUpperImmediate,    0xFFE00000 },  // opcode, rs
    { WholeGroup::HiLoReads,             0xFFFF07FF },  // opcode 0, rs, rt, sa, function code
    { WholeGroup::WholeWords,            0xFFFFFFFF },  // the whole word
    { WholeGroup::FpuThreeOperands,      0xFFE0003F },  // COP1, format, function code
    { WholeGroup::FpuTwoOperands,        0xFFFF003F },  // COP1, format, ft 0, function code
    { WholeGroup::FpuCompares,           0xFFE007FF },  // COP1, format, fd 0, function code
}};

namespace whole_rows {
using enum WholeGroup;
using enum WholeOperand;
using namespace whole_meaning;

// Rows stand in group order and ascend by value within a group, which makes a duplicate easy to
// spot. Opcode 0 is shared by many groups, and they stay apart because no function code appears in
// two of them: 0x04 is only in RegisterForms, 0x00 only in ConstantShifts. A new row has to keep
// that separation, fit its group's mask and raise kWholeRowCount. The names stand unqualified
// thanks to the using declarations above, which are confined to whole_rows so that short names
// such as Rs and None don't spread to every includer.
inline constexpr std::array<WholeRow, kWholeRowCount> kWholeRows = {{
    //  group                  value       cond     text                           operands                 meaning
    // ---- register forms, by function code --------------------------------------------------------------------------
    { RegisterForms,         0x00000004, kAlways, "SLLV    R%d,R%d,R%d",          {Rd, Rt, Rs},            kPlain },
    { RegisterForms,         0x00000006, kAlways, "SRLV    R%d,R%d,R%d",          {Rd, Rt, Rs},            kPlain },
    { RegisterForms,         0x00000007, kAlways, "SRAV    R%d,R%d,R%d",          {Rd, Rt, Rs},            kPlain },
    { RegisterForms,         0x00000014, kAlways, "DSLLV   R%d,R%d,R%d",          {Rd, Rt, Rs},            kPlain },
    { RegisterForms,         0x00000016, kAlways, "DSRLV   R%d,R%d,R%d",          {Rd, Rt, Rs},            kPlain },
    { RegisterForms,         0x00000017, kAlways, "DSRAV   R%d,R%d,R%d",          {Rd, Rt, Rs},            kPlain },
    { RegisterForms,         0x00000020, kAlways, "ADD     R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x00000021, kAlways, "ADDU    R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x00000022, kAlways, "SUB     R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x00000023, kAlways, "SUBU    R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x00000024, kAlways, "AND     R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x00000025, kAlways, "OR      R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x00000026, kAlways, "XOR     R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x00000027, kAlways, "NOR     R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x0000002A, kAlways, "SLT     R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x0000002B, kAlways, "SLTU    R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x0000002C, kAlways, "DADD    R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x0000002D, kAlways, "DADDU   R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x0000002E, kAlways, "DSUB    R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },
    { RegisterForms,         0x0000002F, kAlways, "DSUBU   R%d,R%d,R%d",          {Rd, Rs, Rt},            kPlain },

    // ---- primary opcodes, the coprocessor loads and stores among them -----------------------------------------------
    { PrimaryOpcodes,        0x08000000, kAlways, "J       0x%.8lX",              {JumpTarget},            kJump },
    { PrimaryOpcodes,        0x0C000000, kAlways, "JAL     0x%.8lX",              {JumpTarget},            kJump | kLinks },
    { PrimaryOpcodes,        0x10000000, kAlways, "BEQ     R%d,R%d,0x%.8lX",      {Rs, Rt, BranchTarget},  kBranch },
    { PrimaryOpcodes,        0x14000000, kAlways, "BNE     R%d,R%d,0x%.8lX",      {Rs, Rt, BranchTarget},  kBranch },
    { PrimaryOpcodes,        0x20000000, kAlways, "ADDI    R%d,R%d,0x%.4X",       {Rt, Rs, Imm},           kPlain },
    { PrimaryOpcodes,        0x24000000, kAlways, "ADDIU   R%d,R%d,0x%.4X",       {Rt, Rs, Imm},           kPlain },
    { PrimaryOpcodes,        0x28000000, kAlways, "SLTI    R%d,R%d,0x%.4X",       {Rt, Rs, Imm},           kPlain },
    { PrimaryOpcodes,        0x2C000000, kAlways, "SLTIU   R%d,R%d,0x%.4X",       {Rt, Rs, Imm},           kPlain },
    { PrimaryOpcodes,        0x30000000, kAlways, "ANDI    R%d,R%d,0x%.4X",       {Rt, Rs, Imm},           kPlain },
    { PrimaryOpcodes,        0x34000000, kAlways, "ORI     R%d,R%d,0x%.4X",       {Rt, Rs, Imm},           kPlain },
    { PrimaryOpcodes,        0x38000000, kAlways, "XORI    R%d,R%d,0x%.4X",       {Rt, Rs, Imm},           kPlain },
    { PrimaryOpcodes,        0x50000000, kAlways, "BEQL    R%d,R%d,0x%.8lX",      {Rs, Rt, BranchTarget},  kBranch | kLikely },
    { PrimaryOpcodes,        0x54000000, kAlways, "BNEL    R%d,R%d,0x%.8lX",      {Rs, Rt, BranchTarget},  kBranch | kLikely },
    { PrimaryOpcodes,        0x60000000, kAlways, "DADDI   R%d,R%d,0x%.4X",       {Rt, Rs, Imm},           kPlain },
    { PrimaryOpcodes,        0x64000000, kAlways, "DADDIU  R%d,R%d,0x%.4X",       {Rt, Rs, Imm},           kPlain },
    { PrimaryOpcodes,        0x68000000, kAlways, "LDL     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0x6C000000, kAlways, "LDR     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0x80000000, kAlways, "LB      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0x84000000, kAlways, "LH      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0x88000000, kAlways, "LWL     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0x8C000000, kAlways, "LW      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0x90000000, kAlways, "LBU     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0x94000000, kAlways, "LHU     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0x98000000, kAlways, "LWR     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0x9C000000, kAlways, "LWU     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xA0000000, kAlways, "SB      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xA4000000, kAlways, "SH      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xA8000000, kAlways, "SWL     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xAC000000, kAlways, "SW      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xB0000000, kAlways, "SDL     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xB4000000, kAlways, "SDR     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xB8000000, kAlways, "SWR     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xBC000000, kAlways, "CACHE   0x%.4X,0x%.4X(R%d)",   {CacheOp, Imm, Rs},      kPlain },
    { PrimaryOpcodes,        0xC0000000, kAlways, "LL      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xC4000000, kAlways, "LWC1    F%d,0x%.4X(R%d)",      {Ft, Imm, Rs},           kWritesF },
    { PrimaryOpcodes,        0xC8000000, kAlways, "LWC2    R%d,0x%.4X(R%d)",      {CopRt, Imm, Rs},        kPlain },
    { PrimaryOpcodes,        0xD0000000, kAlways, "LLD     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xD4000000, kAlways, "LDC1    F%d,0x%.4X(R%d)",      {Ft, Imm, Rs},           kWritesF },
    { PrimaryOpcodes,        0xD8000000, kAlways, "LDC2    R%d,0x%.4X(R%d)",      {CopRt, Imm, Rs},        kPlain },
    { PrimaryOpcodes,        0xDC000000, kAlways, "LD      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xE0000000, kAlways, "SC      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xE4000000, kAlways, "SWC1    F%d,0x%.4X(R%d)",      {Ft, Imm, Rs},           kReadsF },
    { PrimaryOpcodes,        0xE8000000, kAlways, "SWC2    R%d,0x%.4X(R%d)",      {CopRt, Imm, Rs},        kPlain },
    { PrimaryOpcodes,        0xF0000000, kAlways, "SCD     R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },
    { PrimaryOpcodes,        0xF4000000, kAlways, "SDC1    F%d,0x%.4X(R%d)",      {Ft, Imm, Rs},           kReadsF },
    { PrimaryOpcodes,        0xF8000000, kAlways, "SDC2    R%d,0x%.4X(R%d)",      {CopRt, Imm, Rs},        kPlain },
    { PrimaryOpcodes,        0xFC000000, kAlways, "SD      R%d,0x%.4X(R%d)",      {Rt, Imm, Rs},           kPlain },

    // ---- coprocessor branches, on each coprocessor's condition ------------------------------------------------------
    { CopBranches,           0x41000000, kAlways, "BC0F    0x%.8lX",              {BranchTarget},          kBranch },
    { CopBranches,           0x41010000, kAlways, "BC0T    0x%.8lX",              {BranchTarget},          kBranch },
    { CopBranches,           0x41020000, kAlways, "BC0FL   0x%.8lX",              {BranchTarget},          kBranch | kLikely },
    { CopBranches,           0x41030000, kAlways, "BC0TL   0x%.8lX",              {BranchTarget},          kBranch | kLikely },
    { CopBranches,           0x45000000, kAlways, "BC1F    0x%.8lX",              {BranchTarget},          kBranch },
    { CopBranches,           0x45010000, kAlways, "BC1T    0x%.8lX",              {BranchTarget},          kBranch },
    { CopBranches,           0x45020000, kAlways, "BC1FL   0x%.8lX",              {BranchTarget},          kBranch | kLikely },
    { CopBranches,           0x45030000, kAlways, "BC1TL   0x%.8lX",              {BranchTarget},          kBranch | kLikely },
    { CopBranches,           0x49000000, kAlways, "BC2F    0x%.8lX",              {BranchTarget},          kBranch },
    { CopBranches,           0x49010000, kAlways, "BC2T    0x%.8lX",              {BranchTarget},          kBranch },
    { CopBranches,           0x49020000, kAlways, "BC2FL   0x%.8lX",              {BranchTarget},          kBranch | kLikely },
    { CopBranches,           0x49030000, kAlways, "BC2TL   0x%.8lX",              {BranchTarget},          kBranch | kLikely },

    // ---- opcode 1 by rt, and the zero-compare branches with rt 0 ----------------------------------------------------
    { RegimmAndZeroBranches, 0x04000000, kAlways, "BLTZ    R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch },
    { RegimmAndZeroBranches, 0x04010000, kAlways, "BGEZ    R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch },
    { RegimmAndZeroBranches, 0x04020000, kAlways, "BLTZL   R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch | kLikely },
    { RegimmAndZeroBranches, 0x04030000, kAlways, "BGEZL   R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch | kLikely },
    { RegimmAndZeroBranches, 0x04080000, kAlways, "TGEI    R%d,0x%.4X",           {Rs, Imm},               kPlain },
    { RegimmAndZeroBranches, 0x04090000, kAlways, "TGEIU   R%d,0x%.4X",           {Rs, Imm},               kPlain },
    { RegimmAndZeroBranches, 0x040A0000, kAlways, "TLTI    R%d,0x%.4X",           {Rs, Imm},               kPlain },
    { RegimmAndZeroBranches, 0x040B0000, kAlways, "TLTIU   R%d,0x%.4X",           {Rs, Imm},               kPlain },
    { RegimmAndZeroBranches, 0x040C0000, kAlways, "TEQI    R%d,0x%.4X",           {Rs, Imm},               kPlain },
    { RegimmAndZeroBranches, 0x040E0000, kAlways, "TNEI    R%d,0x%.4X",           {Rs, Imm},               kPlain },
    { RegimmAndZeroBranches, 0x04100000, kAlways, "BLTZAL  R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch | kLinks },
    { RegimmAndZeroBranches, 0x04110000, kAlways, "BGEZAL  R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch | kLinks },
    { RegimmAndZeroBranches, 0x04120000, kAlways, "BLTZALL R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch | kLinks | kLikely },
    { RegimmAndZeroBranches, 0x04130000, kAlways, "BGEZALL R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch | kLinks | kLikely },
    { RegimmAndZeroBranches, 0x18000000, kAlways, "BLEZ    R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch },
    { RegimmAndZeroBranches, 0x1C000000, kAlways, "BGTZ    R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch },
    { RegimmAndZeroBranches, 0x58000000, kAlways, "BLEZL   R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch | kLikely },
    { RegimmAndZeroBranches, 0x5C000000, kAlways, "BGTZL   R%d,0x%.8lX",          {Rs, BranchTarget},      kBranch | kLikely },

    // ---- system and trap forms, opcode 0 by function code alone (their code fields are not shown) -------------------
    { SystemAndTraps,        0x0000000C, kAlways, "SYSCALL",                      {},                      kPlain },
    { SystemAndTraps,        0x0000000D, kAlways, "BREAK",                        {},                      kPlain },
    { SystemAndTraps,        0x00000030, kAlways, "TGE     R%d,R%d",              {Rs, Rt},                kPlain },
    { SystemAndTraps,        0x00000031, kAlways, "TGEU    R%d,R%d",              {Rs, Rt},                kPlain },
    { SystemAndTraps,        0x00000032, kAlways, "TLT     R%d,R%d",              {Rs, Rt},                kPlain },
    { SystemAndTraps,        0x00000033, kAlways, "TLTU    R%d,R%d",              {Rs, Rt},                kPlain },
    { SystemAndTraps,        0x00000034, kAlways, "TEQ     R%d,R%d",              {Rs, Rt},                kPlain },
    { SystemAndTraps,        0x00000036, kAlways, "TNE     R%d,R%d",              {Rs, Rt},                kPlain },

    // ---- coprocessor moves, each coprocessor's registers by their own file ------------------------------------------
    { CopMoves,              0x40000000, kAlways, "MFC0    R%d,%s",               {Rt, Cop0Rd},            kPlain },
    { CopMoves,              0x40200000, kAlways, "DMFC0   R%d,%s",               {Rt, Cop0Rd},            kPlain },
    { CopMoves,              0x40800000, kAlways, "MTC0    R%d,%s",               {Rt, Cop0Rd},            kPlain },
    { CopMoves,              0x40A00000, kAlways, "DMTC0   R%d,%s",               {Rt, Cop0Rd},            kPlain },
    { CopMoves,              0x40C00000, kAlways, "CTC0    R%d,R%d",              {Rt, CopRd},             kPlain },
    { CopMoves,              0x44000000, kAlways, "MFC1    R%d,F%d",              {Rt, Fs},                kReadsF },
    { CopMoves,              0x44200000, kAlways, "DMFC1   R%d,F%d",              {Rt, Fs},                kReadsF },
    { CopMoves,              0x44400000, kAlways, "CFC1    R%d,FCR%d",            {Rt, FpuControlRd},      kPlain },
    { CopMoves,              0x44800000, kAlways, "MTC1    R%d,F%d",              {Rt, Fs},                kWritesF },
    { CopMoves,              0x44A00000, kAlways, "DMTC1   R%d,F%d",              {Rt, Fs},                kWritesF },
    { CopMoves,              0x44C00000, kAlways, "CTC1    R%d,FCR%d",            {Rt, FpuControlRd},      kPlain },
    { CopMoves,              0x48000000, kAlways, "MFC2    R%d,R%d",              {Rt, CopRd},             kPlain },
    { CopMoves,              0x48400000, kAlways, "CFC2    R%d,R%d",              {Rt, CopRd},             kPlain },
    { CopMoves,              0x48800000, kAlways, "MTC2    R%d,R%d",              {Rt, CopRd},             kPlain },
    { CopMoves,              0x48C00000, kAlways, "CTC2    R%d,R%d",              {Rt, CopRd},             kPlain },

    // ---- multiply and divide, opcode 0 with rd 0 and sa 0 -----------------------------------------------------------
    { MultiplyDivide,        0x00000018, kAlways, "MULT    R%d,R%d",              {Rs, Rt},                kPlain },
    { MultiplyDivide,        0x00000019, kAlways, "MULTU   R%d,R%d",              {Rs, Rt},                kPlain },
    { MultiplyDivide,        0x0000001A, kAlways, "DIV     R%d,R%d",              {Rs, Rt},                kPlain },
    { MultiplyDivide,        0x0000001B, kAlways, "DIVU    R%d,R%d",              {Rs, Rt},                kPlain },
    { MultiplyDivide,        0x0000001C, kAlways, "DMULT   R%d,R%d",              {Rs, Rt},                kPlain },
    { MultiplyDivide,        0x0000001D, kAlways, "DMULTU  R%d,R%d",              {Rs, Rt},                kPlain },
    { MultiplyDivide,        0x0000001E, kAlways, "DDIV    R%d,R%d",              {Rs, Rt},                kPlain },
    { MultiplyDivide,        0x0000001F, kAlways, "DDIVU   R%d,R%d",              {Rs, Rt},                kPlain },

    // ---- constant shifts, opcode 0 with rs 0 (the ...32 forms print sa as it is) ------------------------------------
    { ConstantShifts,        0x00000000, kAlways, "SLL     R%d,R%d,%d",           {Rd, Rt, Sa},            kPlain },
    { ConstantShifts,        0x00000002, kAlways, "SRL     R%d,R%d,%d",           {Rd, Rt, Sa},            kPlain },
    { ConstantShifts,        0x00000003, kAlways, "SRA     R%d,R%d,%d",           {Rd, Rt, Sa},            kPlain },
    { ConstantShifts,        0x00000038, kAlways, "DSLL    R%d,R%d,%d",           {Rd, Rt, Sa},            kPlain },
    { ConstantShifts,        0x0000003A, kAlways, "DSRL    R%d,R%d,%d",           {Rd, Rt, Sa},            kPlain },
    { ConstantShifts,        0x0000003B, kAlways, "DSRA    R%d,R%d,%d",           {Rd, Rt, Sa},            kPlain },
    { ConstantShifts,        0x0000003C, kAlways, "DSLL32  R%d,R%d,%d",           {Rd, Rt, Sa},            kPlain },
    { ConstantShifts,        0x0000003E, kAlways, "DSRL32  R%d,R%d,%d",           {Rd, Rt, Sa},            kPlain },
    { ConstantShifts,        0x0000003F, kAlways, "DSRA32  R%d,R%d,%d",           {Rd, Rt, Sa},            kPlain },

    // ---- JALR, opcode 0 with rt 0 and sa 0 --------------------------------------------------------------------------
    { JumpAndLinkRegister,   0x00000009, kAlways, "JALR    R%d,R%d",              {Rd, Rs},                kRegisterJump | kLinks },

    // ---- JR, MTHI, MTLO, opcode 0 with rt, rd and sa 0 --------------------------------------------------------------
    { OneRegisterForms,      0x00000008, kAlways, "JR      R%d",                  {Rs},                    kRegisterJump },
    { OneRegisterForms,      0x00000011, kAlways, "MTHI    R%d",                  {Rs},                    kPlain },
    { OneRegisterForms,      0x00000013, kAlways, "MTLO    R%d",                  {Rs},                    kPlain },

    // ---- LUI, opcode 15 with rs 0 -----------------------------------------------------------------------------------
    { LoadUpperImmediate,    0x3C000000, kAlways, "LUI     R%d,0x%.4X",           {Rt, Imm},               kPlain },

    // ---- MFHI, MFLO, opcode 0 with rs, rt and sa 0 ------------------------------------------------------------------
    { HiLoReads,             0x00000010, kAlways, "MFHI    R%d",                  {Rd},                    kPlain },
    { HiLoReads,             0x00000012, kAlways, "MFLO    R%d",                  {Rd},                    kPlain },

    // ---- whole words: the TLB operations and ERET have no operands ---------------------------------------------------
    { WholeWords,            0x0000000F, kAlways, "SYNC",                         {},                      kPlain },
    { WholeWords,            0x42000001, kAlways, "TLBR",                         {},                      kPlain },
    { WholeWords,            0x42000002, kAlways, "TLBWI",                        {},                      kPlain },
    { WholeWords,            0x42000006, kAlways, "TLBWR",                        {},                      kPlain },
    { WholeWords,            0x42000008, kAlways, "TLBP",                         {},                      kPlain },
    { WholeWords,            0x42000018, kAlways, "ERET",                         {},                      kRegisterJump },

    // ---- floating point, three registers: COP1 with format S (rs 16) or D (rs 17) -----------------------------------
    { FpuThreeOperands,      0x46000000, kAlways, "ADD.S   F%d,F%d,F%d",          {Fd, Fs, Ft},            kReadsF | kWritesF },
    { FpuThreeOperands,      0x46000001, kAlways, "SUB.S   F%d,F%d,F%d",          {Fd, Fs, Ft},            kReadsF | kWritesF },
    { FpuThreeOperands,      0x46000002, kAlways, "MUL.S   F%d,F%d,F%d",          {Fd, Fs, Ft},            kReadsF | kWritesF },
    { FpuThreeOperands,      0x46000003, kAlways, "DIV.S   F%d,F%d,F%d",          {Fd, Fs, Ft},            kReadsF | kWritesF },
    { FpuThreeOperands,      0x46200000, kAlways, "ADD.D   F%d,F%d,F%d",          {Fd, Fs, Ft},            kReadsF | kWritesF },
    { FpuThreeOperands,      0x46200001, kAlways, "SUB.D   F%d,F%d,F%d",          {Fd, Fs, Ft},            kReadsF | kWritesF },
    { FpuThreeOperands,      0x46200002, kAlways, "MUL.D   F%d,F%d,F%d",          {Fd, Fs, Ft},            kReadsF | kWritesF },
    { FpuThreeOperands,      0x46200003, kAlways, "DIV.D   F%d,F%d,F%d",          {Fd, Fs, Ft},            kReadsF | kWritesF },

    // ---- floating point, two registers (ft 0): S (rs 16), D (rs 17), W (rs 20), L (rs 21) ---------------------------
    { FpuTwoOperands,        0x46000004, kAlways, "SQRT.S  F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46000005, kAlways, "ABS.S   F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46000006, kAlways, "MOV.S   F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46000007, kAlways, "NEG.S   F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46000008, kAlways, "ROUND.L.S F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46000009, kAlways, "TRUNC.L.S F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4600000A, kAlways, "CEIL.L.S F%d,F%d",             {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4600000B, kAlways, "FLOOR.L.S F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4600000C, kAlways, "ROUND.W.S F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4600000D, kAlways, "TRUNC.W.S F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4600000E, kAlways, "CEIL.W.S F%d,F%d",             {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4600000F, kAlways, "FLOOR.W.S F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46000021, kAlways, "CVT.D.S F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46000024, kAlways, "CVT.W.S F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46000025, kAlways, "CVT.L.S F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46200004, kAlways, "SQRT.D  F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46200005, kAlways, "ABS.D   F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46200006, kAlways, "MOV.D   F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46200007, kAlways, "NEG.D   F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46200008, kAlways, "ROUND.L.D F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46200009, kAlways, "TRUNC.L.D F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4620000A, kAlways, "CEIL.L.D F%d,F%d",             {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4620000B, kAlways, "FLOOR.L.D F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4620000C, kAlways, "ROUND.W.D F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4620000D, kAlways, "TRUNC.W.D F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4620000E, kAlways, "CEIL.W.D F%d,F%d",             {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x4620000F, kAlways, "FLOOR.W.D F%d,F%d",            {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46200020, kAlways, "CVT.S.D F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46200024, kAlways, "CVT.W.D F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46200025, kAlways, "CVT.L.D F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46800020, kAlways, "CVT.S.W F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46800021, kAlways, "CVT.D.W F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46A00020, kAlways, "CVT.S.L F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },
    { FpuTwoOperands,        0x46A00021, kAlways, "CVT.D.L F%d,F%d",              {Fd, Fs},                kReadsF | kWritesF },

    // ---- floating-point compares (fd 0), the 16 conditions of S and of D --------------------------------------------
    { FpuCompares,           0x46000030, kAlways, "C.F.S   F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46000031, kAlways, "C.UN.S  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46000032, kAlways, "C.EQ.S  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46000033, kAlways, "C.UEQ.S F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46000034, kAlways, "C.OLT.S F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46000035, kAlways, "C.ULT.S F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46000036, kAlways, "C.OLE.S F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46000037, kAlways, "C.ULE.S F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46000038, kAlways, "C.SF.S  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46000039, kAlways, "C.NGLE.S F%d,F%d",             {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4600003A, kAlways, "C.SEQ.S F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4600003B, kAlways, "C.NGL.S F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4600003C, kAlways, "C.LT.S  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4600003D, kAlways, "C.NGE.S F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4600003E, kAlways, "C.LE.S  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4600003F, kAlways, "C.NGT.S F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200030, kAlways, "C.F.D   F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200031, kAlways, "C.UN.D  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200032, kAlways, "C.EQ.D  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200033, kAlways, "C.UEQ.D F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200034, kAlways, "C.OLT.D F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200035, kAlways, "C.ULT.D F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200036, kAlways, "C.OLE.D F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200037, kAlways, "C.ULE.D F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200038, kAlways, "C.SF.D  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x46200039, kAlways, "C.NGLE.D F%d,F%d",             {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4620003A, kAlways, "C.SEQ.D F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4620003B, kAlways, "C.NGL.D F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4620003C, kAlways, "C.LT.D  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4620003D, kAlways, "C.NGE.D F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4620003E, kAlways, "C.LE.D  F%d,F%d",              {Fs, Ft},                kReadsF },
    { FpuCompares,           0x4620003F, kAlways, "C.NGT.D F%d,F%d",              {Fs, Ft},                kReadsF },
}};
} // namespace whole_rows
// clang-format on

using whole_rows::kWholeRows;

// Finds the mask directly, without a search, and can be evaluated at compile time. The result is
// right only while kWholeGroups lists its entries in the order of the enumerators.
constexpr uint32_t WholeGroupMask(WholeGroup group) {
    // Groups count from 1 and the array from 0: MultiplyDivide is 7, so index 6 gives 0xFC00FFFF.
    // The argument must be one of the enumerators. A zero would wrap to the largest size_t, and
    // operator[] does no bounds check at run time, though the compiler rejects such an access in a
    // constant expression.
    return kWholeGroups[size_t(group) - 1].mask;
}

// The pattern table's operand that names the same field of the word: the field's bits and the rule
// its value is taken by are the pattern table's.
constexpr Operand FieldOf(WholeOperand operand) {
    // Several kinds collapse into one field, so the result tells how to extract a number but no
    // longer what it means. Keep the WholeOperand at hand to choose a register name or prefix.
    // There is no default label, which lets compilers that warn about unhandled enumerators point
    // out a new kind that isn't mapped yet.
    switch (operand) {
    case WholeOperand::Rs: return Operand::Rs;
    // Four kinds share bits 20 to 16. In 0xC7A40010, an LWC1, those bits hold 4: Ft maps to
    // Operand::Rt, which yields the 4, and the row's own text makes it F4.
    case WholeOperand::Rt:
    case WholeOperand::Ft:
    case WholeOperand::CopRt:
    case WholeOperand::CacheOp: return Operand::Rt;
    // Five kinds share bits 15 to 11. The CFC1 word 0x4442F800 holds 31 there, which becomes FCR31
    // through the row's text, while the same bits in ADDU would be the general register R31.
    case WholeOperand::Rd:
    case WholeOperand::Fs:
    case WholeOperand::Cop0Rd:
    case WholeOperand::FpuControlRd:
    case WholeOperand::CopRd: return Operand::Rd;
    // An fd register and a shift amount occupy the same bits, 10 to 6. In 0x460E6100 they hold 4,
    // printed as F4 because the kind is Fd.
    case WholeOperand::Sa:
    case WholeOperand::Fd: return Operand::Sa;
    // From here on the kinds have the same meaning in both tables, so they map one to one.
    case WholeOperand::Imm: return Operand::Imm;
    case WholeOperand::BranchTarget: return Operand::BranchTarget;
    case WholeOperand::JumpTarget: return Operand::JumpTarget;
    // Listed so that the switch names every enumerator; it leaves through the return below.
    case WholeOperand::None: break;
    }
    // Reached for None, and also for a value outside the enumeration, so every path returns an
    // operand.
    return Operand::None;
}

// Tells which operands may be shown under an ABI name. It has to be asked about the WholeOperand
// and not about FieldOf's result, where Ft, CopRt and CacheOp have already become Operand::Rt.
constexpr bool IsGeneralRegister(WholeOperand operand) {
    // CopRt and CopRd are left out on purpose: they print as "R%d" too, but number another
    // coprocessor's registers, so number 29 there isn't the stack pointer.
    return operand == WholeOperand::Rs || operand == WholeOperand::Rt || operand == WholeOperand::Rd;
}

// Picks out the operands that number F registers. It doesn't say whether they are read or written;
// that comes from the row's meaning, and where both flags are set, as in ADD.S, the first operand,
// Fd, is the one written.
constexpr bool IsFloatRegister(WholeOperand operand) {
    // FpuControlRd is left out, since FCR31 and F31 are different registers although both numbers
    // come from the same bits of the word.
    return operand == WholeOperand::Fs || operand == WholeOperand::Ft || operand == WholeOperand::Fd;
}
