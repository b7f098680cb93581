// The row texts compiled when the decoder compiles, and the fill that writes a text from its plan.
//
// The prefix every text of a row begins with and the text of every pattern row are each split into
// their pieces when the decoder compiles, so that a row is filled by copying literal text and
// writing digits, without reading its format again: a whole-image dump fills millions of texts, and
// reading the format is most of what formatting one costs. A piece is a run of literal text followed
// by at most one conversion. The texts use three conversions, each of a value whose width the plan
// knows, which the build checks for every text, and the whole decoder's texts a fourth, a name. The
// plans are worked out in every file that includes this one, so only the decoders do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/digits.h"
#include "views/decoder.h"
#include "views/pattern_table.h"
#include "views/register_names.h"

enum class Fill : uint8_t {
    None,
    Decimal, // "%d" of a register, a shift amount or z: below 100, one or two digits
    Hex4,    // "%.4X" of the immediate: below 0x10000, four digits
    Hex8,    // "%.8X" or "%.8lX": eight digits
    // Register names in place of numbers: "R%d" of a general register read by the ABI's names,
    // the R and the number replaced by the name; "%s" of a COP0 register, by its name.
    AbiName,
    Cop0Name,
};

// What a register conversion prints: its number, or, for a general register, the ABI's name when
// the plan is made for those names, and for a COP0 register, the name it has.
enum class Naming : uint8_t { Number, General, Cop0 };

// How an operand's value comes out of the row's address b (its offset plus the load address) and
// its word f, without a branch on which operand it is: ((b + add) AND addressMask) plus f shifted
// left by `left` and then right by `right`, the sign kept when `arithmetic`. A field of the word has
// no address part; a branch target adds the signed immediate in words to the next instruction's
// address; a jump target keeps that address's 256 MiB region and puts the word's target in it.
struct OperandRule {
    uint32_t addressMask;
    uint8_t add;
    uint8_t left;
    uint8_t right;
    bool arithmetic;
};

constexpr OperandRule RuleOf(Operand operand) {
    switch (operand) {
    case Operand::Rs: return {0, 0, 6, 27, false};
    case Operand::Rt: return {0, 0, 11, 27, false};
    case Operand::Rd: return {0, 0, 16, 27, false};
    case Operand::Sa: return {0, 0, 21, 27, false};
    case Operand::Z: return {0, 0, 4, 30, false};
    case Operand::Imm: return {0, 0, 16, 16, false};
    case Operand::Cofun: return {0, 0, 7, 7, false};
    case Operand::BranchTarget: return {0xFFFFFFFFu, 4, 16, 14, true};
    case Operand::JumpTarget: return {0xF0000000u, 4, 6, 4, false};
    case Operand::None: break;
    }
    return {0, 0, 0, 0, false};
}

constexpr uint32_t ValueByRule(const OperandRule& rule, uint32_t b, uint32_t f) {
    const uint32_t up = f << rule.left;
    const uint32_t shifted = rule.arithmetic ? uint32_t(int32_t(up) >> rule.right) : up >> rule.right;
    return ((b + rule.add) & rule.addressMask) + shifted;
}

struct TextPiece {
    uint8_t first; // the literal's place in TextPlan::literals
    uint8_t length;
    Fill fill;
    uint8_t value;    // the index of the value filled in, for a text filled from a list of values
    OperandRule rule; // how that value comes out of the row's address and word, for a row's text
    uint32_t largest; // the largest value the conversion is filled with
};

inline constexpr int kMaxPieces = 6;

