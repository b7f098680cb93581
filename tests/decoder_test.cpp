// The instruction decoder: the row every word shows, the texts a row is drawn with and their order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "views/decoder.h"
#include "views/pattern_scan.h"

namespace {

struct RowCase {
    uint32_t a;
    uint32_t f;
    const char* instruction; // what the row shows after the offset and the word, trailing blanks cut
};

// The row as the user must see it: offset, word, instruction, blanks to the unknown text's width.
std::string ExpectedRow(const RowCase& c) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%08X  %08X  ", c.a, c.f);
    std::string row = std::string(prefix) + c.instruction;
    row.resize(kRowWidth, ' ');
    return row;
}

void ExpectRows(const std::vector<RowCase>& cases) {
    for (const RowCase& c : cases) {
        char row[kRowWidth + 8];
        std::memset(row, '#', sizeof row);
        SCOPED_TRACE(testing::Message() << std::hex << "a=0x" << c.a << " f=0x" << c.f);
        EXPECT_EQ(DecodeRow(c.a, c.f, row), kRowWidth);
        EXPECT_EQ(std::string(row), ExpectedRow(c));
        EXPECT_EQ(row[kRowWidth + 1], '#') << "wrote past the row";
    }
}

// clang-format off
// One word for every mnemonic, with registers that tell the operand orders apart
// (rs 5, rt 4, rd 2 unless the case needs others).
TEST(DecodeRow, EveryMnemonic) {
    ExpectRows({
        // register forms
        { 0x00, 0x00A41004, "SLLV    R2,R4,R5" },
        { 0x00, 0x00A41006, "SRLV    R2,R4,R5" },
        { 0x00, 0x00A41007, "SRAV    R2,R4,R5" },
        { 0x00, 0x00A41014, "DSLLV   R2,R4,R5" },
        { 0x00, 0x00A41016, "DSRLV   R2,R4,R5" },
        { 0x00, 0x00A41017, "DSRAV   R2,R4,R5" },
        { 0x00, 0x00A41020, "ADD     R2,R5,R4" },
        { 0x00, 0x03FEE821, "ADDU    R29,R31,R30" },
        { 0x00, 0x00A41022, "SUB     R2,R5,R4" },
        { 0x00, 0x00A41023, "SUBU    R2,R5,R4" },
        { 0x00, 0x00A41024, "AND     R2,R5,R4" },
        { 0x00, 0x00A41025, "OR      R2,R5,R4" },
        { 0x00, 0x00A41026, "XOR     R2,R5,R4" },
        { 0x00, 0x00A41027, "NOR     R2,R5,R4" },
        { 0x00, 0x00A4102A, "SLT     R2,R5,R4" },
        { 0x00, 0x00A4102B, "SLTU    R2,R5,R4" },
        { 0x00, 0x00A4102C, "DADD    R2,R5,R4" },
        { 0x00, 0x00A4102D, "DADDU   R2,R5,R4" },
        { 0x00, 0x00A4102E, "DSUB    R2,R5,R4" },
        { 0x00, 0x00A4102F, "DSUBU   R2,R5,R4" },
        // primary opcodes
        { 0x80001000, 0x0BFFFFFF, "J       0x8FFFFFFC" },
        { 0x0C, 0x0C000100, "JAL     0x00000400" },
        { 0x20, 0x10A40003, "BEQ     R5,R4,0x00000030" },
        { 0x40, 0x14A4FFFE, "BNE     R5,R4,0x0000003C" },
        { 0x00, 0x20A4FFFF, "ADDI    R4,R5,0xFFFF" },
        { 0x04, 0x27BDFFE8, "ADDIU   R29,R29,0xFFE8" },
        { 0x00, 0x28A40001, "SLTI    R4,R5,0x0001" },
        { 0x00, 0x2CA40010, "SLTIU   R4,R5,0x0010" },
        { 0x00, 0x30A400FF, "ANDI    R4,R5,0x00FF" },
        { 0x00, 0x34A41234, "ORI     R4,R5,0x1234" },
        { 0x00, 0x38A4ABCD, "XORI    R4,R5,0xABCD" },
        { 0x00, 0x50A40001, "BEQL    R5,R4,0x00000008" },
        { 0x10, 0x54A40000, "BNEL    R5,R4,0x00000014" },
        { 0x00, 0x60A48000, "DADDI   R4,R5,0x8000" },
        { 0x00, 0x64A40004, "DADDIU  R4,R5,0x0004" },
        { 0x00, 0x68A40008, "LDL     R4,0x0008(R5)" },
        { 0x00, 0x6CA4000F, "LDR     R4,0x000F(R5)" },
        { 0x00, 0x80A40001, "LB      R4,0x0001(R5)" },
        { 0x00, 0x84A40002, "LH      R4,0x0002(R5)" },
        { 0x00, 0x88A40003, "LWL     R4,0x0003(R5)" },
        { 0x00, 0x8FBF0014, "LW      R31,0x0014(R29)" },
        { 0x00, 0x90A40005, "LBU     R4,0x0005(R5)" },
        { 0x00, 0x94A40006, "LHU     R4,0x0006(R5)" },
        { 0x00, 0x98A40007, "LWR     R4,0x0007(R5)" },
        { 0x00, 0x9CA40008, "LWU     R4,0x0008(R5)" },
        { 0x00, 0xA0A40009, "SB      R4,0x0009(R5)" },
        { 0x00, 0xA4A4000A, "SH      R4,0x000A(R5)" },
        { 0x00, 0xA8A4000B, "SWL     R4,0x000B(R5)" },
        { 0x00, 0xAFBF0010, "SW      R31,0x0010(R29)" },
        { 0x00, 0xB0A4000C, "SDL     R4,0x000C(R5)" },
        { 0x00, 0xB4A4000D, "SDR     R4,0x000D(R5)" },
        { 0x00, 0xB8A4000E, "SWR     R4,0x000E(R5)" },
        { 0x00, 0xBCA40010, "CACHE   R4,0x0010(R5)" },
        { 0x00, 0xC0A40000, "LL      R4,0x0000(R5)" },
        { 0x00, 0xD0A40004, "LLD     R4,0x0004(R5)" },
        { 0x00, 0xDCA40008, "LD      R4,0x0008(R5)" },
        { 0x00, 0xE0A4000C, "SC      R4,0x000C(R5)" },
        { 0x00, 0xF0A40010, "SCD     R4,0x0010(R5)" },
        { 0x00, 0xFFFFFFFF, "SD      R31,0xFFFF(R31)" },
        // coprocessor branches
        { 0x18, 0x45000010, "BC1F    0x0000005C" },
        { 0x00, 0x41010001, "BC0T    0x00000008" },
        { 0x10, 0x4902FFFF, "BC2FL   0x00000010" },
        { 0x00, 0x45030002, "BC1TL   0x0000000C" },
        // opcode 1 by rt, and the zero-compare branches
        { 0x100, 0x04A0FFFF, "BLTZ    R5,0x00000100" },
        { 0x00, 0x04A10001, "BGEZ    R5,0x00000008" },
        { 0x00, 0x04A20002, "BLTZL   R5,0x0000000C" },
        { 0x00, 0x04A30003, "BGEZL   R5,0x00000010" },
        { 0x00, 0x04A8FFFF, "TGEI    R5,0xFFFF" },
        { 0x00, 0x04A90001, "TGEIU   R5,0x0001" },
        { 0x00, 0x04AA0002, "TLTI    R5,0x0002" },
        { 0x00, 0x04AB0003, "TLTIU   R5,0x0003" },
        { 0x00, 0x04AC0004, "TEQI    R5,0x0004" },
        { 0x00, 0x04AE0005, "TNEI    R5,0x0005" },
        { 0x20, 0x04B00000, "BLTZAL  R5,0x00000024" },
        { 0x1000, 0x0411FFFF, "BGEZAL  R0,0x00001000" },
        { 0x00, 0x04B20001, "BLTZALL R5,0x00000008" },
        { 0x00, 0x04B30001, "BGEZALL R5,0x00000008" },
        { 0x00, 0x18A00004, "BLEZ    R5,0x00000014" },
        { 0x08, 0x1CA0FFFE, "BGTZ    R5,0x00000004" },
        { 0x00, 0x58A00000, "BLEZL   R5,0x00000004" },
        { 0x00, 0x5CA00001, "BGTZL   R5,0x00000008" },
        // system and trap forms; their code fields are not shown
        { 0x00, 0x0000030C, "SYSCALL" },
        { 0x00, 0x03FFFFCD, "BREAK" },
        { 0x00, 0x00A4FFF0, "TGE     R5,R4" },
        { 0x00, 0x00A40031, "TGEU    R5,R4" },
        { 0x00, 0x00A40032, "TLT     R5,R4" },
        { 0x00, 0x00A40033, "TLTU    R5,R4" },
        { 0x00, 0x00A40034, "TEQ     R5,R4" },
        { 0x00, 0x00A40036, "TNE     R5,R4" },
        // coprocessor moves
        { 0x00, 0x44046800, "MFC1    R4,R13" },
        { 0x00, 0x44486800, "CFC1    R8,R13" },
        { 0x00, 0x48486800, "CFC2    R8,R13" },
        { 0x00, 0x48886800, "MTC2    R8,R13" },
        { 0x00, 0x44C80800, "CTC1    R8,R1" },
        { 0x00, 0x40C86800, "CTC0    R8,R13" },
        // coprocessor operation
        { 0x00, 0x42000010, "COP0    0x00000010" },
        { 0x00, 0x47FFFFFF, "COP1    0x01FFFFFF" },
        { 0x00, 0x4A000018, "COP2    0x00000018" },
        // multiply and divide
        { 0x00, 0x00A40018, "MULT    R5,R4" },
        { 0x00, 0x00A40019, "MULTU   R5,R4" },
        { 0x00, 0x00A4001A, "DIV     R5,R4" },
        { 0x00, 0x00A4001B, "DIVU    R5,R4" },
        { 0x00, 0x00A4001C, "DMULT   R5,R4" },
        { 0x00, 0x00A4001D, "DMULTU  R5,R4" },
        { 0x00, 0x00A4001E, "DDIV    R5,R4" },
        { 0x00, 0x00A4001F, "DDIVU   R5,R4" },
        // coprocessor 0 moves
        { 0x00, 0x40046800, "MFC0    R4,R13" },
        { 0x00, 0x40246800, "DMFC0   R4,R13" },
        { 0x00, 0x40806800, "MTC0    R0,R13" },
        { 0x00, 0x40A80000, "DMTC0   R8,R0" },
        // constant shifts; the ...32 forms show sa itself
        { 0x00, 0x00000000, "SLL     R0,R0,0" },
        { 0x00, 0x00041080, "SLL     R2,R4,2" },
        { 0x00, 0x000410C2, "SRL     R2,R4,3" },
        { 0x00, 0x000417C3, "SRA     R2,R4,31" },
        { 0x00, 0x00041078, "DSLL    R2,R4,1" },
        { 0x00, 0x0004107A, "DSRL    R2,R4,1" },
        { 0x00, 0x0004107B, "DSRA    R2,R4,1" },
        { 0x00, 0x0008203C, "DSLL32  R4,R8,0" },
        { 0x00, 0x0004113E, "DSRL32  R2,R4,4" },
        { 0x00, 0x000417FF, "DSRA32  R2,R4,31" },
        // register jumps and the HI/LO moves
        { 0x00, 0x0320F809, "JALR    R31,R25" },
        { 0x00, 0x03E00008, "JR      R31" },
        { 0x00, 0x00A00011, "MTHI    R5" },
        { 0x00, 0x00A00013, "MTLO    R5" },
        { 0x00, 0x00001010, "MFHI    R2" },
        { 0x00, 0x00000012, "MFLO    R0" },
        // coprocessor loads and stores
        { 0x00, 0xC4440010, "LWC1    R4,0x0010(R2)" },
        { 0x00, 0xC8A40004, "LWC2    R4,0x0004(R5)" },
        { 0x00, 0xD4A40008, "LDC1    R4,0x0008(R5)" },
        { 0x00, 0xD8A4FFFF, "LDC2    R4,0xFFFF(R5)" },
        { 0x00, 0xE4A40000, "SWC1    R4,0x0000(R5)" },
        { 0x00, 0xE8A40001, "SWC2    R4,0x0001(R5)" },
        { 0x00, 0xF4A40002, "SDC1    R4,0x0002(R5)" },
        { 0x00, 0xF8A40003, "SDC2    R4,0x0003(R5)" },
        // LUI and the whole words
        { 0x00, 0x3C1A8000, "LUI     R26,0x8000" },
        { 0x00, 0x0000000F, "SYNC" },
    });
}

