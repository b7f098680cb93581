// The whole VR4300 decoder: GNU objdump's readings of the words it adds, the rows it shows, how it
// differs from the pattern table, and the readings with the ABI's names and pseudo-instructions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/table_spelling.h"
#include "views/decoder.h"
#include "views/whole_decoder.h"

namespace {

constexpr ProgramReading kTable{};
constexpr ProgramReading kWhole{ProgramDecoder::WholeVr4300, RegisterNames::Numbers, false};

// The row's instruction under reading, from column 20 on, without the blanks after it.
std::string InstructionOf(const ProgramReading& reading, uint32_t a, uint32_t f) {
    char row[kRowWidth + 1];
    DecodeRowAs(reading, a, f, row);
    std::string text(row + kPrefixWidth);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string TableInstructionOf(uint32_t a, uint32_t f) {
    char row[kRowWidth + 1];
    DecodeRow(a, f, row);
    std::string text(row + kPrefixWidth);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// ---- GNU objdump's readings ---------------------------------------------------------------------

// objdump's text in this decoder's spelling, by these rules: the mnemonic in upper case, padded
// with spaces to 8 columns (one space after a longer one); $fN is FN and $N is RN, but the control
// register of CFC1 and CTC1 is FCRN, and objdump's c1_fir and c1_fcsr are FCR0 and FCR31; COP0's
// c0_ names in upper case; a decimal offset before a base register is 0x and 4 hexadecimal digits
// of its 16 bits; any other hexadecimal number is 0x and 8 digits after a branch, 4 otherwise; cN
// and its operation is the pattern table's COPN and 8 digits. Empty for ".word": objdump reads no
// instruction there.
std::string InOurSpelling(const std::string& text) {
    const size_t tab = text.find('\t');
    const std::string mnemonic = text.substr(0, tab);
    if (mnemonic == ".word") return "";
    std::vector<std::string> operands;
    if (tab != std::string::npos) {
        std::stringstream rest(text.substr(tab + 1));
        for (std::string operand; std::getline(rest, operand, ',');)
            operands.push_back(operand);
    }
    std::string upper;
    for (char c : mnemonic)
        upper += char(std::toupper(static_cast<unsigned char>(c)));
    if (mnemonic.size() == 2 && mnemonic[0] == 'c' && operands.size() == 1) {
        char cop[32];
        std::snprintf(cop, sizeof cop, "COP%c    0x%08lX", mnemonic[1], std::stoul(operands[0], nullptr, 16));
        return cop;
    }
    const bool control = mnemonic == "cfc1" || mnemonic == "ctc1";
    const bool branch = mnemonic[0] == 'b';
    std::string spelt;
    for (size_t k = 0; k < operands.size(); ++k) {
        const std::string& o = operands[k];
        char piece[32];
        const size_t open = o.find('(');
        if (open != std::string::npos) {
            std::snprintf(piece, sizeof piece, "0x%04lX(R%s", std::stol(o.substr(0, open)) & 0xFFFFL,
                          o.substr(open + 2).c_str());
        } else if (o.rfind("$f", 0) == 0) {
            std::snprintf(piece, sizeof piece, "F%s", o.c_str() + 2);
        } else if (o == "c1_fir" || o == "c1_fcsr") {
            std::snprintf(piece, sizeof piece, "FCR%d", o == "c1_fir" ? 0 : 31);
        } else if (o[0] == '$') {
            std::snprintf(piece, sizeof piece, "%s%s", control && k == 1 ? "FCR" : "R", o.c_str() + 1);
        } else if (o.rfind("0x", 0) == 0) {
            std::snprintf(piece, sizeof piece, branch ? "0x%08lX" : "0x%04lX", std::stoul(o, nullptr, 16));
        } else {
            std::snprintf(piece, sizeof piece, "%s", o.c_str());
            for (char* c = piece; *c != '\0'; ++c)
                *c = char(std::toupper(static_cast<unsigned char>(*c)));
        }
        spelt += (k > 0 ? "," : "") + std::string(piece);
    }
    if (operands.empty()) return upper;
    return upper + std::string(upper.size() < 8 ? 8 - upper.size() : 1, ' ') + spelt;
}

// objdump reads these words, but the VR4300 does not define them (a COP0 CFC0, COP2's doubleword
// moves): they print as the pattern table prints them.
const std::set<std::string> kNotTheVr4300s = {"cfc0", "dmfc2", "dmtc2"};

TEST(Vr4300Objdump, EveryWordOfTheFixtureReadsAsObjdumpReadsIt) {
    std::ifstream fixture(std::string(Q64_SOURCE_DIR) + "/tests/fixtures/vr4300_objdump.txt");
    ASSERT_TRUE(fixture.is_open()) << "tests/fixtures/vr4300_objdump.txt (scripts/make-vr4300-fixture.sh)";
    std::set<const WholeRow*> reached;
    int words = 0;
    for (std::string line; std::getline(fixture, line);) {
        if (line.empty() || line[0] == '#') continue;
        const uint32_t a = uint32_t(std::stoul(line.substr(0, 8), nullptr, 16));
        const uint32_t f = uint32_t(std::stoul(line.substr(9, 8), nullptr, 16));
        const std::string text = line.substr(18);
        SCOPED_TRACE(line);
        ++words;
        const std::string spelt = InOurSpelling(text);
        const bool defined = !spelt.empty() && kNotTheVr4300s.count(text.substr(0, text.find('\t'))) == 0;
        EXPECT_EQ(InstructionOf(kWhole, a, f), defined ? spelt : TableInstructionOf(a, f));
        if (const WholeRow* row = MatchWholeRow(f); row != nullptr && defined) reached.insert(row);
    }
    EXPECT_GT(words, 3000) << "the fixture was cut short";
    // Every row that the whole table adds or reads otherwise is among objdump's readings.
    for (const WholeRow& row : kWholeRows) {
        const uint32_t opcode = row.value >> 26;
        const bool added = opcode == 0x11 || opcode == 0x10 ||
                           row.text == std::string("CACHE   0x%.4X,0x%.4X(R%d)") ||
                           (row.meaning & (whole_meaning::kReadsF | whole_meaning::kWritesF)) != 0;
        if (added) {
            EXPECT_EQ(reached.count(&row), 1u) << row.text;
        }
    }
}

// ---- The rows ---------------------------------------------------------------------------------

struct ReadCase {
    uint32_t a;
    uint32_t f;
    const char* instruction;
};

void ExpectInstructions(const ProgramReading& reading, const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "a=0x" << c.a << " f=0x" << c.f);
        EXPECT_EQ(InstructionOf(reading, c.a, c.f), c.instruction);
    }
}

// clang-format off
TEST(WholeDecoder, ReadsTheFloatingPointUnitCop0AndCache) {
    ExpectInstructions(kWhole, {
        { 0x00, 0x46210000, "ADD.D   F0,F0,F1" },
        { 0x00, 0x46020800, "ADD.S   F0,F1,F2" },
        { 0x00, 0x4604A103, "DIV.S   F4,F20,F4" },
        { 0x00, 0x46203104, "SQRT.D  F4,F6" },
        { 0x00, 0x46003007, "NEG.S   F0,F6" },
        { 0x00, 0x4620398D, "TRUNC.W.D F6,F7" },
        { 0x00, 0x4600F7CF, "FLOOR.W.S F31,F30" },
        { 0x00, 0x46A01020, "CVT.S.L F0,F2" },
        { 0x00, 0x46801021, "CVT.D.W F0,F2" },
        { 0x00, 0x46202025, "CVT.L.D F0,F4" },
        { 0x00, 0x4604103C, "C.LT.S  F2,F4" },
        { 0x00, 0x46241039, "C.NGLE.D F2,F4" },
        { 0x18, 0x45000010, "BC1F    0x0000005C" },
        { 0x00, 0x4503FFFF, "BC1TL   0x00000000" },
        { 0x00, 0xC4440010, "LWC1    F4,0x0010(R2)" },
        { 0x00, 0xD7BFFFF8, "LDC1    F31,0xFFF8(R29)" },
        { 0x00, 0xE4A40000, "SWC1    F4,0x0000(R5)" },
        { 0x00, 0xF7A60008, "SDC1    F6,0x0008(R29)" },
        { 0x00, 0x44046800, "MFC1    R4,F13" },
        { 0x00, 0x44246800, "DMFC1   R4,F13" },
        { 0x00, 0x44882000, "MTC1    R8,F4" },
        { 0x00, 0x44A82000, "DMTC1   R8,F4" },
        { 0x00, 0x44480000, "CFC1    R8,FCR0" },
        { 0x00, 0x44C8F800, "CTC1    R8,FCR31" },
        { 0x00, 0x40086000, "MFC0    R8,C0_SR" },
        { 0x00, 0x40886800, "MTC0    R8,C0_CAUSE" },
        { 0x00, 0x4029F000, "DMFC0   R9,C0_ERROREPC" },
        { 0x00, 0x40803800, "MTC0    R0,R7" },  // a register the R4000 leaves unnamed
        { 0x00, 0xBC990000, "CACHE   0x0019,0x0000(R4)" },
        { 0x00, 0x42000008, "TLBP" },
        { 0x00, 0x42000002, "TLBWI" },
        { 0x00, 0x42000018, "ERET" },
        // what the pattern table reads, it reads as the table does
        { 0x00, 0x27BDFFE8, "ADDIU   R29,R29,0xFFE8" },
        { 0x00, 0x40C86800, "CTC0    R8,R13" },
        { 0x00, 0x48886800, "MTC2    R8,R13" },
        { 0x00, 0xC8A40004, "LWC2    R4,0x0004(R5)" },
        { 0x00, 0x0000030C, "SYSCALL" },
    });
}

// A word the VR4300 does not define shows what the pattern table shows.
TEST(WholeDecoder, AWordTheVr4300DoesNotDefineShowsThePatternTablesRow) {
    ExpectInstructions(kWhole, {
        { 0x00, 0x46800000, "COP1    0x00800000" },  // ADD with format W
        { 0x00, 0x46000020, "COP1    0x00000020" },  // CVT.S from S
        { 0x00, 0x46010004, "COP1    0x00010004" },  // SQRT.S with ft 1
        { 0x00, 0x46000070, "COP1    0x00000070" },  // C.F.S with fd 1
        { 0x00, 0x46000010, "COP1    0x00000010" },  // function code 0x10
        { 0x00, 0x42000010, "COP0    0x00000010" },
        { 0x00, 0x4A000018, "COP2    0x00000018" },
        { 0x00, 0x40486800, "????" },                // CFC0
        { 0x00, 0x48246800, "????" },                // DMFC2
        { 0x00, 0x44046801, "????" },                // MFC1 with a bit below fs
        { 0x00, 0x4D000010, "????" },                // BC3F
        { 0x00, 0x45040010, "????" },                // BC1 with rt 4
        { 0x00, 0xCCA40000, "????" },                // LWC3
        { 0x00, 0x74000000, "????" },                // JALX, not the VR4300's
    });
}
// clang-format on

// Words near every row of both tables (each free bit flipped, z set to each of 0 to 3) and random
// ones: for the sweep over every word, see bench/whole_sweep.cpp.
std::vector<uint32_t> NearEveryRow() {
    std::vector<uint32_t> words;
    const auto near = [&words](uint32_t value) {
        for (uint32_t z = 0; z < 4; ++z) {
            const uint32_t base = (value & ~0x0C000000u) | (z << 26);
            words.push_back(base);
            for (int bit = 0; bit < 32; ++bit)
                words.push_back(base ^ (1u << bit));
        }
    };
    for (const PatternRow& row : kPatternRows)
        near(row.value);
    for (const WholeRow& row : kWholeRows)
        near(row.value);
    uint32_t x = 0x2545F491;
    for (int i = 0; i < 200000; ++i)
        words.push_back(x = x * 1664525u + 1013904223u);
    return words;
}

// Where the pattern table shows a row, the whole decoder shows the same, but for the F, FCR and COP0
// registers and CACHE's operation that the table writes as R registers; where the table shows
// "????" or a COPz word the whole decoder may know more; and a word it has no row for is the
// table's row to the byte.
TEST(WholeDecoder, DiffersFromThePatternTableOnlyWhereItKnowsMore) {
    int spelling = 0, more = 0;
    for (uint32_t f : NearEveryRow()) {
        for (uint32_t a : {0x00001000u, 0x0FFFFFFCu}) {
            SCOPED_TRACE(testing::Message() << std::hex << "a=0x" << a << " f=0x" << f);
            const std::string table = TableInstructionOf(a, f);
            const std::string whole = InstructionOf(kWhole, a, f);
            if (MatchWholeRow(f) == nullptr) {
                ASSERT_EQ(whole, table);
                continue;
            }
            if (table == "????" || table.rfind("COP", 0) == 0 || table.rfind("TLB", 0) == 0) {
                ++more;
                continue;
            }
            char spelt[kRowWidth + 16];
            TableSpelling(whole.c_str(), spelt, sizeof spelt);
            ASSERT_EQ(std::string(spelt), table) << whole;
            spelling += whole != table;
        }
    }
    EXPECT_GT(spelling, 1000) << "the words reach the rows with F and COP0 registers";
    EXPECT_GT(more, 1000) << "the words reach the floating-point unit";
}

// The lookup finds the one row a plain reading of the table finds, and no word matches two rows.
TEST(WholeDecoder, TheLookupFindsWhatAScanOfTheTableFinds) {
    for (uint32_t f : NearEveryRow()) {
        const WholeRow* scanned = nullptr;
        int count = 0;
        for (const WholeRow& row : kWholeRows)
            if ((f & WholeGroupMask(row.group)) == row.value) {
                scanned = &row;
                ++count;
            }
        ASSERT_LE(count, 1) << std::hex << f;
        ASSERT_EQ(MatchWholeRow(f), scanned) << std::hex << f;
    }
}

// ---- The ABI's names and the pseudo-instructions -----------------------------------------------

struct ReadingCase {
    ProgramReading reading;
    uint32_t a;
    uint32_t f;
    const char* instruction;
};

void ExpectReadings(const std::vector<ReadingCase>& cases) {
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "a=0x" << c.a << " f=0x" << c.f << " decoder "
                                        << int(c.reading.decoder) << " names " << int(c.reading.registerNames)
                                        << " pseudo " << c.reading.pseudoInstructions);
        EXPECT_EQ(InstructionOf(c.reading, c.a, c.f), c.instruction);
    }
}

