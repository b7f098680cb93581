// The Program view's instruction decoder: the pattern rows a word matches and the texts its row is
// drawn with, usable without a device context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "views/pattern_lookup.h"
#include "views/pattern_table.h"

constexpr int kTextCapacity = 128; // every text of a row is formatted into one buffer of this size
constexpr int kRowWidth = 74;      // the unknown text; no other text is longer
constexpr int kPrefixWidth = 20;   // the offset, two spaces, the word, two spaces

// Every function here takes the row's address: its offset in the image plus the page's load
// address, which is what the row prints and what its targets are computed from.

// The value an operand takes in the word f at address.
uint32_t OperandValue(Operand operand, uint32_t address, uint32_t f);

// MatchPatternRows, the rows a word matches: views/pattern_lookup.h.

// The branch or jump target that the row of f at address prints: true with *target when one of the
// rows f matches has one. No word that matches a row with a target matches a second row, so the
// text is never drawn over.
bool PrintedTarget(uint32_t address, uint32_t f, uint32_t* target);

// The unknown-instruction text of address and f, kRowWidth characters and a zero, into buffer
// (kTextCapacity bytes). Gives its length.
int FormatUnknownText(uint32_t address, uint32_t f, char* buffer);
// A row's text after the prefix, mnemonic and operands, into text (kTextCapacity - kPrefixWidth
// bytes). Gives its length. The row is one of kPatternRows, as MatchPatternRows gives them; for any
// other the text is empty.
int FormatInstruction(const PatternRow& row, uint32_t address, uint32_t f, char* text);
// A row's whole filled text, prefix included, into buffer (kTextCapacity bytes). Gives its length.
int FormatPatternText(const PatternRow& row, uint32_t address, uint32_t f, char* buffer);

// Hands draw(text, count) the texts a row is drawn with, in drawing order: the unknown text, then
// the filled text of each matching group. Every text is formatted into buffer (kTextCapacity
// bytes), which the next one reuses. Gives the number of texts.
template <typename Draw> int ForEachRowText(uint32_t address, uint32_t f, char* buffer, Draw&& draw) {
    const PatternRow* matches[kPatternGroupCount];
    const int matchCount = MatchPatternRows(f, matches);
    draw(static_cast<const char*>(buffer), FormatUnknownText(address, f, buffer));
    // Every text of a row begins with the same address and word, left in the buffer by the first.
    for (int i = 0; i < matchCount; ++i) {
        const int length = FormatInstruction(*matches[i], address, f, buffer + kPrefixWidth);
        draw(static_cast<const char*>(buffer), kPrefixWidth + length);
    }
    return 1 + matchCount;
}

// The row as it is seen once all its texts are drawn over one another from its first column:
// kRowWidth characters and a zero into row (at least kRowWidth + 1 bytes). Gives kRowWidth.
int DecodeRow(uint32_t address, uint32_t f, char* row);