// Words on which two groups draw: the row keeps what the later text does not cover.
TEST(DecodeRow, OverlaidTexts) {
    ExpectRows({
        { 0x00, 0x42000001, "TLBR    0x00000001" },
        { 0x00, 0x42000002, "TLBWI   0x00000002" },
        { 0x00, 0x42000006, "TLBWR   0x00000006" },
        { 0x00, 0x42000008, "TLBP    0x00000008" },
        { 0x00, 0x42000018, "ERET" },
        { 0x00, 0x42000003, "COP0    0x00000003" },
        { 0x00, 0x40806800, "MTC0    R0,R13" },
    });
}

// Targets are taken from the row's own offset, modulo 2^32.
TEST(DecodeRow, BranchAndJumpTargets) {
    ExpectRows({
        { 0x100, 0x1000FFFF, "BEQ     R0,R0,0x00000100" },
        { 0x00, 0x10008000, "BEQ     R0,R0,0xFFFE0004" },
        { 0xFFFFFFF8, 0x10000001, "BEQ     R0,R0,0x00000000" },
        { 0x7FFFFFFC, 0x04017FFF, "BGEZ    R0,0x8001FFFC" },
        { 0x0FFFFFFC, 0x08000000, "J       0x10000000" },
        { 0x0FFFFFF8, 0x08000000, "J       0x00000000" },
        { 0xFFFFFFFC, 0x0C000001, "JAL     0x00000004" },
        { 0xF0000000, 0x0FFFFFFF, "JAL     0xFFFFFFFC" },
        { 0x18, 0x45000010, "BC1F    0x0000005C" },
    });
}

