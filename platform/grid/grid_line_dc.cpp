// The line device context: runs drawn straight into a line of text, one byte a cell, for a front end
// that prints what is drawn; and the grid's TextOutA, whose first case it is.
#include <cstring>

#include "platform/grid/char_grid.h"
#include "platform/grid/grid_blocks.h"
#include "platform/grid/grid_faults.h"
#include "platform/text_buffer.h"

namespace {

// A run of at least 16 characters copied onto a line in blocks of 16, never a byte outside the run
// at either end. Gives one past the run's last character that is not a blank, worked out from the
// blocks as they are copied.
#if defined(__SSE2__)
inline __m128i CopyBlock(char* to, const char* from) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
    return block;
}

// N blocks from the run's start and one more that ends at its end, which overlaps the one before it
// and writes the same bytes again. The end of the text is looked for from the last block back, the
// first block with a character that is not a blank giving it: for a given view's texts, which block
// that is hardly changes from row to row.
template <int N> inline int CopyBlocks(char* to, const char* from, int count) {
    const int last = count - 16;
    __m128i blocks[N + 1];
    for (int k = 0; k < N; ++k)
        blocks[k] = CopyBlock(to + 16 * k, from + 16 * k);
    blocks[N] = CopyBlock(to + last, from + last);
    if (const uint32_t ink = NotBlank(blocks[N]); ink != 0) return BlockEnd(last, ink);
    for (int k = N - 1; k >= 0; --k)
        if (const uint32_t ink = NotBlank(blocks[k]); ink != 0) return BlockEnd(16 * k, ink);
    return 0;
}
#endif

// A run of up to 80 characters, as every row and header of the views, takes the moves fixed for its
// number of blocks, with no loop that ends after a number of blocks that changes from text to text.
inline int CopyLongRun(char* to, const char* from, int count) {
#if defined(__SSE2__)
    // Compared longest first: a jump through a table would be one more branch whose target changes
    // from text to text.
    if (count <= 80) [[likely]] {
        if (count > 64) return CopyBlocks<4>(to, from, count);
        if (count > 48) return CopyBlocks<3>(to, from, count);
        if (count > 32) return CopyBlocks<2>(to, from, count);
        if (count > 16) return CopyBlocks<1>(to, from, count);
        return CopyBlocks<0>(to, from, count);
    }
    int ink = 0;
    for (int at = 0; at < count; at += 16) {
        const int start = at < count - 16 ? at : count - 16;
        ink = ExtentWith(ink, start, NotBlank(CopyBlock(to + start, from + start)));
    }
    return ink;
#else
    std::memcpy(to, from, size_t(count));
    int ink = 0;
    for (int i = 0; i < count; ++i)
        if (from[i] != ' ') ink = i + 1;
    return ink;
#endif
}

// The draws on a line give TextOutA's result, true, so that the calls out of line end it.

// Out of line, so that the short runs' path keeps none of the registers this one needs.
[[gnu::noinline]] bool DrawLongRun(TextLine* line, int column, const char* text, int count) {
    const int ink = CopyLongRun(line->text + column, text, count);
    const int runEnd = column + count;
    if (line->ink <= runEnd) line->ink = ink != 0 ? column + ink : (line->ink < column ? line->ink : column);
    return true;
}

// A run placed on the line: it starts on a kept column and ends within the line.
[[gnu::always_inline]] inline bool PlaceOnLine(TextLine* line, int column, const char* text, int count) {
    // Blanks over the cells between the text and the run, 16 at a time: what they write past the
    // run's start is covered by the run, or held blanks already, or lies past the line's end, in the
    // room it keeps.
    static constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    for (int k = line->ink; k < column; k += 16)
        std::memcpy(line->text + k, kBlanks, 16);
    const int runEnd = column + count;
    // A short run only raises the bound to its end: the blanks it may end with are few, and the
    // line's last cells are trimmed of them once, when it is done. Where the text ends is past a
    // long run, or at the run's own last character, or before the run when the run is all blanks.
    if (count < 16) {
        CopyShort(line->text + column, text, size_t(count));
        if (runEnd > line->ink) line->ink = runEnd;
        return true;
    }
    return DrawLongRun(line, column, text, count);
}

// A run on another line, left of the kept columns, past the line's end or empty.
[[gnu::noinline]] bool DrawClippedOnLine(TextLine* line, int32_t x, int32_t y, const char* text, int count) {
    if (y < 0 || x < 0 || y / kGridLineHeight != line->line) return true;
    int column = x / kGridCharWidth - line->first;
    if (column < 0) {
        text -= column;
        count += column;
        column = 0;
    }
    const int room = kGridColumns - line->first - column;
    if (count > room) count = room;
    if (count <= 0) return true;
    return PlaceOnLine(line, column, text, count);
}

// The runs of a view's rows lie on the line whole: told from the others by three comparisons, in
// which a negative position or count reads as a huge one.
[[gnu::always_inline]] inline bool DrawOnLine(TextLine* line, int32_t x, int32_t y, const char* text,
                                              int count) {
    const uint32_t column = uint32_t(x) / kGridCharWidth - uint32_t(line->first);
    const uint32_t room = uint32_t(kGridColumns - line->first);
    if (uint32_t(y) / kGridLineHeight == uint32_t(line->line) && column < room &&
        uint32_t(count) - 1 < room - column) [[likely]]
        return PlaceOnLine(line, int(column), text, count);
    return DrawClippedOnLine(line, x, y, text, count);
}

} // namespace

DeviceContext MakeLineDC(TextLine* line) {
    DeviceContext dc;
    dc.line = line;
    return dc;
}

// A line device context's run is taken first, on a path of its own: a whole-image dump draws tens of
// millions of them, and the rest of the checks and their saved registers would cost more than the
// copy. Every other run is drawn by the grid (grid_paint.cpp).
bool TextOutA(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count) {
    if (dc != nullptr && dc->line != nullptr && text != nullptr && count >= 0) [[likely]] {
        ++dc->textRuns;
        return DrawOnLine(dc->line, x, y, text, count);
    }
    return gridTextOutOffLine(dc, x, y, text, count);
}
