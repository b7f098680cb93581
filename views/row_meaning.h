// What a row does, read from the pattern table's columns: the target it prints, the registers it
// writes, and the address a LUI and a later row form together.
#pragma once

#include <cstdint>

#include "image/image.h"
#include "views/pattern_table.h"

enum class ReferenceKind : uint8_t { Jump, Call, Branch, Pair };

// What a word means to the reference rule, from the pattern table's columns of the rows it matches.
struct WordMeaning {
    bool hasTarget = false;
    ReferenceKind targetKind = ReferenceKind::Jump;
    uint32_t target = 0;
    bool delaySlot = false; // the next row is its delay slot
    uint32_t written = 0;   // the general registers it writes, one bit each
    bool highHalf = false;  // LUI: opens a window for register upper over half
    uint32_t upper = 0;     // LUI's register
    uint32_t half = 0;      // LUI's immediate
    bool lowHalf = false;   // takes register base with the immediate low
    bool lowOred = false;   // ORs low in instead of adding it sign-extended
    uint32_t base = 0;
    uint32_t low = 0;
};

// The meaning of f at address (its offset plus the load address).
WordMeaning MeaningOfWord(uint32_t address, uint32_t f);

namespace row_meaning_detail {
consteval const PatternRow& HighHalfRow() {
    for (const PatternRow& row : kPatternRows)
        if (row.immediate == kHighHalf) return row;
    return kPatternRows[0];
}
} // namespace row_meaning_detail

// Only LUI's rows give an upper half (the table's build checks there is one), so a word that does not
// match its row opens no window and need not be decoded.
constexpr uint32_t kHighHalfMask = GroupMask(row_meaning_detail::HighHalfRow().group);
constexpr uint32_t kHighHalfValue = row_meaning_detail::HighHalfRow().value;

// The rows a window of a LUI may reach past it.
constexpr uint32_t kPairWindowRows = 32;

struct PairWindow {
    uint32_t hi;       // the LUI row's offset
    uint32_t upper;    // its immediate, the address's upper half
    uint32_t rowsLeft; // the rows the window may still reach
};

// The windows open between two rows, one a register, since a LUI of a register ends the window an
// earlier one opened for it.
struct PairWindows {
    uint32_t open = 0;
    bool afterSlot = false; // the row before was a jump or branch: the next one is its delay slot
    PairWindow windows[32];
};

// Gives true with the address the row m completes from an open window, and that window's LUI row.
bool PairedAddress(const PairWindows& w, const WordMeaning& m, uint32_t* address, uint32_t* hi);

// Moves the windows past the row at offset a: it ends those it writes or, as a delay slot, all of
// them, and the others age a row; a LUI opens its own window when opens says so.
void PassRow(PairWindows* w, uint32_t a, const WordMeaning& m, bool opens);

// The address the row at offset a forms with a LUI before it, as the reference rule pairs them:
// true with *address when it does. The rows are the Program view's at loadAddress.
bool RowPairAddress(const Image& image, uint32_t loadAddress, uint32_t a, uint32_t* address);