// A field that the group requires to be zero, or a condition on z that fails, leaves "????".
TEST(DecodeRow, UnknownWords) {
    ExpectRows({
        { 0x00, 0x4D000010, "????" },  // BC3F: z 3
        { 0x00, 0x4E000018, "????" },  // COP3
        { 0x00, 0x4C046800, "????" },  // MFC3
        { 0x00, 0x40486800, "????" },  // CFC0
        { 0x00, 0x44246800, "????" },  // DMFC1: the doubleword moves are coprocessor 0's only
        { 0x00, 0xCCA40000, "????" },  // LWC3
        { 0x00, 0x3C3A8000, "????" },  // LUI with rs 1
        { 0x00, 0x000000E0, "????" },  // ADD with sa 3
        { 0x00, 0x00851018, "????" },  // MULT with rd 2
        { 0x00, 0x00241080, "????" },  // SLL with rs 1
        { 0x00, 0x00A01012, "????" },  // MFLO with rs 5
        { 0x00, 0x03E00808, "????" },  // JR with rd 1
        { 0x00, 0x0321F809, "????" },  // JALR with rt 1
        { 0x00, 0x18A10004, "????" },  // BLEZ with rt 1
        { 0x00, 0x0000004F, "????" },  // SYNC with bit 6
        { 0x00, 0x04A40000, "????" },  // opcode 1 with rt 4
        { 0x00, 0x4C000000, "????" },  // opcode 19
        { 0x00, 0x70000000, "????" },  // opcode 28
        { 0x00, 0x7C000000, "????" },  // opcode 31
        { 0x00, 0xCC000000, "????" },  // opcode 51
        { 0x00, 0xEC000000, "????" },  // opcode 59
        { 0x00, 0x00000001, "????" },  // function code 1
        { 0x00, 0x00000035, "????" },  // function code 0x35
    });
}
// clang-format on

