// Device contexts and text drawing on the character grid.
#include <bit>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/common/text_surface.h"
#include "platform/grid/char_grid.h"
#include "platform/grid/grid_backend.h"
#include "platform/text_buffer.h"

namespace {
Font* FixedFont() {
    static int fixedFont;
    return reinterpret_cast<Font*>(&fixedFont);
}

// Where the layout below holds, a cell is one 64-bit value: the character its lowest byte, the
// drawn flag the next one, the colour its upper half.
constexpr bool kCellIsOneWord = std::endian::native == std::endian::little && offsetof(GridCell, ch) == 0 &&
                                offsetof(GridCell, drawn) == 1 && offsetof(GridCell, color) == 4;

#if defined(__SSE2__)
// Runs are drawn and lines read 16 cells at a time. A run's last 16 cells are done as one more block
// that overlaps the one before it, which writes those cells twice with the same values, instead of
// one at a time: the page texts are 20 to 74 characters, so the rest would be most of the work.
constexpr bool kSixteenAtOnce = kCellIsOneWord;
constexpr int kBlock = 16;

// Cells of 16 characters: each character widened to its cell's lowest byte, beside the drawn flag,
// and paired with the colour.
inline void FillBlock(GridCell* cells, const char* text, __m128i drawnFlag, __m128i color) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i low = _mm_unpacklo_epi8(characters, zero);
    const __m128i high = _mm_unpackhi_epi8(characters, zero);
    const __m128i quarters[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                                 _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
    __m128i* out = reinterpret_cast<__m128i*>(cells);
    for (int q = 0; q < 4; ++q) {
        const __m128i flagged = _mm_or_si128(quarters[q], drawnFlag);
        _mm_storeu_si128(out + 2 * q, _mm_unpacklo_epi32(flagged, color));
        _mm_storeu_si128(out + 2 * q + 1, _mm_unpackhi_epi32(flagged, color));
    }
}

// The characters of the block that are not blanks, one bit each.
inline uint32_t NotBlank(__m128i block) {
    return ~uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')))) & 0xFFFF;
}

// One past the last character that is not a blank of the block at `first`, whose characters that
// are not blanks are the bits of notBlank, not 0.
inline int BlockEnd(int first, uint32_t notBlank) {
    return first + 32 - __builtin_clz(notBlank);
}

// The characters of 16 cells: each cell's lowest byte, narrowed by packing, the values being below
// 256 so that no saturation alters one. Gives the cells that are not blank, one bit each.
inline uint32_t ReadBlock(const GridCell* cells, char* text) {
    const __m128i lowestByte = _mm_set_epi32(0, 0xFF, 0, 0xFF);
    const __m128i* in = reinterpret_cast<const __m128i*>(cells);
    __m128i pairs[8];
    for (int k = 0; k < 8; ++k)
        pairs[k] = _mm_and_si128(_mm_loadu_si128(in + k), lowestByte);
    const __m128i quads[4] = {_mm_packs_epi32(pairs[0], pairs[1]), _mm_packs_epi32(pairs[2], pairs[3]),
                              _mm_packs_epi32(pairs[4], pairs[5]), _mm_packs_epi32(pairs[6], pairs[7])};
    const __m128i eights[2] = {_mm_packs_epi32(quads[0], quads[1]), _mm_packs_epi32(quads[2], quads[3])};
    const __m128i characters = _mm_packus_epi16(eights[0], eights[1]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text), characters);
    return NotBlank(characters);
}

// One past the last of the block's cells at `first` that is not blank, or `end` if that is further.
inline int ExtentWith(int end, int first, uint32_t notBlank) {
    const int blockEnd = notBlank != 0 ? BlockEnd(first, notBlank) : 0;
    return blockEnd > end ? blockEnd : end;
}
#else
constexpr bool kSixteenAtOnce = false;
#endif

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

void FillRun(GridCell* cells, const char* text, int count, ColorRef color) {
#if defined(__SSE2__)
    if (kSixteenAtOnce && count >= kBlock) {
        const __m128i drawnFlag = _mm_set1_epi32(0x100);
        const __m128i colors = _mm_set1_epi32(int(color));
        for (int i = 0; i < count - kBlock; i += kBlock)
            FillBlock(cells + i, text + i, drawnFlag, colors);
        FillBlock(cells + count - kBlock, text + count - kBlock, drawnFlag, colors);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
        cells[i] = GridCell(uint8_t(text[i]), color, true);
}
} // namespace

int CopyGridCharacters(const GridCell* cells, int count, char* text) {
    int end = 0;
#if defined(__SSE2__)
    // Without a branch on what the cells hold: where a line's text ends is as good as random.
    if (kSixteenAtOnce && count >= kBlock) {
        for (int i = 0; i < count - kBlock; i += kBlock)
            end = ExtentWith(end, i, ReadBlock(cells + i, text + i));
        return ExtentWith(end, count - kBlock, ReadBlock(cells + count - kBlock, text + count - kBlock));
    }
#endif
    for (int i = 0; i < count; ++i) {
        text[i] = char(cells[i].ch);
        if (text[i] != ' ') end = i + 1;
    }
    return end;
}

void CharGrid::Erase() {
    for (auto& line : cells)
        for (auto& cell : line)
            cell = GridCell{};
}

DeviceContext MakeGridDC(CharGrid* grid) {
    DeviceContext dc;
    dc.grid = grid;
    return dc;
}

