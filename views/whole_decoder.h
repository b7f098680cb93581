// The Program view's readings besides the pattern table as it is: the whole VR4300's decoder, the
// ABI's register names and the pseudo-instructions, and the texts a row is drawn with under them.
#pragma once

#include <cstdint>

#include "views/decoder.h"
#include "views/page.h"
#include "views/pseudo_table.h"
#include "views/whole_table.h"

// The three choices of a page that change what its Program rows say.
struct ProgramReading {
    ProgramDecoder decoder = ProgramDecoder::PatternTable;
    RegisterNames registerNames = RegisterNames::Numbers;
    bool pseudoInstructions = false;
};

constexpr ProgramReading ReadingOf(const Page& page) {
    return {page.decoder, page.registerNames, page.pseudoInstructions};
}

// The pattern table with register numbers and no pseudo-instructions: the view as it was made.
constexpr bool IsPatternTableReading(const ProgramReading& reading) {
    return reading.decoder == ProgramDecoder::PatternTable &&
           reading.registerNames == RegisterNames::Numbers && !reading.pseudoInstructions;
}

// The row of the whole table f matches, or null when the VR4300 does not define f. At most one
// does (the table's build checks it).
const WholeRow* MatchWholeRow(uint32_t f);
// The pseudo-instruction f reads as, or null.
const PseudoRow* MatchPseudoRow(uint32_t f);

// A row's text after the prefix, mnemonic and operands, into text (kTextCapacity - kPrefixWidth
// bytes), with general registers named as names says. Gives its length; the row is one of its
// table's, as the Match functions give them, and for any other the text is empty.
int FormatWholeInstruction(const WholeRow& row, RegisterNames names, uint32_t address, uint32_t f,
                           char* text);
int FormatPseudoInstruction(const PseudoRow& row, RegisterNames names, uint32_t address, uint32_t f,
                            char* text);
int FormatPatternInstruction(const PatternRow& row, RegisterNames names, uint32_t address, uint32_t f,
                             char* text);

// The text reading draws for f in place of the pattern table's, after the prefix, as above: the
// pseudo-instruction f reads as, when the reading shows them, or else the whole table's row, with the
// whole decoder. -1 when the reading leaves f to the pattern table's rows.
int FormatReadInstruction(const ProgramReading& reading, uint32_t address, uint32_t f, char* text);

// As ForEachRowText, under reading: the unknown text, then the one text of the reading's row for f,
// or, where it has none, the pattern table's texts with the reading's register names. Gives the
// number of texts.
template <typename Draw>
int ForEachRowTextAs(const ProgramReading& reading, uint32_t address, uint32_t f, char* buffer, Draw&& draw) {
    draw(static_cast<const char*>(buffer), FormatUnknownText(address, f, buffer));
    const int read = FormatReadInstruction(reading, address, f, buffer + kPrefixWidth);
    if (read >= 0) {
        draw(static_cast<const char*>(buffer), kPrefixWidth + read);
        return 2;
    }
    const PatternRow* matches[kPatternGroupCount];
    const int matchCount = MatchPatternRows(f, matches);
    for (int i = 0; i < matchCount; ++i) {
        const int length =
            FormatPatternInstruction(*matches[i], reading.registerNames, address, f, buffer + kPrefixWidth);
        draw(static_cast<const char*>(buffer), kPrefixWidth + length);
    }
    return 1 + matchCount;
}

// As DecodeRow, under reading.
int DecodeRowAs(const ProgramReading& reading, uint32_t address, uint32_t f, char* row);
