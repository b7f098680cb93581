// The pattern table read row by row, as the reference of the decoder's lookup.
#include "views/pattern_scan.h"

#include <cstdio>

int ScanPatternRows(uint32_t f, const PatternRow* matches[kPatternGroupCount]) {
    const uint32_t z = (f >> 26) & 3;
    int count = 0;
    // The rows are stored group by group in group order (the table's build checks it), so one pass
    // over them tries the groups in turn.
    for (const PatternRow& row : kPatternRows)
        if ((f & GroupMask(row.group)) == row.value && ConditionHolds(row.condition, z))
            matches[count++] = &row;
    return count;
}

uint32_t PlainOperandValue(Operand operand, uint32_t a, uint32_t f) {
    switch (operand) {
    case Operand::None: return 0;
    case Operand::Rs: return (f >> 21) & 31;
    case Operand::Rt: return (f >> 16) & 31;
    case Operand::Rd: return (f >> 11) & 31;
    case Operand::Sa: return (f >> 6) & 31;
    case Operand::Z: return (f >> 26) & 3;
    case Operand::Imm: return f & 0xFFFF;
    case Operand::Cofun: return f & 0x01FFFFFF;
    case Operand::BranchTarget: {
        const int64_t s = int16_t(f & 0xFFFF);
        return uint32_t((int64_t(a) + 4 + 4 * s) & 0xFFFFFFFF);
    }
    case Operand::JumpTarget: return uint32_t((uint64_t(a) + 4) & 0xF0000000u) | ((f & 0x03FFFFFFu) << 2);
    }
    return 0;
}

int PlainRowText(const PatternRow& row, uint32_t a, uint32_t f, char* text, size_t capacity) {
    char format[64];
    size_t n = 0;
    for (const char* p = row.text; *p != '\0' && n + 1 < sizeof format; ++p)
        if (!(*p == 'l' && p[1] == 'X')) format[n++] = *p;
    format[n] = '\0';
    const int prefix = snprintf(text, capacity, "%08X  %08X  ", a, f);
    uint32_t v[kMaxOperands];
    for (int k = 0; k < kMaxOperands; ++k)
        v[k] = PlainOperandValue(row.operands[size_t(k)], a, f);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    return prefix + snprintf(text + prefix, capacity - size_t(prefix), format, v[0], v[1], v[2], v[3]);
#pragma GCC diagnostic pop
}