struct TextPlan {
    bool valid; // false: a conversion the plan does not know, or a value too wide for it
    uint8_t pieceCount;
    uint8_t widest; // the most characters the text can have
    TextPiece pieces[kMaxPieces];
    char literals[kRowWidth];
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
// naming[k], when given, says what the k-th conversion names; abiNames makes the plan print general
// registers by the ABI's names.
consteval TextPlan PlanOf(const char* text, const uint8_t* values, const uint32_t* largest, int valueCount,
                          const Naming* naming = nullptr, bool abiNames = false) {
    TextPlan plan{};
    plan.valid = true;
    int literalLength = 0;
    int width = 0;
    int conversions = 0;
    TextPiece piece{0, 0, Fill::None, 0, {}, 0};
    for (const char* p = text;; ++p) {
        if (*p != '%' && *p != '\0') {
            if (literalLength >= kRowWidth) return TextPlan{};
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
            } else if (p[0] == 's') {
                piece.fill = Fill::Cop0Name;
            } else {
                return TextPlan{};
            }
            if (conversions >= valueCount) return TextPlan{};
            const Naming names = naming != nullptr ? naming[conversions] : Naming::Number;
            // A name is printed only where the row says the conversion names that register.
            if ((piece.fill == Fill::Cop0Name) != (names == Naming::Cop0)) return TextPlan{};
            if (abiNames && names == Naming::General) {
                if (piece.fill != Fill::Decimal || piece.length == 0 ||
                    plan.literals[literalLength - 1] != 'R')
                    return TextPlan{};
                --piece.length;
                --literalLength;
                piece.fill = Fill::AbiName;
            }
            const uint32_t most = largest[conversions];
            if ((piece.fill == Fill::Decimal && most >= 100) || (piece.fill == Fill::Hex4 && most > 0xFFFF) ||
                ((piece.fill == Fill::AbiName || piece.fill == Fill::Cop0Name) && most >= 32))
                return TextPlan{};
            piece.largest = most;
            piece.value = values[conversions++];
            piece.rule = RuleOf(Operand(piece.value));
        }
        // A text that ends with a conversion has no literal after it.
        if (piece.length > 0 || piece.fill != Fill::None) {
            if (plan.pieceCount >= kMaxPieces) return TextPlan{};
            width += piece.length + (piece.fill == Fill::Decimal    ? 2
                                     : piece.fill == Fill::Hex4     ? 4
                                     : piece.fill == Fill::Hex8     ? 8
                                     : piece.fill == Fill::AbiName  ? kLongestAbiName
                                     : piece.fill == Fill::Cop0Name ? kLongestCop0Name
                                                                    : 0);
            plan.pieces[plan.pieceCount++] = piece;
        }
        if (*p == '\0') break;
        piece = TextPiece{uint8_t(literalLength), 0, Fill::None, 0, {}, 0};
    }
    if (width > kRowWidth) return TextPlan{};
    plan.widest = uint8_t(width);
    return plan;
}

// Every text of a row begins with the row's offset and word.
inline constexpr char kPrefixFormat[] = "%.8lX  %.8X  ";
inline constexpr uint8_t kPrefixValues[] = {0, 1}; // the offset, then the word
inline constexpr uint32_t kPrefixLargest[] = {0xFFFFFFFFu, 0xFFFFFFFFu};
inline constexpr TextPlan kPrefixPlan = PlanOf(kPrefixFormat, kPrefixValues, kPrefixLargest, 2);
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

inline constexpr RowPlans kRowPlans = BuildRowPlans();

consteval bool EveryRowPlanned() {
    for (const TextPlan& plan : kRowPlans.of) {
        if (!plan.valid || kPrefixWidth + plan.widest > kRowWidth) return false;
        // A conversion with no operand of the row's list to fill it would print a made-up value.
        for (int i = 0; i < plan.pieceCount; ++i)
            if (plan.pieces[i].fill != Fill::None && Operand(plan.pieces[i].value) == Operand::None)
                return false;
    }
    return true;
}
static_assert(EveryRowPlanned(), "a row's text has a conversion the plans do not know, or is too wide");

// The room a plan is filled into: its widest text, the terminating zero, and what a store of eight
// digits (or of a name's four bytes) may write past them.
constexpr size_t RoomFor(const TextPlan& plan) {
    return size_t(plan.widest) + 8 + 1;
}

// Every row's text fits the buffer a row's texts are formatted into, after the prefix.
consteval bool EveryRowFitsAfterThePrefix() {
    for (const TextPlan& plan : kRowPlans.of)
        if (kPrefixWidth + RoomFor(plan) > size_t(kTextCapacity)) return false;
    return true;
}
static_assert(EveryRowFitsAfterThePrefix());

