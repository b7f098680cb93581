// The views: one row of the table below per view, and the one page loop that draws every view's
// page, a red header line and the 24 rows from topOffset, into dc, in which the fixed font is
// already selected.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "platform/handles.h"
#include "views/page.h"

constexpr uint32_t kHeaderColor = 0x000000FF; // red, in a 0x00BBGGRR colour word

// The header texts and single-row painters the views are made of; a whole-image dump draws its rows
// with them. Row n is text line n + 2 of the page; a is the row's offset. A painter reads the image
// and the page it is handed and writes nothing but its texts: it may be cut at any read of the
// image and run again from that row.
extern const char kMemoryHeader[];
extern const char kProgramHeader[];
extern const char kTextHeader[];
void PaintMemoryRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a);
void PaintProgramRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a);
void PaintTextRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a);
// The Program view's row for a page read otherwise than by the pattern table as it is: with the
// whole VR4300's decoder, the ABI's names or pseudo-instructions, or with a symbol file's names
// (ReadsOtherwise). A page takes one
// painter or the other for all its rows, so that the pattern table's rows are drawn as they always
// were.
void PaintProgramReadRow(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a);
bool ReadsOtherwise(const Page& page);

// The names a Program row at address shows after its instruction, whose row text is used cells
// long: two blanks and "<name>" of the address it refers to (referred: the target it prints or the
// address it forms with a LUI; none when null), then two blanks and "name:" of its own address, cut to the
// row's kRowWidth cells, into text (kRowWidth + 1 bytes). Gives the cells it takes: 0 for a row with no name,
// or no room left.
int FormatRowNames(const NameTable& names, uint32_t address, const uint32_t* referred, int used, char* text);

struct ViewEntry {
    uint32_t mode;      // the id of the command that selects the view
    uint32_t stride;    // the bytes one row shows
    const char* header; // the page's first line
    void (*paintRow)(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a);
    // The columns of a row whose cells show image bytes as the characters they are, which may be
    // any byte; every other cell of a row and every cell of the header is printable ASCII.
    int32_t byteColumn;
    int32_t byteColumns; // 0: none
    // The painter of the rows of a page that ReadsOtherwise; null for a view that reads no words.
    void (*paintReadRow)(DeviceContext* dc, const Image& image, const Page& page, int32_t line, uint32_t a);
};

// Memory's character column is at row positions 57 to 72, and the rows are drawn from column 1.
constexpr int32_t kMemoryByteColumn = 58;
constexpr int32_t kTextByteColumn = 10;

// clang-format off
inline constexpr ViewEntry kViews[] = {
    //  mode          stride          header          row painter      byte columns                   read otherwise
    { kViewMemory,  kStrideMemory,  kMemoryHeader,  PaintMemoryRow,  kMemoryByteColumn, 16,          nullptr             },
    { kViewProgram, kStrideProgram, kProgramHeader, PaintProgramRow, 0,                 0,           PaintProgramReadRow },
    { kViewText,    kStrideText,    kTextHeader,    PaintTextRow,    kTextByteColumn,   kStrideText, nullptr             },
};
// clang-format on

// The view of a mode; null for a mode no view has.
constexpr const ViewEntry* FindView(uint32_t viewMode) {
    for (const ViewEntry& view : kViews)
        if (view.mode == viewMode) return &view;
    return nullptr;
}

// The view of a mode; for a mode no view has, the Program view, the one shown at start.
constexpr const ViewEntry& ViewOf(uint32_t viewMode) {
    const ViewEntry* view = FindView(viewMode);
    return view != nullptr ? *view : *FindView(kViewProgram);
}

// The header text in red at text line 1; the colour it replaced is put back for the rows.
void PaintHeader(DeviceContext* dc, const Page& page, const char* header);

// A view's page: its header, then 24 rows from the page's top offset, each rowStride bytes after
// the last.
void PaintPage(DeviceContext* dc, const Image& image, const Page& page, const ViewEntry& view);

// The Graphics view's page, which is no table of rows: its header, the offset, the format, the width
// and the palette's offset (" OFFSET 00001000   FORMAT RGBA16   WIDTH 32   PALETTE none"), padded
// with blanks to kGraphicsHeaderLength; then its TexturePageRows(width) texture rows from the top
// offset, from x one cell and y two lines, each texel a square of TextureZoom(width) pixels blended
// over the backdrop, and the rest of the 592 x 384 pixels the picture can take in the background.
constexpr int kGraphicsHeaderLength = 64;
int FormatGraphicsHeader(const Page& page, char* text, size_t capacity);
void PaintGraphicsPage(DeviceContext* dc, const Image& image, const Page& page);

// The page of the page's view; nothing for a view mode no view has.
void PaintView(DeviceContext* dc, const Image& image, const Page& page);
