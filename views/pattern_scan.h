// The pattern table read the plain way, row by row as it is written: the reference that the
// decoder's lookup (MatchPatternRows) must equal for every word, held to it by the tests, the fuzz
// target and the sweep over all words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "views/pattern_table.h"

// Whether a row's condition admits the coprocessor number z (the low two bits of the opcode).
constexpr bool ConditionHolds(PatternCondition condition, uint32_t z) {
    switch (condition) {
    case kAlways: return true;
    case kZNot3: return z != 3;
    case kZ1or2: return z == 1 || z == 2;
    }
    return false;
}

// The rows that match f, every group tried in order and every row of it: a row matches when f
// masked by its group's mask equals its value and its condition on z holds. Gives their count; at
// most one row of a group matches, so there are at most kPatternGroupCount.
int ScanPatternRows(uint32_t f, const PatternRow* matches[kPatternGroupCount]);

// An operand's value taken from the fields of the word as the instruction formats define them, at
// row offset a: the reference for the decoder's compiled operand rules.
uint32_t PlainOperandValue(Operand operand, uint32_t a, uint32_t f);

// A row's whole text, offset and word included, as the C library formats it from the table's
// fields with the values above: the reference for the texts the decoder's plans fill. The table's
// "%.8lX" is given a 32-bit value here, so its length modifier is dropped. Gives snprintf's count.
int PlainRowText(const PatternRow& row, uint32_t a, uint32_t f, char* text, size_t capacity);
