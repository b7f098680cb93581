// The whole VR4300's decoder and the readings with the ABI's names and the pseudo-instructions: the
// lookups of their tables and the plans of every text they fill, worked out when this compiles.
#include "views/whole_decoder.h"

#include <array>
#include <cstring>
#include <functional>
#include <utility>

#include "views/row_index.h"
#include "views/row_text.h"

namespace {

// ---- Lookups -----------------------------------------------------------------------------------------

constexpr RowIndex<kWholeRowCount> kWholeIndex = BuildRowIndex(kWholeRows, kWholeGroups);
constexpr RowIndex<kPseudoRowCount> kPseudoIndex = BuildRowIndex(kPseudoRows, kPseudoGroups);
// Adding or changing rows can break this: the build stops unless both tables got a hashed index
// whose mostCandidates stays within kMaxIndexCandidates.
static_assert(kWholeIndex.hashed && kWholeIndex.mostCandidates <= kMaxIndexCandidates);
static_assert(kPseudoIndex.hashed && kPseudoIndex.mostCandidates <= kMaxIndexCandidates);

// Looking each row's own value up must find that row.
template <typename Rows, size_t N> consteval bool EveryRowFound(const Rows& rows, const RowIndex<N>& index) {
    // Demands the very row, not just some row. That holds only for a table where no word matches
    // two rows, so the pseudo-instructions get the weaker check below.
    for (size_t r = 0; r < N; ++r)
        if (FindIndexedRow(index, rows[r].value) != r) return false;
    return true;
}
static_assert(EveryRowFound(kWholeRows, kWholeIndex));
// A pseudo-instruction's value may read as a narrower one first (BEQ R0,R0 is B, not BEQZ), but its
// own lookup must still find a row.
consteval bool EveryPseudoValueRead() {
    // A lookup that finds nothing gives a number not below the row count, which is how the Match
    // functions tell a miss too.
    for (const PseudoRow& row : kPseudoRows)
        if (FindIndexedRow(kPseudoIndex, row.value) >= kPseudoRowCount) return false;
    return true;
}
static_assert(EveryPseudoValueRead());

// ---- What each conversion of a text names ------------------------------------------------------------

constexpr Naming NamingOf(WholeOperand operand) {
    // Floating-point registers, shift amounts, immediates and targets all end as Number; only
    // general registers change with the ABI's names.
    if (IsGeneralRegister(operand)) return Naming::General;
    return operand == WholeOperand::Cop0Rd ? Naming::Cop0 : Naming::Number;
}

// A plain scan by mask and value that does not test a row's condition; -1 when no row's fixed bits
// agree with f. It runs only while compiling, so its cost never reaches a drawn row.
consteval int ScanWholeRow(uint32_t f) {
    for (size_t r = 0; r < kWholeRows.size(); ++r)
        if ((f & WholeGroupMask(kWholeRows[r].group)) == kWholeRows[r].value) return int(r);
    return -1;
}

// A pattern row names a general register where the whole table's row for its words does, field for
// field: LWC1's rt is an F register, MTC0's rd a COP0 one, CACHE's rt an operation. The row is
// asked for each coprocessor its condition admits; Unknown when they disagree or the whole table
// has no row or no such field for one.
enum class PatternField : uint8_t { NotRegister, General, Other, Unknown };

// Tries each value of z the pattern row can have, finds the whole table's row for that word, and
// sees what kind of operand that row prints from the same field. The answers for all the z values
// must agree.
consteval PatternField FieldOfPatternRow(const PatternRow& row, Operand operand) {
    if (operand != Operand::Rs && operand != Operand::Rt && operand != Operand::Rd)
        return PatternField::NotRegister;
    const uint32_t mask = GroupMask(row.group);
    PatternField found = PatternField::NotRegister;
    for (uint32_t z = 0; z < 4; ++z) {
        // Skips a z the condition refuses, and one that contradicts bits the mask fixes. With both
        // bits fixed to z = 1 (0x04000000), trying z = 2 (0x08000000) leaves 0x0C000000 after the
        // XOR, so it is skipped.
        if (((AdmittedZBits(row.condition) >> z) & 1) == 0 ||
            (((z << 26) ^ row.value) & mask & 0x0C000000u) != 0)
            continue;
        // Bits 27 and 26 of the value are cleared before z is put in, so a row that leaves them
        // free is looked up once for each coprocessor it admits.
        const int w = ScanWholeRow((row.value & ~0x0C000000u) | (z << 26));
        if (w < 0) return PatternField::Unknown;
        // Stays Unknown when the row found prints nothing from this field, which then fails the
        // build instead of guessing a name.
        PatternField here = PatternField::Unknown;
        for (WholeOperand shown : kWholeRows[size_t(w)].operands)
            if (shown != WholeOperand::None && FieldOf(shown) == operand)
                here = IsGeneralRegister(shown) ? PatternField::General : PatternField::Other;
        // NotRegister in found means no z has answered yet, so the first answer is taken as it is.
        // If z = 1 gave General and z = 2 then gave Other, one text could not name both, and the
        // result is Unknown.
        if (here == PatternField::Unknown || (found != PatternField::NotRegister && found != here))
            return PatternField::Unknown;
        found = here;
    }
    return found;
}

// With this holding, PatternAbiPlans can treat whatever is not General as a plain number without
// hiding an Unknown.
consteval bool EveryPatternRegisterRead() {
    for (const PatternRow& row : kPatternRows)
        for (Operand operand : row.operands) {
            const PatternField field = FieldOfPatternRow(row, operand);
            if (field == PatternField::Unknown) return false;
        }
    return true;
}
static_assert(EveryPatternRegisterRead(), "a register of a pattern row has no reading in the whole table");

// ---- Plans -----------------------------------------------------------------------------------------

template <size_t N> struct PlanSet { TextPlan of[N]; };

// Plan r belongs to row r; the fills and FillRow rely on that shared numbering.
template <typename Row, size_t N>
consteval PlanSet<N> TablePlans(const std::array<Row, N>& rows, bool abiNames) {
    PlanSet<N> plans{};
    for (size_t r = 0; r < N; ++r) {
        uint8_t values[kMaxOperands];
        uint32_t largest[kMaxOperands];
        Naming naming[kMaxOperands];
        for (size_t k = 0; k < size_t(kMaxOperands); ++k) {
            const WholeOperand operand = rows[r].operands[k];
            // FieldOf keeps only which bits are read and drops the kind of register; the kind
            // survives in naming, taken from the operand itself.
            values[k] = uint8_t(FieldOf(operand));
            largest[k] = LargestValue(FieldOf(operand));
            naming[k] = NamingOf(operand);
        }
        plans.of[r] = PlanOf(rows[r].text, values, largest, kMaxOperands, naming, abiNames);
    }
    return plans;
}

// A pattern row's operands name only fields, not kinds of register, so the naming comes from the
// whole table through FieldOfPatternRow.
consteval PlanSet<kPatternRowCount> PatternAbiPlans() {
    PlanSet<kPatternRowCount> plans{};
    for (size_t r = 0; r < size_t(kPatternRowCount); ++r) {
        uint8_t values[kMaxOperands];
        uint32_t largest[kMaxOperands];
        Naming naming[kMaxOperands];
        for (size_t k = 0; k < size_t(kMaxOperands); ++k) {
            const Operand operand = kPatternRows[r].operands[k];
            values[k] = uint8_t(operand);
            largest[k] = LargestValue(operand);
            naming[k] = FieldOfPatternRow(kPatternRows[r], operand) == PatternField::General ? Naming::General
                                                                                             : Naming::Number;
        }
        plans.of[r] = PlanOf(kPatternRows[r].text, values, largest, kMaxOperands, naming, true);
    }
    return plans;
}

constexpr PlanSet<kWholeRowCount> kWholePlans = TablePlans(kWholeRows, false);
constexpr PlanSet<kWholeRowCount> kWholeAbiPlans = TablePlans(kWholeRows, true);
constexpr PlanSet<kPseudoRowCount> kPseudoPlans = TablePlans(kPseudoRows, false);
constexpr PlanSet<kPseudoRowCount> kPseudoAbiPlans = TablePlans(kPseudoRows, true);
// The pattern table has no set with numbers here because FormatPatternInstruction hands that case
// to FormatInstruction.
constexpr PlanSet<kPatternRowCount> kPatternAbiPlans = PatternAbiPlans();

// Every text fits the buffer after the prefix, with the room its fill may write past it.
template <size_t N> consteval bool EveryPlanFits(const PlanSet<N>& plans) {
    for (const TextPlan& plan : plans.of) {
        // This bounds the cells a row shows; the next test bounds the bytes a fill may touch,
        // which can be more than the text's length.
        if (!plan.valid || kPrefixWidth + plan.widest > kRowWidth) return false;
        if (kPrefixWidth + RoomFor(plan) > size_t(kTextCapacity)) return false;
        // A piece that prints a value but has no operand behind it means the text has more
        // conversions than the row has operands.
        for (int i = 0; i < plan.pieceCount; ++i)
            if (plan.pieces[i].fill != Fill::None && Operand(plan.pieces[i].value) == Operand::None)
                return false;
    }
    return true;
}
static_assert(EveryPlanFits(kWholePlans) && EveryPlanFits(kWholeAbiPlans),
              "a whole-table text does not plan");
static_assert(EveryPlanFits(kPseudoPlans) && EveryPlanFits(kPseudoAbiPlans),
              "a pseudo-instruction does not plan");
static_assert(EveryPlanFits(kPatternAbiPlans), "a pattern row does not plan with the ABI's names");

// Picks for each row the FillShaped instance made for its plan's shape. Plans is a template
// parameter so that the shape is a constant; fill r must therefore be called with plan r of the
// same set.
template <const auto& Plans, size_t... R>
constexpr std::array<RowFill, sizeof...(R)> FillsOf(std::index_sequence<R...>) {
    return {&FillShaped<ShapeOf(Plans.of[R])>...};
}

constexpr auto kWholeFills = FillsOf<kWholePlans>(std::make_index_sequence<kWholeRowCount>{});
constexpr auto kWholeAbiFills = FillsOf<kWholeAbiPlans>(std::make_index_sequence<kWholeRowCount>{});
constexpr auto kPseudoFills = FillsOf<kPseudoPlans>(std::make_index_sequence<kPseudoRowCount>{});
constexpr auto kPseudoAbiFills = FillsOf<kPseudoAbiPlans>(std::make_index_sequence<kPseudoRowCount>{});
constexpr auto kPatternAbiFills = FillsOf<kPatternAbiPlans>(std::make_index_sequence<kPatternRowCount>{});

// The place of a row in its table, or N for a row that is not one of its entries.
template <typename Row, size_t N> size_t PlaceOf(const Row& row, const std::array<Row, N>& rows) {
    // std::less orders pointers even when they point into different arrays, where the built-in <
    // promises nothing. A copy of a row lies outside the table and gives N, so callers must pass
    // the table's own entry.
    const std::less<const Row*> before;
    if (before(&row, rows.data()) || !before(&row, rows.data() + N)) return N;
    return size_t(&row - rows.data());
}

template <size_t N>
int FillRow(size_t r, bool abiNames, const PlanSet<N>& plans, const std::array<RowFill, N>& fills,
            const PlanSet<N>& abiPlans, const std::array<RowFill, N>& abiFills, uint32_t address, uint32_t f,
            char* text) {
    // Takes in both PlaceOf's N and any other number past the table, giving an empty text.
    if (r >= N) [[unlikely]] {
        *text = '\0';
        return 0;
    }
    return abiNames ? abiFills[r](abiPlans.of[r], address, f, text) : fills[r](plans.of[r], address, f, text);
}

} // namespace