struct DrawnTexts {
    std::vector<std::string> texts;
};

DrawnTexts TextsOf(uint32_t a, uint32_t f) {
    DrawnTexts drawn;
    char buffer[kTextCapacity];
    const int count = ForEachRowText(a, f, buffer, [&](const char* text, int length) {
        drawn.texts.emplace_back(text, size_t(length));
        EXPECT_EQ(std::strlen(text), size_t(length)) << "a text ends where its count says";
    });
    EXPECT_EQ(count, int(drawn.texts.size()));
    return drawn;
}

// The unknown text is drawn first, then one text per matching group, in group order.
TEST(ForEachRowText, DrawsTheUnknownTextFirstThenEachMatchingGroup) {
    struct Case {
        uint32_t f;
        std::vector<std::string> instructions; // of every text after the first
    };
    const std::vector<Case> cases = {
        {0x3C1A8000, {"LUI     R26,0x8000"}},
        {0x4D000010, {}},
        {0x40486800, {}},
        {0x40806800, {"MTC0    R0,R13", "MTC0    R0,R13"}},
        {0x40006800, {"MFC0    R0,R13", "MFC0    R0,R13"}},
        {0x42000002, {"COP0    0x00000002", "TLBWI"}},
        {0x42000018, {"COP0    0x00000018", "ERET              "}},
        {0x42000003, {"COP0    0x00000003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "f=0x" << c.f);
        const DrawnTexts drawn = TextsOf(0x1234, c.f);
        ASSERT_EQ(drawn.texts.size(), c.instructions.size() + 1);
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%08X  %08X  ", 0x1234u, c.f);
        EXPECT_EQ(drawn.texts[0], std::string(prefix) + "????" + std::string(50, ' '));
        for (size_t i = 0; i < c.instructions.size(); ++i)
            EXPECT_EQ(drawn.texts[i + 1], std::string(prefix) + c.instructions[i]);
    }
}

// The lookup and the plain scan it is held to, each against rows worked out by hand.
TEST(MatchPatternRows, FindsOneRowPerMatchingGroupInGroupOrder) {
    struct Case {
        uint32_t f;
        std::vector<PatternGroupId> groups;
    };
    const std::vector<Case> cases = {
        {0x00000000, {kConstantShifts}},
        {0x40806800, {kCopMoves, kCop0Moves}},
        {0x42000001, {kCopOperation, kWholeWords}},
        {0x0000000F, {kWholeWords}},
        {0x0000030C, {kSystemAndTraps}},
        {0xC4440010, {kCopLoadsStores}},
        {0xC0A40000, {kPrimaryOpcodes}},
        {0x44486800, {kCopMoves}},
        {0x40486800, {}},
        {0xFFFFFFFF, {kPrimaryOpcodes}},
    };
    const struct {
        const char* name;
        int (*match)(uint32_t f, const PatternRow* matches[kPatternGroupCount]);
    } matchers[] = {{"MatchPatternRows", MatchPatternRows}, {"ScanPatternRows", ScanPatternRows}};
    for (const auto& matcher : matchers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << matcher.name << std::hex << " f=0x" << c.f);
            const PatternRow* matches[kPatternGroupCount];
            const int count = matcher.match(c.f, matches);
            ASSERT_EQ(count, int(c.groups.size()));
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(matches[i]->group, c.groups[size_t(i)]);
                EXPECT_EQ(c.f & GroupMask(matches[i]->group), matches[i]->value);
            }
        }
    }
}