DeviceContext MakeLineDC(TextLine* line) {
    DeviceContext dc;
    dc.line = line;
    return dc;
}

std::string GridLineText(const CharGrid& grid, int line, int firstColumn) {
    std::string text;
    if (line < 0 || line >= kGridLines || firstColumn >= kGridColumns) return text;
    if (firstColumn < 0) firstColumn = 0;
    text.resize(size_t(kGridColumns - firstColumn));
    text.resize(
        size_t(CopyGridCharacters(grid.cells[line] + firstColumn, kGridColumns - firstColumn, text.data())));
    return text;
}

// ---- Device contexts ---------------------------------------------------------------------------

DeviceContext* GetDC(Window* window) {
    if (GridCallFails("GetDC")) return nullptr;
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return nullptr;
    window->windowDC = MakeGridDC(window->grid.get());
    return &window->windowDC;
}

void ReleaseDC(Window*, DeviceContext*) {}

// A paint that could not begin still counts as done, so that a failing BeginPaint does not bring
// the same paint back forever.
DeviceContext* BeginPaint(Window* window, PaintRecord* paint) {
    window = LiveOfKind(window, WindowKind::TopLevel);
    const bool fails = GridCallFails("BeginPaint");
    if (window == nullptr) return nullptr;
    const bool erase = window->eraseOnPaint;
    window->invalid = false;
    window->eraseOnPaint = false;
    if (fails || paint == nullptr) return nullptr;
    if (erase) window->grid->Erase();
    ++window->paints;
    if (erase) ++window->erasingPaints;
    window->paintDC = MakeGridDC(window->grid.get());
    paint->dc = &window->paintDC;
    paint->erase = erase;
    return &window->paintDC;
}

void EndPaint(Window* window, const PaintRecord*) {
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return;
    if (auto hook = Grid().paintHook) hook(window);
}

DeviceContext* CreateTextDC(TextSurface* surface) {
    if (GridCallFails("CreateTextDC")) return nullptr;
    if (surface == nullptr) return nullptr;
    auto* dc = new DeviceContext;
    dc->surface = surface;
    return dc;
}

bool DeleteDC(DeviceContext* dc) {
    if (dc == nullptr || dc->surface == nullptr) return false;
    delete dc;
    return true;
}

// ---- Fonts and text ---------------------------------------------------------------------------

Font* GetStockObject(int object) {
    return object == SYSTEM_FIXED_FONT ? FixedFont() : nullptr;
}

Font* SelectObject(DeviceContext* dc, Font* font) {
    if (GridCallFails("SelectObject")) return nullptr;
    if (dc == nullptr || font == nullptr) return nullptr;
    Font* previous = dc->font != nullptr ? dc->font : FixedFont();
    dc->font = font;
    return previous;
}

bool GetTextMetricsA(DeviceContext* dc, TextMetrics* metrics) {
    if (GridCallFails("GetTextMetricsA")) return false;
    if (dc == nullptr || metrics == nullptr) return false;
    *metrics = TextMetrics{};
    metrics->tmHeight = kGridLineHeight;
    metrics->tmAscent = kGridLineHeight - 3;
    metrics->tmDescent = 3;
    metrics->tmAveCharWidth = kGridCharWidth;
    metrics->tmMaxCharWidth = kGridCharWidth;
    return true;
}

ColorRef SetTextColor(DeviceContext* dc, ColorRef color) {
    if (GridCallFails("SetTextColor")) return CLR_INVALID;
    if (dc == nullptr) return CLR_INVALID;
    ColorRef previous = dc->textColor;
    dc->textColor = color;
    return previous;
}

namespace {
// The runs on a grid or a text surface, and every run while a test plans failures.
[[gnu::noinline]] bool TextOutElsewhere(DeviceContext* dc, int32_t x, int32_t y, const char* text,
                                        int count) {
    if (GridCallFails("TextOutA")) return false;
    if (dc == nullptr || text == nullptr || count < 0) return false;
    if (dc->line != nullptr) {
        ++dc->textRuns;
        DrawOnLine(dc->line, x, y, text, count);
        return true;
    }
    if (dc->surface != nullptr) {
        ++dc->textRuns;
        DrawTextSurfaceRun(dc->surface, x, y, kGridCharWidth, kGridLineHeight, text, count);
        return true;
    }
    if (dc->grid == nullptr) return false;
    ++dc->textRuns;
    if (y < 0 || x < 0) return true;
    const int line = y / kGridLineHeight;
    const int column = x / kGridCharWidth;
    if (line >= kGridLines) return true;
    if (column >= kGridColumns) return true;
    FillRun(dc->grid->cells[line] + column, text,
            count < kGridColumns - column ? count : kGridColumns - column, dc->textColor);
    return true;
}
} // namespace

// Pixel positions map to cells; a run is clipped at the grid's edges like text at a window's. A
// line device context's run is taken first, on a path of its own: a whole-image dump draws tens of
// millions of them, and the rest of the checks and their saved registers would cost more than the
// copy. With no failure planned, no call fails, so the order of the checks changes nothing.
bool TextOutA(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count) {
    if (gridPlannedOperations == 0 && dc != nullptr && dc->line != nullptr && text != nullptr && count >= 0)
        [[likely]] {
        ++dc->textRuns;
        return DrawOnLine(dc->line, x, y, text, count);
    }
    return TextOutElsewhere(dc, x, y, text, count);
}