const WholeRow* MatchWholeRow(uint32_t f) {
    const uint32_t r = FindIndexedRow(kWholeIndex, f);
    return r < kWholeRowCount ? &kWholeRows[r] : nullptr;
}

const PseudoRow* MatchPseudoRow(uint32_t f) {
    const uint32_t r = FindIndexedRow(kPseudoIndex, f);
    return r < kPseudoRowCount ? &kPseudoRows[r] : nullptr;
}

int FormatWholeInstruction(const WholeRow& row, RegisterNames names, uint32_t address, uint32_t f,
                           char* text) {
    return FillRow(PlaceOf(row, kWholeRows), names == RegisterNames::Abi, kWholePlans, kWholeFills,
                   kWholeAbiPlans, kWholeAbiFills, address, f, text);
}

int FormatPseudoInstruction(const PseudoRow& row, RegisterNames names, uint32_t address, uint32_t f,
                            char* text) {
    return FillRow(PlaceOf(row, kPseudoRows), names == RegisterNames::Abi, kPseudoPlans, kPseudoFills,
                   kPseudoAbiPlans, kPseudoAbiFills, address, f, text);
}

int FormatPatternInstruction(const PatternRow& row, RegisterNames names, uint32_t address, uint32_t f,
                             char* text) {
    if (names == RegisterNames::Numbers) return FormatInstruction(row, address, f, text);
    const size_t r = PlaceOf(row, kPatternRows);
    if (r >= size_t(kPatternRowCount)) [[unlikely]] {
        *text = '\0';
        return 0;
    }
    return kPatternAbiFills[r](kPatternAbiPlans.of[r], address, f, text);
}