// Every row of the table is reached from its own value, with the condition on z met.
TEST(MatchPatternRows, ReachesEveryRowOfTheTable) {
    for (const PatternRow& row : kPatternRows) {
        uint32_t f = row.value;
        if (row.condition != kAlways && (f >> 26 & 3) == 0) f |= 1u << 26;
        SCOPED_TRACE(row.text);
        const PatternRow* matches[kPatternGroupCount];
        const int count = MatchPatternRows(f, matches);
        bool found = false;
        for (int i = 0; i < count; ++i)
            found = found || matches[i] == &row;
        EXPECT_TRUE(found);
    }
}

// The lookup must find what reading the table row by row finds: over words near every row's
// value (each free bit flipped, z set to each of 0..3) and over random words.
TEST(MatchPatternRows, AgreesWithAScanOfTheTable) {
    std::vector<uint32_t> words;
    for (const PatternRow& row : kPatternRows) {
        for (uint32_t z = 0; z < 4; ++z) {
            const uint32_t base = (row.value & ~0x0C000000u) | (z << 26);
            words.push_back(base);
            for (int bit = 0; bit < 32; ++bit)
                words.push_back(base ^ (1u << bit));
        }
    }
    uint32_t x = 0x2545F491;
    for (int i = 0; i < 200000; ++i)
        words.push_back(x = x * 1664525u + 1013904223u);
    for (uint32_t f : words) {
        const PatternRow* matches[kPatternGroupCount];
        const PatternRow* scanned[kPatternGroupCount];
        const int count = MatchPatternRows(f, matches);
        ASSERT_EQ(count, ScanPatternRows(f, scanned)) << std::hex << f;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(matches[i], scanned[i]) << std::hex << f;
    }
}

