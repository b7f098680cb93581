// libFuzzer target: the Program view's decoder and row painter over any word at any offset.
//
// Input: the word f and the offset a (four bytes each, least significant first), then a byte whose
// low three bits say how many bytes the image holds from the row on and whose rest picks the line.
// The texts, the decoded row and the painted grid row are checked against a model built here from
// the plain scan of the pattern table and the C library's formatter; any difference traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sanitizer/asan_interface.h>

#include "app/app_state.h"
#include "app/app_values.h"
#include "image/byte_order.h"
#include "platform/grid/char_grid.h"
#include "views/decoder.h"
#include "views/pattern_scan.h"
#include "views/pattern_table.h"
#include "views/views.h"

namespace {

constexpr int kMaxTexts = 1 + 2; // the unknown text and at most two groups

CharGrid grid; // blank between inputs

// Room for the bytes of one row (the image's end at most 7 bytes past the row's offset) between two
// guards, each a whole number of the sanitizer's 8-byte granules.
constexpr size_t kGuardBytes = 16;
alignas(16) uint8_t windowSpace[kGuardBytes + 8 + kGuardBytes];

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

struct Input {
    uint32_t f = 0;
    uint32_t a = 0;
    uint8_t extra = 0;
};

Input ReadInput(const uint8_t* data, size_t size) {
    uint8_t bytes[9] = {};
    memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    Input in;
    for (int i = 0; i < 4; ++i) {
        in.f |= uint32_t(bytes[i]) << (8 * i);
        in.a |= uint32_t(bytes[4 + i]) << (8 * i);
    }
    in.extra = bytes[8];
    return in;
}

struct DrawnText {
    char text[kTextCapacity];
    int count;
};

// The row model: the unknown text, then each matching group's text written over it from column 0.
void CheckDecoder(uint32_t a, uint32_t f, char* model) {
    for (int k = 0; k <= int(Operand::JumpTarget); ++k)
        Check(OperandValue(Operand(k), a, f) == PlainOperandValue(Operand(k), a, f));

    const PatternRow* expected[kPatternGroupCount];
    const int expectedCount = ScanPatternRows(f, expected);
    Check(expectedCount <= kMaxTexts - 1);
    const PatternRow* matches[kPatternGroupCount];
    const int matchCount = MatchPatternRows(f, matches);
    Check(matchCount == expectedCount);
    for (int i = 0; i < matchCount; ++i)
        Check(matches[i] == expected[i]);

    char unknown[kTextCapacity];
    Check(FormatUnknownText(a, f, unknown) == kRowWidth);
    char modelUnknown[kTextCapacity];
    snprintf(modelUnknown, sizeof modelUnknown, "%08X  %08X  ????%50s", a, f, "");
    Check(strcmp(unknown, modelUnknown) == 0);
    memcpy(model, unknown, kRowWidth);
    model[kRowWidth] = '\0';

    DrawnText modelTexts[kMaxTexts];
    memcpy(modelTexts[0].text, unknown, kRowWidth + 1);
    modelTexts[0].count = kRowWidth;
    for (int i = 0; i < matchCount; ++i) {
        DrawnText& t = modelTexts[1 + i];
        t.count = PlainRowText(*expected[i], a, f, t.text, sizeof t.text);
        Check(t.count > kPrefixWidth && t.count <= kRowWidth);
        char filled[kTextCapacity];
        Check(FormatPatternText(*matches[i], a, f, filled) == t.count);
        Check(strcmp(filled, t.text) == 0);
        memcpy(model, t.text, size_t(t.count));
    }

    // Drawn in order, every text from the one buffer, none longer than the row.
    char buffer[kTextCapacity];
    int drawn = 0;
    const int texts = ForEachRowText(a, f, buffer, [&](const char* text, int count) {
        Check(drawn < kMaxTexts && text == buffer && count <= kRowWidth);
        Check(count == modelTexts[drawn].count && memcmp(text, modelTexts[drawn].text, size_t(count)) == 0);
        ++drawn;
    });
    Check(texts == 1 + matchCount && drawn == texts);

    char row[kRowWidth + 1];
    Check(DecodeRow(a, f, row) == kRowWidth);
    Check(strcmp(row, model) == 0);
}

// The painted line is the row's text from column 1, in the default colour, and nothing else is
// drawn; the line is then blank again for the next input. Kept out of the coverage feedback, as it
// visits every cell.
[[clang::no_sanitize("coverage")]] void CheckGrid(int32_t line, const char* expected) {
    for (int l = 0; l < kGridLines; ++l) {
        for (int column = 0; column < kGridColumns; ++column) {
            const GridCell& cell = grid.cells[l][column];
            const bool inRow = l == line && column >= 1 && column <= kRowWidth;
            Check(cell.drawn == inRow);
            if (inRow) Check(cell.ch == uint8_t(expected[column - 1]) && cell.color == kGridDefaultTextColor);
        }
    }
    for (GridCell& cell : grid.cells[line])
        cell = GridCell{};
}

// The row of a word at or past the image's end: the half-word left there, if any, then blanks.
void ShortRowModel(uint32_t a, const uint8_t* window, uint32_t present, char* model) {
    memset(model, ' ', kRowWidth);
    model[kRowWidth] = '\0';
    if (present >= 2) {
        char head[32];
        const int n = snprintf(head, sizeof head, "%08X  %02X%02X", a, window[1], window[0]);
        memcpy(model, head, size_t(n));
    }
}

// The row painter on an image that ends `present` bytes after the row's offset, wherever that is in
// the 32-bit range. Only the bytes from the row's offset on are held, between two poisoned
// stretches, and the image's base is set so that base plus the offset lands on them: a read before
// the row or past the image's end is then caught. The base itself points at no object; only base
// plus an offset within the image is ever read. The buffer is static, since millions of tiny heap
// blocks would pile up in the sanitizer's quarantine.
void CheckPaintedRow(uint32_t a, uint32_t f, uint32_t present, int32_t line, const char* model) {
    if (uint64_t(a) + present > 0xFFFFFFFFu) present = 0xFFFFFFFFu - a;
    uint8_t* const window = windowSpace + kGuardBytes;
    ASAN_UNPOISON_MEMORY_REGION(windowSpace, sizeof windowSpace);
    // The console's bytes of f in file order: each half-word's two bytes exchanged.
    const uint8_t logical[4] = {uint8_t(f >> 24), uint8_t(f >> 16), uint8_t(f >> 8), uint8_t(f)};
    for (uint32_t i = 0; i < present; ++i)
        window[i] = i < 4 ? logical[i ^ 1] : 0;
    ASAN_POISON_MEMORY_REGION(windowSpace, kGuardBytes);
    ASAN_POISON_MEMORY_REGION(window + present, sizeof windowSpace - kGuardBytes - present);
    ResetAppState();
    AppState.imageBase = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(window) - a);
    AppState.imageSize = a + present;
    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;

    char expected[kRowWidth + 1];
    int runs = 1;
    if ((present & ~1u) >= 4) {
        Check(InstructionWord(a) == f);
        memcpy(expected, model, sizeof expected);
        const PatternRow* matches[kPatternGroupCount];
        runs += MatchPatternRows(f, matches);
    } else {
        ShortRowModel(a, window, present & ~1u, expected);
    }

    DeviceContext dc = MakeGridDC(&grid);
    PaintProgramRow(&dc, AppImage(), AppPage(), line, a);
    Check(FirstFailedCall() == nullptr && dc.textRuns == runs && dc.textColor == kGridDefaultTextColor);
    CheckGrid(line, expected);
    ResetAppState();
    ASAN_UNPOISON_MEMORY_REGION(windowSpace, sizeof windowSpace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Input in = ReadInput(data, size);
    char model[kRowWidth + 1];
    // The decoder takes any offset; rows are painted at even ones only.
    CheckDecoder(in.a, in.f, model);
    const uint32_t a = in.a & ~1u;
    if (a != in.a) CheckDecoder(a, in.f, model);
    const int32_t line = 2 + (in.extra >> 3) % kPageRows;
    CheckPaintedRow(a, in.f, in.extra & 7u, line, model);
    return 0;
}
