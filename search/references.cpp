// The reference scan: each row's meaning read from the pattern table's columns, and LUI's windows.
#include "search/references.h"

#include "image/byte_order.h"
#include "views/decoder.h"
#include "views/pattern_table.h"

namespace {

consteval const PatternRow& HighHalfRow() {
    for (const PatternRow& row : kPatternRows)
        if (row.immediate == kHighHalf) return row;
    return kPatternRows[0];
}

// Only LUI's rows give an upper half (the table's build checks there is one), so a word that cannot
// match its row opens no window and is not decoded.
constexpr uint32_t kHighHalfMask = GroupMask(HighHalfRow().group);
constexpr uint32_t kHighHalfValue = HighHalfRow().value;

ReferenceKind KindOf(TargetKind target) {
    if (target == kCallsTo) return ReferenceKind::Call;
    if (target == kBranchesTo) return ReferenceKind::Branch;
    return ReferenceKind::Jump;
}

struct Window {
    uint32_t hi;       // the LUI row's offset
    uint32_t upper;    // its immediate, the address's upper half
    uint32_t rowsLeft; // the rows the window may still reach
};

// The scan's state between rows: the windows open, one a register, since a LUI of a register ends
// the window an earlier one opened for it.
struct Scan {
    uint32_t target;
    uint32_t halfA; // the upper halves that can complete to target: its own, and the next one
    uint32_t halfB; // for a negative low half
    uint32_t open = 0;
    bool afterSlot = false; // the row before was a jump or branch: this one is its delay slot
    Window windows[32];
};

// Gives true with *found when the row at a refers to the target.
bool StepRow(Scan* scan, uint32_t a, uint32_t address, uint32_t f, Reference* found) {
    const WordMeaning m = MeaningOfWord(address, f);
    bool refers = false;
    if (m.hasTarget && m.target == scan->target) {
        *found = Reference{a, m.target, 0, m.targetKind};
        refers = true;
    }
    if (scan->open != 0) {
        if (m.lowHalf && m.base != 0 && ((scan->open >> m.base) & 1)) {
            const Window& w = scan->windows[m.base];
            const uint32_t high = w.upper << 16;
            const uint32_t value = m.lowOred ? (high | m.low) : high + uint32_t(int32_t(int16_t(m.low)));
            if (value == scan->target) {
                *found = Reference{a, value, w.hi, ReferenceKind::Pair};
                refers = true;
            }
        }
        scan->open &= scan->afterSlot ? 0u : ~m.written;
        for (uint32_t bits = scan->open; bits != 0; bits &= bits - 1) {
            const int r = __builtin_ctz(bits);
            if (--scan->windows[r].rowsLeft == 0) scan->open &= ~(1u << r);
        }
    }
    if (m.highHalf && m.upper != 0 && (m.half == scan->halfA || m.half == scan->halfB)) {
        scan->windows[m.upper] = Window{a, m.half, kPairWindowRows};
        scan->open |= 1u << m.upper;
    }
    scan->afterSlot = m.delaySlot;
    return refers;
}

template <uint32_t kRule>
size_t ScanRows(const Image& image, uint32_t loadAddress, uint32_t target, uint32_t start, Reference* out,
                size_t capacity, uint32_t* next) {
    Scan scan;
    scan.target = target;
    scan.halfA = target >> 16;
    scan.halfB = ((target >> 16) + 1) & 0xFFFF;
    const uint8_t* bytes = image.bytes;
    const uint64_t end = LogicalSize(image) & ~uint64_t(3);
    // A window open at start was opened at most kPairWindowRows rows before it.
    uint64_t a = start >= 4 * kPairWindowRows ? start - 4 * kPairWindowRows : 0;
    size_t count = 0;
    *next = uint32_t(end);
    for (; a < end; a += 4) {
        const uint32_t f = InstructionWordIn<kRule>(bytes, uint32_t(a));
        const uint32_t address = uint32_t(a) + loadAddress;
        // Most rows are neither in a window nor a LUI that may open one, nor aimed at the target:
        // those are passed over without a decode.
        if (scan.open == 0) {
            const bool high = (f & kHighHalfMask) == kHighHalfValue &&
                              ((f & 0xFFFF) == scan.halfA || (f & 0xFFFF) == scan.halfB);
            if (!high && OperandValue(Operand::BranchTarget, address, f) != target &&
                OperandValue(Operand::JumpTarget, address, f) != target)
                continue;
        }
        Reference found;
        if (StepRow(&scan, uint32_t(a), address, f, &found) && a >= start) {
            out[count++] = found;
            if (count == capacity) {
                *next = uint32_t(a + 4);
                break;
            }
        }
    }
    return count;
}

} // namespace

const char* ReferenceKindName(ReferenceKind kind) {
    switch (kind) {
    case ReferenceKind::Jump: return "jump";
    case ReferenceKind::Call: return "call";
    case ReferenceKind::Branch: return "branch";
    case ReferenceKind::Pair: return "pair";
    }
    return "";
}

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

size_t FindReferences(const Image& image, uint32_t loadAddress, uint32_t target, uint32_t start,
                      Reference* out, size_t capacity, uint32_t* next) {
    *next = start;
    if (image.bytes == nullptr || capacity == 0) return 0;
    switch (ReadRule(image)) {
    case 0: return ScanRows<0>(image, loadAddress, target, start, out, capacity, next);
    case 1: return ScanRows<1>(image, loadAddress, target, start, out, capacity, next);
    default: return ScanRows<3>(image, loadAddress, target, start, out, capacity, next);
    }
}