// The pseudo-instructions are asked first, so where both tables read f the pseudo-instruction
// wins, even with the whole decoder chosen.
int FormatReadInstruction(const ProgramReading& reading, uint32_t address, uint32_t f, char* text) {
    const bool abiNames = reading.registerNames == RegisterNames::Abi;
    if (reading.pseudoInstructions) {
        const uint32_t r = FindIndexedRow(kPseudoIndex, f);
        if (r < kPseudoRowCount)
            return FillRow(r, abiNames, kPseudoPlans, kPseudoFills, kPseudoAbiPlans, kPseudoAbiFills, address,
                           f, text);
    }
    if (reading.decoder == ProgramDecoder::WholeVr4300) {
        const uint32_t r = FindIndexedRow(kWholeIndex, f);
        if (r < kWholeRowCount)
            return FillRow(r, abiNames, kWholePlans, kWholeFills, kWholeAbiPlans, kWholeAbiFills, address, f,
                           text);
    }
    // Not 0, which is the length of an empty text. The register names alone never stop this:
    // ForEachRowTextAs passes them to FormatPatternInstruction.
    return -1;
}

int DecodeRowAs(const ProgramReading& reading, uint32_t address, uint32_t f, char* row) {
    char buffer[kTextCapacity];
    std::memset(row, ' ', kRowWidth);
    // Each text is copied over the last from cell 0, as if drawn on top, so the end of a longer
    // earlier text stays visible past a shorter later one.
    ForEachRowTextAs(reading, address, f, buffer, [row](const char* text, int count) {
        std::memcpy(row, text, size_t(count < kRowWidth ? count : kRowWidth));
    });
    // The terminator goes after the last cell, so row needs kRowWidth + 1 bytes.
    row[kRowWidth] = '\0';
    return kRowWidth;
}