constexpr ProgramReading kTableAbi{ProgramDecoder::PatternTable, RegisterNames::Abi, false};
constexpr ProgramReading kWholeAbi{ProgramDecoder::WholeVr4300, RegisterNames::Abi, false};
constexpr ProgramReading kTablePseudo{ProgramDecoder::PatternTable, RegisterNames::Numbers, true};
constexpr ProgramReading kWholePseudo{ProgramDecoder::WholeVr4300, RegisterNames::Numbers, true};
constexpr ProgramReading kWholeAbiPseudo{ProgramDecoder::WholeVr4300, RegisterNames::Abi, true};

// clang-format off
// Only general registers take the ABI's names; with the pattern table, the registers of the
// coprocessors and CACHE's operation keep the R they have there.
TEST(ProgramReadings, TheAbisNamesNameOnlyGeneralRegisters) {
    ExpectReadings({
        { kTableAbi, 0x04, 0x27BDFFE8, "ADDIU   sp,sp,0xFFE8" },
        { kTableAbi, 0x00, 0x8FBF0014, "LW      ra,0x0014(sp)" },
        { kTableAbi, 0x00, 0x03E00008, "JR      ra" },
        { kTableAbi, 0x00, 0x0320F809, "JALR    ra,t9" },
        { kTableAbi, 0x00, 0x00000000, "SLL     zero,zero,0" },
        { kTableAbi, 0x00, 0x03DEF021, "ADDU    s8,s8,s8" },
        { kTableAbi, 0xFFFFFFFC, 0x13FFFFFF, "BEQ     ra,ra,0xFFFFFFFC" },
        { kTableAbi, 0x00, 0x3C1A8000, "LUI     k0,0x8000" },
        { kTableAbi, 0x00, 0x0008203C, "DSLL32  a0,t0,0" },
        { kTableAbi, 0x00, 0x40806800, "MTC0    zero,R13" },
        { kTableAbi, 0x00, 0x44046800, "MFC1    a0,R13" },
        { kTableAbi, 0x00, 0x44486800, "CFC1    t0,R13" },
        { kTableAbi, 0x00, 0xC4440010, "LWC1    R4,0x0010(v0)" },
        { kTableAbi, 0x00, 0xBCA40010, "CACHE   R4,0x0010(a1)" },
        { kTableAbi, 0x00, 0x46020800, "COP1    0x00020800" },
        { kTableAbi, 0x00, 0x42000002, "TLBWI   0x00000002" },
        { kWholeAbi, 0x00, 0xC4440010, "LWC1    F4,0x0010(v0)" },
        { kWholeAbi, 0x00, 0x40086000, "MFC0    t0,C0_SR" },
        { kWholeAbi, 0x00, 0x44046800, "MFC1    a0,F13" },
        { kWholeAbi, 0x00, 0x44C8F800, "CTC1    t0,FCR31" },
        { kWholeAbi, 0x00, 0x46210000, "ADD.D   F0,F0,F1" },
        { kWholeAbi, 0x00, 0xBCA40010, "CACHE   0x0004,0x0010(a1)" },
        { kWholeAbi, 0x00, 0x48886800, "MTC2    t0,R13" },
        { kWholeAbi, 0x00, 0x00A4FFF0, "TGE     a1,a0" },
    });
}

