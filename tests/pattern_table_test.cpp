// The pattern table's invariants that the build cannot check: the layout of its texts and the fit
// of each text's placeholders to its operands and to its group's mask.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "views/decoder.h"

namespace {

bool IsMnemonicChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The mnemonic as it is printed: "%d" in it stands for the one digit of z.
size_t MnemonicWidth(const std::string& text, size_t* end) {
    size_t i = 0, width = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "%d") == 0) {
            i += 2;
        } else if (IsMnemonicChar(text[i])) {
            ++i;
        } else {
            break;
        }
        ++width;
    }
    *end = i;
    return width;
}

// A mnemonic padded with spaces to 8 columns and then operands, or a bare mnemonic; ERET alone is
// followed by 14 spaces, so that it covers the COP0 text drawn before it.
TEST(PatternTable, TextsAreAMnemonicPaddedToEightColumnsOrBare) {
    for (const PatternRow& row : kPatternRows) {
        const std::string text = row.text;
        SCOPED_TRACE(text);
        size_t end = 0;
        const size_t width = MnemonicWidth(text, &end);
        ASSERT_GE(width, 1u);
        ASSERT_LE(width, 7u);
        if (text == "ERET              ") continue;
        const bool bare = row.operands[0] == Operand::None;
        if (bare) {
            EXPECT_EQ(end, text.size()) << "a form without operands has no trailing spaces";
            continue;
        }
        const size_t operandsAt = text.find_first_not_of(' ', end);
        ASSERT_NE(operandsAt, std::string::npos);
        EXPECT_EQ(width + (operandsAt - end), 8u) << "operands begin in column 28 of the row";
        EXPECT_EQ(text.find(' ', operandsAt), std::string::npos) << "operands are written without spaces";
    }
}

// The kind of value each placeholder expects, read from the text around it.
std::vector<std::string> PlaceholderKinds(const std::string& text) {
    std::vector<std::string> kinds;
    size_t mnemonicEnd = 0;
    MnemonicWidth(text, &mnemonicEnd);
    for (size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i + 1)) {
        if (text.compare(i, 2, "%d") == 0) {
            if (i < mnemonicEnd)
                kinds.push_back("z");
            else if (i > 0 && text[i - 1] == 'R')
                kinds.push_back("register");
            else
                kinds.push_back("decimal");
        } else if (text.compare(i, 4, "%.4X") == 0 && i >= 2 && text.compare(i - 2, 2, "0x") == 0) {
            kinds.push_back("hex4");
        } else if (text.compare(i, 5, "%.8lX") == 0 && i >= 2 && text.compare(i - 2, 2, "0x") == 0) {
            kinds.push_back("hex8");
        } else {
            kinds.push_back("unexpected " + text.substr(i, 5));
        }
    }
    return kinds;
}

std::string KindOf(Operand operand) {
    switch (operand) {
    case Operand::Rs:
    case Operand::Rt:
    case Operand::Rd: return "register";
    case Operand::Sa: return "decimal";
    case Operand::Z: return "z";
    case Operand::Imm: return "hex4";
    case Operand::Cofun:
    case Operand::BranchTarget:
    case Operand::JumpTarget: return "hex8";
    case Operand::None: break;
    }
    return "none";
}

TEST(PatternTable, OperandsFitTheirPlaceholders) {
    for (const PatternRow& row : kPatternRows) {
        SCOPED_TRACE(row.text);
        std::vector<std::string> operandKinds;
        bool ended = false;
        for (Operand operand : row.operands) {
            if (operand == Operand::None) {
                ended = true;
                continue;
            }
            EXPECT_FALSE(ended) << "an operand after the end of the list";
            operandKinds.push_back(KindOf(operand));
        }
        EXPECT_EQ(PlaceholderKinds(row.text), operandKinds);
    }
}

// The bits of each field an operand is taken from.
uint32_t FieldBits(Operand operand) {
    switch (operand) {
    case Operand::Rs: return 0x03E00000;
    case Operand::Rt: return 0x001F0000;
    case Operand::Rd: return 0x0000F800;
    case Operand::Sa: return 0x000007C0;
    case Operand::Z: return 0x0C000000;
    case Operand::Imm:
    case Operand::BranchTarget: return 0x0000FFFF;
    case Operand::Cofun: return 0x01FFFFFF;
    case Operand::JumpTarget: return 0x03FFFFFF;
    case Operand::None: break;
    }
    return 0;
}

// A field the group's mask fixes would print the same value for every word of the row.
TEST(PatternTable, OperandsComeFromFieldsTheGroupLeavesFree) {
    for (const PatternRow& row : kPatternRows) {
        SCOPED_TRACE(row.text);
        for (Operand operand : row.operands)
            EXPECT_EQ(FieldBits(operand) & GroupMask(row.group), 0u) << "operand " << KindOf(operand);
    }
}

// Exactly the rows that print the coprocessor digit are conditioned on it, since coprocessor 3
// does not exist.
TEST(PatternTable, RowsThatPrintZAreConditionedOnIt) {
    for (const PatternRow& row : kPatternRows) {
        SCOPED_TRACE(row.text);
        bool printsZ = false;
        for (Operand operand : row.operands)
            printsZ = printsZ || operand == Operand::Z;
        EXPECT_EQ(printsZ, row.condition != kAlways);
    }
}

// Filled with every free bit set, each text still fits under the unknown text and leaves no
// placeholder unfilled.
TEST(PatternTable, FilledTextsFitTheRow) {
    for (const PatternRow& row : kPatternRows) {
        SCOPED_TRACE(row.text);
        for (uint32_t a : {0u, 0xFFFFFFFCu}) {
            const uint32_t f = row.value | ~GroupMask(row.group);
            char buffer[kTextCapacity];
            const int length = FormatPatternText(row, a, f, buffer);
            EXPECT_LE(length, 46);
            EXPECT_EQ(std::strlen(buffer), size_t(length));
            EXPECT_EQ(std::strchr(buffer, '%'), nullptr);
        }
    }
}

} // namespace