// A plan compiled into code of its own: its literals stored as constants, its operands' shifts and
// the form of each conversion fixed, with no loop over the pieces and no choice between conversions
// left to the fill. The words of a dump are as good as random, and the branches of a general fill
// on which piece comes next would be mispredicted for most rows. Source::plan is the plan;
// valueOf(piece) gives the value each conversion fills in. The text goes into out, RoomFor(plan)
// bytes, ended with a zero.
template <typename Source, int I, typename ValueOf>
[[gnu::always_inline]] inline char* FillPiece(ValueOf valueOf, char* out) {
    constexpr const TextPlan& plan = Source::plan;
    constexpr TextPiece piece = plan.pieces[I];
    if constexpr (piece.length > 0) std::memcpy(out, plan.literals + piece.first, piece.length);
    out += piece.length;
    if constexpr (piece.fill == Fill::Decimal && piece.largest < 10) {
        *out++ = char('0' + valueOf(piece));
    } else if constexpr (piece.fill == Fill::Decimal) {
        const uint32_t v = valueOf(piece);
        const bool two = v >= 10;
        std::memcpy(out, kTwoDigits + 2 * v + !two, 2);
        out += 1 + two;
    } else if constexpr (piece.fill == Fill::Hex4) {
        // The four digits first, then four zeros that what follows overwrites, or the room after
        // the text takes.
        EightHexDigits(valueOf(piece) << 16, true, out);
        out += 4;
    } else if constexpr (piece.fill == Fill::Hex8) {
        EightHexDigits(valueOf(piece), true, out);
        out += 8;
    }
    return out;
}

template <typename Source, typename ValueOf, size_t... I>
[[gnu::always_inline]] inline int FillPlan(ValueOf valueOf, char* out, std::index_sequence<I...>) {
    char* end = out;
    ((end = FillPiece<Source, int(I)>(valueOf, end)), ...);
    *end = '\0';
    return int(end - out);
}

template <typename Source, typename ValueOf>
[[gnu::always_inline]] inline int FillPlan(ValueOf valueOf, char* out) {
    return FillPlan<Source>(valueOf, out, std::make_index_sequence<Source::plan.pieceCount>{});
}

// The prefix's plan is an offset in eight digits, two blanks, the word in eight digits and two
// blanks: its two conversions are made at once.
consteval bool PrefixIsOffsetThenWord() {
    const TextPlan& plan = kPrefixPlan;
    const TextPiece* p = plan.pieces;
    return plan.pieceCount == 3 && p[0].length == 0 && p[0].fill == Fill::Hex8 && p[0].value == 0 &&
           p[1].length == 2 && p[1].fill == Fill::Hex8 && p[1].value == 1 && p[2].length == 2 &&
           p[2].fill == Fill::None && plan.literals[p[1].first] == ' ' &&
           plan.literals[p[1].first + 1] == ' ' && plan.literals[p[2].first] == ' ' &&
           plan.literals[p[2].first + 1] == ' ';
}
static_assert(PrefixIsOffsetThenWord());

// The prefix of offset plus load address b and word f.
inline int FillPrefix(uint32_t b, uint32_t f, char* out) {
    TwoEightHexDigits(b, f, out, out + 10);
    std::memcpy(out + 8, "  ", 2);
    std::memcpy(out + 18, "  ", 3);
    return kPrefixWidth;
}

// The form of a plan: how long each piece's literal is and which conversion follows it, without
// the literal's characters and the operand's rule, which a fill of that form reads from the plan.
// The table's 132 texts have 18 forms, so that one fill serves the rows of a form: a dump's words are
// as good as random, and the fewer the fills, the more often the processor foresees which comes
// next and finds it in its cache.
struct TextShape {
    uint8_t pieceCount = 0;
    uint8_t lengths[kMaxPieces] = {};
    Fill fills[kMaxPieces] = {};
    bool oneDigit[kMaxPieces] = {};   // a decimal conversion of values below 10
    bool ofAddress[kMaxPieces] = {};  // an operand whose rule takes in the row's address
    bool arithmetic[kMaxPieces] = {}; // an operand whose rule keeps the sign
};