// Each pseudo-instruction, with either decoder, and the words next to them that stay what they are.
TEST(ProgramReadings, PseudoInstructionsReadTheCommonSpecialCases) {
    ExpectReadings({
        { kTablePseudo, 0x00, 0x00000000, "NOP" },
        { kTablePseudo, 0x00, 0x00A01021, "MOVE    R2,R5" },
        { kTablePseudo, 0x00, 0x00A01025, "MOVE    R2,R5" },
        { kTablePseudo, 0x00, 0x00A0102D, "MOVE    R2,R5" },
        { kTablePseudo, 0x10, 0x10000004, "B       0x00000024" },
        { kTablePseudo, 0x14, 0x04010004, "B       0x00000028" },
        { kTablePseudo, 0x18, 0x04110004, "BAL     0x0000002C" },
        { kTablePseudo, 0x1C, 0x10A00004, "BEQZ    R5,0x00000030" },
        { kTablePseudo, 0x20, 0x14A00004, "BNEZ    R5,0x00000034" },
        { kTablePseudo, 0x68, 0x14000004, "BNEZ    R0,0x0000007C" },
        { kTablePseudo, 0x00, 0x2404FFE8, "LI      R4,0xFFE8" },
        { kTablePseudo, 0x00, 0x34041234, "LI      R4,0x1234" },
        { kTablePseudo, 0x00, 0x00041023, "NEGU    R2,R4" },
        { kTablePseudo, 0x00, 0x00A01027, "NOT     R2,R5" },
        { kTablePseudo, 0x00, 0x00051021, "ADDU    R2,R0,R5" },
        { kTablePseudo, 0x00, 0x00A41021, "ADDU    R2,R5,R4" },
        { kTablePseudo, 0x00, 0x00041022, "SUB     R2,R0,R4" },
        { kTablePseudo, 0x00, 0x6404FFE8, "DADDIU  R4,R0,0xFFE8" },
        { kTablePseudo, 0x00, 0x24A4FFE8, "ADDIU   R4,R5,0xFFE8" },
        { kTablePseudo, 0x3C, 0x50A00004, "BEQL    R5,R0,0x00000050" },
        { kTablePseudo, 0x00, 0x10A40004, "BEQ     R5,R4,0x00000014" },
        { kTablePseudo, 0x00, 0x10040004, "BEQ     R0,R4,0x00000014" },
        { kTablePseudo, 0x00, 0x00000040, "SLL     R0,R0,1" },
        { kTablePseudo, 0x00, 0x04000004, "BLTZ    R0,0x00000014" },
        { kTablePseudo, 0x00, 0x46210000, "COP1    0x00210000" },
        { kWholePseudo, 0x00, 0x00000000, "NOP" },
        { kWholePseudo, 0x00, 0x00A01021, "MOVE    R2,R5" },
        { kWholePseudo, 0x00, 0x46210000, "ADD.D   F0,F0,F1" },
        { kWholeAbiPseudo, 0x00, 0x00A01021, "MOVE    v0,a1" },
        { kWholeAbiPseudo, 0x00, 0x2404FFE8, "LI      a0,0xFFE8" },
        { kWholeAbiPseudo, 0x1C, 0x13A00004, "BEQZ    sp,0x00000030" },
        { kWholeAbiPseudo, 0x00, 0xC7A40010, "LWC1    F4,0x0010(sp)" },
    });
}
// clang-format on

