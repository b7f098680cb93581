// The instruction decoder: a compile-time lookup per pattern group, the operand values and the texts.
#include "views/decoder.h"

#include <bit>
#include <cstring>
#include <functional>

#include "app/app_state.h"
#include "platform/platform.h"

namespace {

constexpr char kPrefixFormat[] = "%.8lX  %.8X  ";

// "????" and 50 spaces: with the prefix the widest text, so that it covers every cell any other
// text of the row can reach. It has no placeholder, so it is copied, not formatted.
constexpr char kUnknownInstruction[] = "????                                                  ";
static_assert(kPrefixWidth + sizeof(kUnknownInstruction) - 1 == kRowWidth);

// Each group is looked up, not scanned: a multiplicative hash of f AND the group's mask picks one
// slot, which names the only row of the group that can match. And only the groups that have a
// row for the word's opcode are looked at: the opcode alone rules out most of the 16. Both are
// derived from the table when it compiles, so the table stays the one source of the decoder.
struct GroupIndex {
    uint32_t mask;
    uint32_t multiplier;
    uint32_t shift;     // 32 minus the slot count's bit count
    uint32_t firstSlot; // into DecodeIndex::slots
};

constexpr int kSlotCapacity = 1024;
constexpr uint8_t kNoRow = kPatternRowCount; // an empty slot: a row that matches nothing
constexpr int kOpcodes = 64;
constexpr int kMaxCandidates = 8; // opcode 0 has the most groups: 1, 5, 8, 10, 11, 12, 15 and 16

// The groups, in group order, that have a row an instruction with this opcode can match.
struct Candidates {
    uint8_t count;
    uint8_t groups[kMaxCandidates]; // indices into DecodeIndex::groups
};

struct DecodeIndex {
    GroupIndex groups[kPatternGroupCount];
    uint8_t slots[kSlotCapacity]; // a row's index, or kNoRow
    // Per row and for kNoRow: its value, and the values of z its condition admits, one bit each.
    uint32_t values[kPatternRowCount + 1];
    uint8_t admittedZ[kPatternRowCount + 1];
    Candidates byOpcode[kOpcodes];
    int slotsUsed;
    int mostCandidates;
};

constexpr uint32_t Slot(uint32_t key, uint32_t multiplier, uint32_t shift) {
    return (key * multiplier) >> shift;
}

constexpr uint8_t AdmittedZ(PatternCondition condition) {
    switch (condition) {
    case kAlways: return 0b1111;
    case kZNot3: return 0b0111;
    case kZ1or2: return 0b0110;
    }
    return 0;
}

// z is the low two bits of the opcode.
constexpr bool RowAdmitsOpcode(const PatternRow& row, uint32_t opcode) {
    const uint32_t opcodeBits = GroupMask(row.group) & 0xFC000000u;
    return ((row.value ^ (opcode << 26)) & opcodeBits) == 0 &&
           ((AdmittedZ(row.condition) >> (opcode & 3)) & 1);
}

// True when the rows [first, end) land in distinct slots among 2^bits.
consteval bool Distinct(int first, int end, uint32_t multiplier, int bits) {
    bool taken[256] = {};
    for (int r = first; r < end; ++r) {
        const uint32_t slot = Slot(kPatternRows[r].value, multiplier, 32 - bits);
        if (taken[slot]) return false;
        taken[slot] = true;
    }
    return true;
}

consteval uint32_t FindMultiplier(int first, int end, int bits) {
    uint32_t candidate = 0x9E3779B1u;
    for (int attempt = 0; attempt < 4096; ++attempt, candidate = candidate * 1664525u + 1013904223u)
        if (Distinct(first, end, candidate | 1u, bits)) return candidate | 1u;
    return 0;
}

consteval DecodeIndex BuildIndex() {
    DecodeIndex index{};
    for (uint8_t& slot : index.slots)
        slot = kNoRow;
    for (int r = 0; r < kPatternRowCount; ++r) {
        index.values[r] = kPatternRows[r].value;
        index.admittedZ[r] = AdmittedZ(kPatternRows[r].condition);
    }
    index.values[kNoRow] = 0;
    index.admittedZ[kNoRow] = 0;
    int first = 0;
    uint32_t nextSlot = 0;
    for (int g = 0; g < kPatternGroupCount; ++g) {
        int end = first;
        while (end < kPatternRowCount && kPatternRows[end].group == kPatternGroups[g].id)
            ++end;
        int bits = 1;
        while ((1 << bits) < end - first)
            ++bits;
        uint32_t multiplier = FindMultiplier(first, end, bits);
        while (multiplier == 0 && bits < 8)
            multiplier = FindMultiplier(first, end, ++bits);
        GroupIndex& group = index.groups[g];
        group.mask = kPatternGroups[g].mask;
        group.multiplier = multiplier;
        group.shift = uint32_t(32 - bits);
        group.firstSlot = nextSlot;
        for (int r = first; r < end; ++r) {
            index.slots[nextSlot + Slot(kPatternRows[r].value, multiplier, group.shift)] = uint8_t(r);
            for (uint32_t opcode = 0; opcode < kOpcodes; ++opcode) {
                Candidates& candidates = index.byOpcode[opcode];
                const bool listed = candidates.count > 0 && candidates.groups[candidates.count - 1] == g;
                if (RowAdmitsOpcode(kPatternRows[r], opcode) && !listed && candidates.count < kMaxCandidates)
                    candidates.groups[candidates.count++] = uint8_t(g);
            }
        }
        nextSlot += 1u << bits;
        first = end;
    }
    index.slotsUsed = int(nextSlot);
    // Counted without the cap, so that a table with more candidates fails the check below.
    for (uint32_t opcode = 0; opcode < kOpcodes; ++opcode) {
        int count = 0;
        for (int g = 0; g < kPatternGroupCount; ++g) {
            bool any = false;
            for (const PatternRow& row : kPatternRows)
                any = any || (row.group == kPatternGroups[g].id && RowAdmitsOpcode(row, opcode));
            count += any ? 1 : 0;
        }
        if (count > index.mostCandidates) index.mostCandidates = count;
    }
    return index;
}

constexpr DecodeIndex kIndex = BuildIndex();
static_assert(kIndex.slotsUsed <= kSlotCapacity);
static_assert(kIndex.mostCandidates <= kMaxCandidates);

consteval bool EveryGroupHashed() {
    for (const GroupIndex& group : kIndex.groups)
        if (group.multiplier == 0) return false;
    return true;
}
static_assert(EveryGroupHashed(), "a group's values found no collision-free slots");

// Looking each row's own value up must find that row.
consteval bool EveryRowFound() {
    for (int r = 0; r < kPatternRowCount; ++r) {
        const GroupIndex& group = kIndex.groups[kPatternRows[r].group - 1];
        if (kIndex.slots[group.firstSlot + Slot(kPatternRows[r].value, group.multiplier, group.shift)] != r)
            return false;
    }
    return true;
}
static_assert(EveryRowFound());

// The value of every operand kind at once, indexed by Operand: cheaper than choosing, since a row
// takes up to four of them.
struct OperandValues {
    uint32_t of[size_t(Operand::JumpTarget) + 1];
};

OperandValues ValuesOf(uint32_t offset, uint32_t f) {
    const uint32_t a = offset + AppState.loadAddress;
    OperandValues v;
    v.of[size_t(Operand::None)] = 0;
    v.of[size_t(Operand::Rs)] = (f >> 21) & 31;
    v.of[size_t(Operand::Rt)] = (f >> 16) & 31;
    v.of[size_t(Operand::Rd)] = (f >> 11) & 31;
    v.of[size_t(Operand::Sa)] = (f >> 6) & 31;
    v.of[size_t(Operand::Z)] = (f >> 26) & 3;
    v.of[size_t(Operand::Imm)] = f & 0xFFFF;
    v.of[size_t(Operand::Cofun)] = f & 0x01FFFFFF;
    // The immediate counts words, signed; the sum wraps at 2^32.
    v.of[size_t(Operand::BranchTarget)] = a + 4 + uint32_t(int32_t(int16_t(f & 0xFFFF))) * 4u;
    // A jump stays within the 256 MiB region of the instruction after it (its delay slot).
    v.of[size_t(Operand::JumpTarget)] = ((a + 4) & 0xF0000000u) | ((f & 0x03FFFFFFu) << 2);
    return v;
}

// ---- The texts -----------------------------------------------------------------------------
//
// Each text is split into its pieces when the decoder compiles, so that a row is filled by copying
// literal text and writing digits, without reading its format again: a whole-image dump fills
// millions of texts, and reading the format is most of what formatting one costs. A piece is a run
// of literal text followed by at most one conversion. The texts use three conversions, each of a
// value whose width the plan knows, which the build checks for every text.

enum class Fill : uint8_t {
    None,
    Decimal, // "%d" of a register, a shift amount or z: below 100, one or two digits
    Hex4,    // "%.4X" of the immediate: below 0x10000, four digits
    Hex8,    // "%.8X" or "%.8lX": eight digits
};

struct TextPiece {
    uint8_t first; // the literal's place in TextPlan::literals
    uint8_t length;
    Fill fill;
    uint8_t value; // the index of the value filled in
};

constexpr int kMaxPieces = 6;
// Literals are copied in one or two moves of 16 bytes, so none is longer than two. The literals
// have room for a move that starts at the last one.
constexpr int kLiteralMove = 16;
constexpr int kLiteralRoom = kRowWidth + kLiteralMove;

struct TextPlan {
    bool valid; // false: a conversion the plan does not know, or a value too wide for it
    uint8_t pieceCount;
    uint8_t widest; // the most characters the text can have
    TextPiece pieces[kMaxPieces];
    char literals[kLiteralRoom];
};

// The largest value an operand can take, which bounds the digits it is printed with.
constexpr uint32_t LargestValue(Operand operand) {
    switch (operand) {
    case Operand::Rs:
    case Operand::Rt:
    case Operand::Rd:
    case Operand::Sa: return 31;
    case Operand::Z: return 3;
    case Operand::Imm: return 0xFFFF;
    case Operand::None: return 0;
    case Operand::Cofun:
    case Operand::BranchTarget:
    case Operand::JumpTarget: return 0xFFFFFFFFu;
    }
    return 0xFFFFFFFFu;
}

// The plan of text, whose k-th conversion fills in values[k], of which largest[k] is the largest.
consteval TextPlan PlanOf(const char* text, const uint8_t* values, const uint32_t* largest, int valueCount) {
    TextPlan plan{};
    plan.valid = true;
    int literalLength = 0;
    int width = 0;
    int conversions = 0;
    TextPiece piece{0, 0, Fill::None, 0};
    for (const char* p = text;; ++p) {
        if (*p != '%' && *p != '\0') {
            if (literalLength >= kRowWidth || piece.length >= 2 * kLiteralMove) return TextPlan{};
            plan.literals[literalLength++] = *p;
            ++piece.length;
            continue;
        }
        if (*p == '%') {
            ++p;
            if (p[0] == 'd') {
                piece.fill = Fill::Decimal;
            } else if (p[0] == '.' && p[1] == '4' && p[2] == 'X') {
                piece.fill = Fill::Hex4;
                p += 2;
            } else if (p[0] == '.' && p[1] == '8' && p[2] == 'X') {
                piece.fill = Fill::Hex8;
                p += 2;
            } else if (p[0] == '.' && p[1] == '8' && p[2] == 'l' && p[3] == 'X') {
                piece.fill = Fill::Hex8;
                p += 3;
            } else {
                return TextPlan{};
            }
            if (conversions >= valueCount) return TextPlan{};
            const uint32_t most = largest[conversions];
            if ((piece.fill == Fill::Decimal && most >= 100) || (piece.fill == Fill::Hex4 && most > 0xFFFF))
                return TextPlan{};
            piece.value = values[conversions++];
        }
        // A text that ends with a conversion has no literal after it.
        if (piece.length > 0 || piece.fill != Fill::None) {
            if (plan.pieceCount >= kMaxPieces) return TextPlan{};
            width += piece.length + (piece.fill == Fill::Decimal ? 2
                                     : piece.fill == Fill::Hex4  ? 4
                                     : piece.fill == Fill::Hex8  ? 8
                                                                 : 0);
            plan.pieces[plan.pieceCount++] = piece;
        }
        if (*p == '\0') break;
        piece = TextPiece{uint8_t(literalLength), 0, Fill::None, 0};
    }
    if (width > kRowWidth) return TextPlan{};
    plan.widest = uint8_t(width);
    return plan;
}

constexpr uint8_t kPrefixValues[] = {0, 1}; // the offset, then the word
constexpr uint32_t kPrefixLargest[] = {0xFFFFFFFFu, 0xFFFFFFFFu};
constexpr TextPlan kPrefixPlan = PlanOf(kPrefixFormat, kPrefixValues, kPrefixLargest, 2);
static_assert(kPrefixPlan.valid && kPrefixPlan.widest == kPrefixWidth);

struct RowPlans {
    TextPlan of[kPatternRowCount];
};

consteval RowPlans BuildRowPlans() {
    RowPlans plans{};
    for (int r = 0; r < kPatternRowCount; ++r) {
        uint8_t values[kMaxOperands];
        uint32_t largest[kMaxOperands];
        for (int k = 0; k < kMaxOperands; ++k) {
            values[k] = uint8_t(kPatternRows[r].operands[size_t(k)]);
            largest[k] = LargestValue(kPatternRows[r].operands[size_t(k)]);
        }
        plans.of[r] = PlanOf(kPatternRows[r].text, values, largest, kMaxOperands);
    }
    return plans;
}

constexpr RowPlans kRowPlans = BuildRowPlans();

consteval bool EveryRowPlanned() {
    for (const TextPlan& plan : kRowPlans.of)
        if (!plan.valid || kPrefixWidth + plan.widest > kRowWidth) return false;
    return true;
}
static_assert(EveryRowPlanned(), "a row's text has a conversion the plans do not know, or is too wide");

// The room a plan is filled into: its widest text, the terminating zero, and what the last move of
// literal text may write past them.
constexpr size_t RoomFor(const TextPlan& plan) {
    return size_t(plan.widest) + kLiteralMove + 1;
}
static_assert(RoomFor(kPrefixPlan) + sizeof kUnknownInstruction <= kTextCapacity);

// clang-format off
constexpr char kDecimalPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// clang-format on

// Eight hexadecimal digits of value, most significant first, as one store: each nibble is spread
// to a byte of its own and turned into its digit, all at once.
inline void PutHex8(char* out, uint32_t value) {
    uint64_t v = value;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
    v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
    const uint64_t letters = ((v + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
    v += 0x3030303030303030ull + letters * uint64_t('A' - '0' - 10);
    // The most significant digit is in the highest byte; memory order must put it first.
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(out, &v, 8);
}

// Fills plan with values into out, RoomFor(plan) bytes, and ends it with a zero. Gives its length.
int FillText(const TextPlan& plan, const uint32_t* values, char* out) {
    char* const start = out;
    const int pieceCount = plan.pieceCount;
    for (int i = 0; i < pieceCount; ++i) {
        // Copied out first: to the compiler, the stores into the text may change the plan.
        const TextPiece piece = plan.pieces[i];
        const uint32_t v = values[piece.value];
        const char* literal = plan.literals + piece.first;
        std::memcpy(out, literal, kLiteralMove);
        if (piece.length > kLiteralMove)
            std::memcpy(out + kLiteralMove, literal + kLiteralMove, kLiteralMove);
        out += piece.length;
        switch (piece.fill) {
        case Fill::None: break;
        case Fill::Decimal: {
            // Two characters are stored; for a value below 10 the first is its digit and the
            // second is overwritten next.
            const bool two = v >= 10;
            std::memcpy(out, kDecimalPairs + 2 * v + !two, 2);
            out += 1 + two;
            break;
        }
        case Fill::Hex4: {
            // The eight digits of the immediate, of which the last four are kept.
            char digits[8];
            PutHex8(digits, v);
            std::memcpy(out, digits + 4, 4);
            out += 4;
            break;
        }
        case Fill::Hex8:
            PutHex8(out, v);
            out += 8;
            break;
        }
    }
    *out = '\0';
    return int(out - start);
}

// The plan of a row of the table, or none for a row that is not one of its entries.
const TextPlan* PlanOfRow(const PatternRow& row) {
    const std::less<const PatternRow*> before;
    if (before(&row, kPatternRows.data()) || !before(&row, kPatternRows.data() + kPatternRowCount))
        return nullptr;
    return &kRowPlans.of[&row - kPatternRows.data()];
}

} // namespace

uint32_t OperandValue(Operand operand, uint32_t a, uint32_t f) {
    return ValuesOf(a, f).of[size_t(operand)];
}

int MatchPatternRows(uint32_t f, const PatternRow* matches[kPatternGroupCount]) {
    const uint32_t opcode = f >> 26;
    const uint32_t z = opcode & 3;
    const Candidates& candidates = kIndex.byOpcode[opcode];
    int count = 0;
    // Without a branch on the outcome: whether a group matches is as good as random, and a
    // mispredicted branch costs more than the lookup.
    for (int i = 0; i < candidates.count; ++i) {
        const GroupIndex& group = kIndex.groups[candidates.groups[i]];
        const uint32_t key = f & group.mask;
        const uint8_t r = kIndex.slots[group.firstSlot + Slot(key, group.multiplier, group.shift)];
        const bool hit = (kIndex.values[r] == key) & ((kIndex.admittedZ[r] >> z) & 1);
        matches[count] = &kPatternRows[0] + r;
        count += hit;
    }
    return count;
}

int FormatUnknownText(uint32_t a, uint32_t f, char* buffer) {
    const uint32_t values[] = {a + AppState.loadAddress, f};
    const int prefix = FillText(kPrefixPlan, values, buffer);
    std::memcpy(buffer + prefix, kUnknownInstruction, sizeof kUnknownInstruction);
    return prefix + int(sizeof kUnknownInstruction) - 1;
}

int FormatInstruction(const PatternRow& row, uint32_t a, uint32_t f, char* text, size_t capacity) {
    const OperandValues v = ValuesOf(a, f);
    const TextPlan* plan = PlanOfRow(row);
    if (plan != nullptr && capacity >= RoomFor(*plan)) return FillText(*plan, v.of, text);
    // A text uses as many of the values as it has placeholders; the rest are passed and ignored.
    const auto& o = row.operands;
    return wsprintfA(text, capacity, row.text, v.of[size_t(o[0])], v.of[size_t(o[1])], v.of[size_t(o[2])],
                     v.of[size_t(o[3])]);
}

int FormatPatternText(const PatternRow& row, uint32_t a, uint32_t f, char* buffer) {
    const uint32_t values[] = {a + AppState.loadAddress, f};
    const int prefix = FillText(kPrefixPlan, values, buffer);
    return prefix + FormatInstruction(row, a, f, buffer + prefix, kTextCapacity - prefix);
}

int DecodeRow(uint32_t a, uint32_t f, char* row) {
    char buffer[kTextCapacity];
    std::memset(row, ' ', kRowWidth);
    ForEachRowText(a, f, buffer, [row](const char* text, int count) {
        std::memcpy(row, text, size_t(count < kRowWidth ? count : kRowWidth));
    });
    row[kRowWidth] = '\0';
    return kRowWidth;
}