constexpr TextShape ShapeOf(const TextPlan& plan) {
    TextShape shape;
    shape.pieceCount = plan.pieceCount;
    for (int i = 0; i < plan.pieceCount; ++i) {
        shape.lengths[i] = plan.pieces[i].length;
        shape.fills[i] = plan.pieces[i].fill;
        shape.oneDigit[i] = plan.pieces[i].fill == Fill::Decimal && plan.pieces[i].largest < 10;
        shape.ofAddress[i] = plan.pieces[i].rule.addressMask != 0;
        shape.arithmetic[i] = plan.pieces[i].rule.arithmetic;
    }
    return shape;
}

template <TextShape S, int I>
[[gnu::always_inline]] inline char* FillShapedPiece(const TextPlan& plan, uint32_t b, uint32_t f, char* out) {
    const TextPiece& piece = plan.pieces[I];
    if constexpr (S.lengths[I] > 0) std::memcpy(out, plan.literals + piece.first, S.lengths[I]);
    out += S.lengths[I];
    if constexpr (S.fills[I] != Fill::None) {
        // The rule's shifts are read from the plan; whether it keeps the sign and takes in the
        // address are the form's.
        const OperandRule& rule = piece.rule;
        const uint32_t up = f << rule.left;
        uint32_t v = S.arithmetic[I] ? uint32_t(int32_t(up) >> rule.right) : up >> rule.right;
        if constexpr (S.ofAddress[I]) v += (b + rule.add) & rule.addressMask;
        if constexpr (S.oneDigit[I]) {
            *out++ = char('0' + v);
        } else if constexpr (S.fills[I] == Fill::Decimal) {
            const bool two = v >= 10;
            std::memcpy(out, kTwoDigits + 2 * v + !two, 2);
            out += 1 + two;
        } else if constexpr (S.fills[I] == Fill::Hex4) {
            // The four digits first, then four zeros that what follows overwrites, or the room
            // after the text takes.
            EightHexDigits(v << 16, true, out);
            out += 4;
        } else if constexpr (S.fills[I] == Fill::AbiName) {
            std::memcpy(out, kAbiRegisterNames[v].text, kAbiNameStore);
            out += kAbiRegisterNames[v].length;
        } else if constexpr (S.fills[I] == Fill::Cop0Name) {
            // The COP0 moves are rare: the name's own length is copied, with nothing past it.
            std::memcpy(out, kCop0RegisterNames[v].text, kCop0RegisterNames[v].length);
            out += kCop0RegisterNames[v].length;
        } else {
            EightHexDigits(v, true, out);
            out += 8;
        }
    }
    return out;
}

template <TextShape S, size_t... I>
[[gnu::always_inline]] inline int FillShaped(const TextPlan& plan, uint32_t b, uint32_t f, char* out,
                                             std::index_sequence<I...>) {
    char* end = out;
    ((end = FillShapedPiece<S, int(I)>(plan, b, f, end)), ...);
    *end = '\0';
    return int(end - out);
}

// A row's text after the prefix, by its plan of form S, with the operands it shows worked out from
// the row's address b (offset plus load address) and word f.
template <TextShape S> int FillShaped(const TextPlan& plan, uint32_t b, uint32_t f, char* out) {
    return FillShaped<S>(plan, b, f, out, std::make_index_sequence<S.pieceCount>{});
}

using RowFill = int (*)(const TextPlan& plan, uint32_t b, uint32_t f, char* out);

template <size_t... R> constexpr std::array<RowFill, kPatternRowCount> RowFills(std::index_sequence<R...>) {
    return {&FillShaped<ShapeOf(kRowPlans.of[R])>...};
}

// The fill of each row of the table, in the table's order: the one of its plan's form.
inline constexpr std::array<RowFill, kPatternRowCount> kRowFills =
    RowFills(std::make_index_sequence<kPatternRowCount>{});

// The plan of a row of the table, or none for a row that is not one of its entries.
inline const TextPlan* PlanOfRow(const PatternRow& row) {
    const std::less<const PatternRow*> before;
    if (before(&row, kPatternRows.data()) || !before(&row, kPatternRows.data() + kPatternRowCount))
        return nullptr;
    return &kRowPlans.of[&row - kPatternRows.data()];
}