// NOP is shorter than the unknown text it is drawn over, and covers it all the same.
TEST(ProgramReadings, ARowShowsOnlyTheReadingsText) {
    const struct {
        ProgramReading reading;
        uint32_t f;
        const char* instruction;
    } cases[] = {
        {kTablePseudo, 0x00000000, "NOP"},
        {kWhole, 0x42000008, "TLBP"},
        {kWhole, 0x42000018, "ERET"},
        {kWhole, 0x46210000, "ADD.D   F0,F0,F1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        char row[kRowWidth + 8];
        std::memset(row, '#', sizeof row);
        EXPECT_EQ(DecodeRowAs(c.reading, 0x40, c.f, row), kRowWidth);
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%08X  %08X  ", 0x40u, c.f);
        std::string expected = std::string(prefix) + c.instruction;
        expected.resize(kRowWidth, ' ');
        EXPECT_EQ(std::string(row), expected);
        EXPECT_EQ(row[kRowWidth + 1], '#') << "wrote past the row";
    }
}

// With the defaults, a reading draws exactly the texts of the pattern table, in the same order.
TEST(ProgramReadings, ThePatternTablesReadingDrawsTheTablesTexts) {
    for (uint32_t f : NearEveryRow()) {
        std::vector<std::string> table, read;
        char buffer[kTextCapacity];
        ForEachRowText(0x1000, f, buffer,
                       [&](const char* text, int n) { table.emplace_back(text, size_t(n)); });
        ForEachRowTextAs(kTable, 0x1000, f, buffer,
                         [&](const char* text, int n) { read.emplace_back(text, size_t(n)); });
        ASSERT_EQ(read, table) << std::hex << f;
    }
}

// Follow Target goes where the row points in every reading: the target the table finds is the one
// each reading's row ends with, for every row that prints one.
TEST(ProgramReadings, EveryTargetARowPrintsIsTheOneFollowed) {
    const ProgramReading readings[] = {kWhole, kTablePseudo, kWholeAbiPseudo};
    int withTarget = 0;
    for (const ProgramReading& reading : readings)
        for (uint32_t f : NearEveryRow()) {
            const WholeRow* row = MatchWholeRow(f);
            if (row == nullptr || (row->meaning & (whole_meaning::kBranch | whole_meaning::kJump)) == 0)
                continue;
            const uint32_t a = 0x0FFFFFF8;
            uint32_t target = 0;
            ASSERT_TRUE(PrintedTarget(a, f, &target)) << std::hex << f;
            char printed[16];
            std::snprintf(printed, sizeof printed, "0x%08X", target);
            const std::string text = InstructionOf(reading, a, f);
            ASSERT_GE(text.size(), 10u);
            EXPECT_EQ(text.substr(text.size() - 10), printed) << text;
            ++withTarget;
        }
    EXPECT_GT(withTarget, 1000);
}

// The meaning columns say what the texts show: a likely branch is a branch, and the rows that read
// or write F registers are the floating-point unit's.
TEST(WholeTable, MeaningsOfSomeRows) {
    const struct {
        uint32_t f;
        uint8_t meaning;
    } cases[] = {
        {0x0C000100, whole_meaning::kJump | whole_meaning::kLinks},
        {0x04130001, whole_meaning::kBranch | whole_meaning::kLinks | whole_meaning::kLikely},
        {0x45030002, whole_meaning::kBranch | whole_meaning::kLikely},
        {0x0320F809, whole_meaning::kRegisterJump | whole_meaning::kLinks},
        {0xC4440010, whole_meaning::kWritesF},
        {0xF7A60008, whole_meaning::kReadsF},
        {0x4604103C, whole_meaning::kReadsF},
        {0x46210000, whole_meaning::kReadsF | whole_meaning::kWritesF},
        {0x27BDFFE8, whole_meaning::kPlain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.f);
        const WholeRow* row = MatchWholeRow(c.f);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->meaning, c.meaning);
    }
}

} // namespace