TEST(OperandValue, ReadsEachFieldOfTheWord) {
    const uint32_t f = 0b101010'10001'10010'10011'10100'111111u; // opcode 42, rs 17, rt 18, rd 19, sa 20
    struct Case {
        Operand operand;
        uint32_t expected;
    };
    const Case cases[] = {
        {Operand::Rs, 17},
        {Operand::Rt, 18},
        {Operand::Rd, 19},
        {Operand::Sa, 20},
        {Operand::Z, 2},
        {Operand::Imm, 0x9D3F},
        {Operand::Cofun, 0x00329D3F},
        {Operand::BranchTarget, 0xFFFE8500}, // 0x1004 - 0x18B04, wrapped
        {Operand::JumpTarget, 0x08CA74FC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.operand));
        EXPECT_EQ(OperandValue(c.operand, 0x1000, f), c.expected);
    }
}

// A text is filled from the plan compiled for its row of the table; a copy of a row elsewhere has
// none and gives an empty text, never one read from a neighbouring plan.
TEST(FormatInstruction, FillsOnlyRowsOfTheTable) {
    const PatternRow* matches[kPatternGroupCount];
    ASSERT_EQ(MatchPatternRows(0x27BDFFE8, matches), 1);
    char text[kTextCapacity - kPrefixWidth];
    EXPECT_EQ(FormatInstruction(*matches[0], 4, 0x27BDFFE8, text), 22);
    EXPECT_STREQ(text, "ADDIU   R29,R29,0xFFE8");
    const PatternRow copy = *matches[0];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(FormatInstruction(copy, 4, 0x27BDFFE8, text), 0);
    EXPECT_STREQ(text, "");
}

// Every row's text is its format filled by the C library, for words of that row with every other
// bit random, at offsets and load addresses that make targets wrap: each row is filled by code of
// its own, so each is checked on its own.
TEST(FormatPatternText, EveryRowIsItsFormatFilledByTheCLibrary) {
    uint32_t x = 0x6C078965;
    const auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    const uint32_t offsets[] = {0, 0x1000, 0xFFFFFFFC, 0x0FFFFFFC};
    const uint32_t loadAddresses[] = {0, 0x80000000, 0xFFFFF000};
    for (const PatternRow& row : kPatternRows) {
        SCOPED_TRACE(row.text);
        const uint32_t mask = kPatternGroups[size_t(row.group - 1)].mask;
        for (int i = 0; i < 200; ++i) {
            uint32_t f = row.value | (next() & ~mask);
            if (row.condition == kZ1or2) f = (f & ~0x0C000000u) | (1u + i % 2) << 26;
            if (row.condition == kZNot3 && (f >> 26 & 3) == 3) f &= ~0x04000000u;
            const uint32_t a = i < 4 ? offsets[i] : next() & ~3u;
            const uint32_t loadAddress = loadAddresses[i % 3];
            char buffer[kTextCapacity];
            char expected[kTextCapacity];
            const int length = FormatPatternText(row, a + loadAddress, f, buffer);
            const int plainLength = PlainRowText(row, a + loadAddress, f, expected, sizeof expected);
            ASSERT_EQ(std::string(buffer, size_t(length)), std::string(expected, size_t(plainLength)))
                << std::hex << "a=" << a << " f=" << f << " load address " << loadAddress;
        }
    }
}

// The longest text: a two-register branch with two-digit registers.
TEST(FormatPatternText, LongestTextFitsTheRow) {
    char buffer[kTextCapacity];
    const PatternRow* matches[kPatternGroupCount];
    ASSERT_EQ(MatchPatternRows(0x13FFFFFF, matches), 1);
    const int length = FormatPatternText(*matches[0], 0xFFFFFFFC, 0x13FFFFFF, buffer);
    EXPECT_EQ(std::string(buffer), "FFFFFFFC  13FFFFFF  BEQ     R31,R31,0xFFFFFFFC");
    EXPECT_EQ(length, 46);
}

} // namespace

