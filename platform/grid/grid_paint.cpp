// Device contexts and text drawing on the character grid.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/common/text_dc.h"
#include "platform/grid/char_grid.h"
#include "platform/grid/grid_backend.h"
#include "platform/grid/grid_blocks.h"
#include "platform/grid/grid_faults.h"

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

#else
constexpr bool kSixteenAtOnce = false;
#endif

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

namespace {

DeviceContext MakeWindowDC(Window* window) {
    DeviceContext dc = MakeGridDC(window->grid.get());
    dc.pixels.pixels = window->pixels.data();
    dc.pixels.width = kGridPixelWidth;
    dc.pixels.height = kGridPixelHeight;
    dc.pixels.stride = kGridPixelWidth;
    return dc;
}

} // namespace

DeviceContext* GetDC(Window* window) {
    if (GridCallFails("GetDC")) return nullptr;
    window = LiveOfKind(window, WindowKind::TopLevel);
    if (window == nullptr) return nullptr;
    window->windowDC = MakeWindowDC(window);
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
    if (erase) std::fill(window->pixels.begin(), window->pixels.end(), kGridBackgroundPixel);
    ++window->paints;
    if (erase) ++window->erasingPaints;
    window->paintDC = MakeWindowDC(window);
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
    DeviceContext made;
    if (!StartTextDC(&made.text, surface)) return nullptr;
    return new DeviceContext(made);
}

bool DeleteDC(DeviceContext* dc) {
    if (dc == nullptr || !IsTextDC(dc->text)) return false;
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

// ---- Text ---------------------------------------------------------------------------------------
// TextOutA takes a line device context's run itself (grid_line_dc.cpp) and hands every other here,
// through gridTextOutOffLine. Pixel positions map to cells; a run is clipped at the grid's edges like
// text at a window's.
GridTextOut gridTextOutOffLine = DrawRunOffLine;

bool DrawRunOffLine(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count) {
    if (dc == nullptr || text == nullptr || count < 0) return false;
    if (IsTextDC(dc->text)) {
        ++dc->textRuns;
        return DrawTextDCRun(dc->text, x, y, kGridCharWidth, kGridLineHeight, text, count);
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

// ---- Bitmaps ------------------------------------------------------------------------------------

int SetDIBitsToDevice(DeviceContext* dc, int32_t xDest, int32_t yDest, uint32_t w, uint32_t h, int32_t xSrc,
                      int32_t ySrc, uint32_t startScan, uint32_t lines, const void* bits,
                      const BitmapInfo* info, uint32_t colorUse) {
    if (GridCallFails("SetDIBitsToDevice")) return 0;
    if (dc == nullptr || info == nullptr || colorUse != DIB_RGB_COLORS) return 0;
    return CopyDibToSurface(dc->pixels, xDest, yDest, w, h, xSrc, ySrc, startScan, lines, bits, *info);
}
