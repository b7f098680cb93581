// A row's meaning from the pattern table's columns, and the windows a LUI opens.
#include "views/row_meaning.h"

#include "image/byte_order.h"
#include "views/decoder.h"
#include "views/pattern_table.h"

namespace {

// Call and branch are tested by name and every other value falls through to Jump, so kNoTarget
// must be ruled out first, as MeaningOfWord does.
ReferenceKind KindOf(TargetKind target) {
    if (target == kCallsTo) return ReferenceKind::Call;
    if (target == kBranchesTo) return ReferenceKind::Branch;
    return ReferenceKind::Jump;
}

} // namespace

// Merges the columns of every row the word matches: written registers and the delay slot
// accumulate, while for the target and the halves a later match overwrites an earlier one.
WordMeaning MeaningOfWord(uint32_t address, uint32_t f) {
    WordMeaning m;
    const PatternRow* matches[kPatternGroupCount];
    const int count = MatchPatternRows(f, matches);
    for (int i = 0; i < count; ++i) {
        const PatternRow& row = *matches[i];
        if (row.target != kNoTarget) {
            m.hasTarget = true;
            m.targetKind = KindOf(row.target);
            m.target = OperandValue(row.target == kBranchesTo ? Operand::BranchTarget : Operand::JumpTarget,
                                    address, f);
        }
        m.delaySlot = m.delaySlot || row.slot == kSlot;
        if (row.writes == kWritesRt) m.written |= 1u << OperandValue(Operand::Rt, address, f);
        if (row.writes == kWritesRd) m.written |= 1u << OperandValue(Operand::Rd, address, f);
        if (row.writes == kWritesR31) m.written |= 1u << 31;
        if (row.immediate == kHighHalf) {
            m.highHalf = true;
            m.upper = OperandValue(Operand::Rt, address, f);
            m.half = OperandValue(Operand::Imm, address, f);
        }
        if (row.immediate == kLowAdded || row.immediate == kLowOred) {
            m.lowHalf = true;
            m.lowOred = row.immediate == kLowOred;
            m.base = OperandValue(row.base, address, f);
            m.low = OperandValue(Operand::Imm, address, f);
        }
    }
    return m;
}

// The open bit is tested before the window is read, because windows of closed registers hold no
// set value. On false, neither output is touched.
bool PairedAddress(const PairWindows& w, const WordMeaning& m, uint32_t* address, uint32_t* hi) {
    if (!m.lowHalf || m.base == 0 || ((w.open >> m.base) & 1) == 0) return false;
    const PairWindow& window = w.windows[m.base];
    const uint32_t high = window.upper << 16;
    *address = m.lowOred ? (high | m.low) : high + uint32_t(int32_t(int16_t(m.low)));
    *hi = window.hi;
    return true;
}

void PassRow(PairWindows* w, uint32_t a, const WordMeaning& m, bool opens) {
    if (w->open != 0) {
        // afterSlot still describes the previous row here, so a delay slot closes every window; it
        // is replaced only at the end.
        w->open &= w->afterSlot ? 0u : ~m.written;
        for (uint32_t bits = w->open; bits != 0; bits &= bits - 1) {
            const int r = __builtin_ctz(bits);
            // A window starts at 32 and closes when the 32nd row after its LUI is passed, so that
            // row can still pair if PairedAddress is asked before PassRow.
            if (--w->windows[r].rowsLeft == 0) w->open &= ~(1u << r);
        }
    }
    // Opening comes after closing, so a LUI's write to its own register ends only the older
    // window.
    if (opens && m.highHalf && m.upper != 0) {
        w->windows[m.upper] = PairWindow{a, m.half, kPairWindowRows};
        w->open |= 1u << m.upper;
    }
    w->afterSlot = m.delaySlot;
}

bool RowPairAddress(const Image& image, uint32_t loadAddress, uint32_t a, uint32_t* address) {
    if (!HasInstructionWord(image, a)) return false;
    const WordMeaning row = MeaningOfWord(a + loadAddress, InstructionWord(image, a));
    if (!row.lowHalf || row.base == 0) return false;
    // Only the nearest LUI of the row's base within the window's reach can pair with it: a later
    // LUI of that register would have ended its window. The rows before it cannot end the window.
    const uint32_t back = 4 * kPairWindowRows;
    // Near the start, a % 4 keeps b in step: from a = 10 it visits 6 and 2, then stops without
    // wrapping below zero.
    const uint32_t first = a >= back ? a - back : a % 4;
    uint32_t lui = a;
    for (uint32_t b = a; b > first;) {
        b -= 4;
        const uint32_t f = InstructionWord(image, b);
        if ((f & kHighHalfMask) != kHighHalfValue || OperandValue(Operand::Rt, 0, f) != row.base) continue;
        const WordMeaning m = MeaningOfWord(b + loadAddress, f);
        if (m.highHalf && m.upper == row.base) {
            lui = b;
            break;
        }
    }
    // The search starts below a, so lui still equal to a means none was found.
    if (lui == a) return false;
    PairWindows w;
    // Replays the rows from the LUI up to, but not including, a: a row that overwrites its own
    // base still pairs, since its write is not applied first.
    for (uint32_t b = lui; b < a; b += 4)
        PassRow(&w, b, MeaningOfWord(b + loadAddress, InstructionWord(image, b)), b == lui);
    uint32_t hi = 0;
    return PairedAddress(w, row, address, &hi);
}