// The target a row is followed to is the one its text prints: for words near every row of the
// table (as above) and random ones, at offsets and load addresses that wrap, PrintedTarget finds a
// target exactly when the row ends in one, and it is that one.
TEST(PrintedTarget, IsTheTargetTheRowTextEndsWith) {
    std::vector<uint32_t> words;
    for (const PatternRow& row : kPatternRows)
        for (uint32_t z = 0; z < 4; ++z) {
            const uint32_t base = (row.value & ~0x0C000000u) | (z << 26);
            for (uint32_t fields : {0u, 0x0000FFFFu, 0x03FF8000u, 0x00A41234u})
                words.push_back(base | (fields & ~GroupMask(row.group)));
        }
    uint32_t x = 0x9E3779B9;
    for (int i = 0; i < 20000; ++i)
        words.push_back(x = x * 1664525u + 1013904223u);
    const struct {
        uint32_t a;
        uint32_t loadAddress;
    } places[] = {{0x1000, 0}, {0x0FFFFFFC, 0}, {0, 0x7FFFF400}, {0xFFFFFFF8, 0x80000000}};
    int withTarget = 0;
    for (const auto& place : places) {
        const uint32_t address = place.a + place.loadAddress;
        for (uint32_t f : words) {
            SCOPED_TRACE(testing::Message() << std::hex << "a=0x" << place.a << " f=0x" << f);
            char row[kRowWidth + 1];
            DecodeRow(address, f, row);
            std::string text(row);
            text.erase(text.find_last_not_of(' ') + 1);
            // The branches (every B mnemonic but BREAK), J and JAL end with their target.
            std::string mnemonic = text.size() > 20 ? text.substr(20, 8) : "";
            mnemonic.erase(mnemonic.find_last_not_of(' ') + 1);
            const bool printsTarget =
                (mnemonic[0] == 'B' && mnemonic != "BREAK") || mnemonic == "J" || mnemonic == "JAL";
            const size_t tail = text.size() - 10;
            uint32_t target = 0;
            ASSERT_EQ(PrintedTarget(address, f, &target), printsTarget) << text;
            if (!printsTarget) continue;
            ++withTarget;
            char printed[16];
            std::snprintf(printed, sizeof printed, "0x%08X", target);
            EXPECT_EQ(text.substr(tail), printed);
        }
    }
    EXPECT_GT(withTarget, 1000) << "the words reach the rows with targets";
}

// Which rows have one: the branches of groups 2, 3 and 4 and J and JAL; not JR, JALR or COPz.
TEST(PrintedTarget, TheRowsThatHaveOne) {
    const struct {
        uint32_t a;
        uint32_t f;
        bool has;
        uint32_t target;
    } cases[] = {
        {0x101C, 0x0C000440, true, 0x00001100},     // JAL
        {0x10C8, 0x08000400, true, 0x00001000},     // J
        {0x0FFFFFFC, 0x08000000, true, 0x10000000}, // J: the region of a + 4
        {0x1014, 0x1520FFFE, true, 0x00001010},     // BNE backwards
        {0x1030, 0x04910003, true, 0x00001040},     // BGEZAL, group 4
        {0x1034, 0x18A0FFFE, true, 0x00001030},     // BLEZ, group 4
        {0x1084, 0x45010002, true, 0x00001090},     // BC1T, group 3
        {0x0000, 0x10008000, true, 0xFFFE0004},     // BEQ, wrapped below 0
        {0x10A0, 0x03E00008, false, 0},             // JR R31: a register holds the target
        {0x109C, 0x0320F809, false, 0},             // JALR
        {0x1080, 0x46020800, false, 0},             // COP1
        {0x1000, 0x27BDFFE8, false, 0},             // ADDIU
        {0x1000, 0x4D000010, false, 0},             // BC3F: no row, so "????"
        {0x1000, 0x18A1FFFE, false, 0},             // BLEZ with rt 1: no row either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "a=0x" << c.a << " f=0x" << c.f);
        uint32_t target = 0xDEAD;
        EXPECT_EQ(PrintedTarget(c.a, c.f, &target), c.has);
        EXPECT_EQ(target, c.has ? c.target : 0xDEADu) << "nothing written without a target";
    }
}
