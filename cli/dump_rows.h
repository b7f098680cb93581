// Every row of the image from an offset on, as the window's row painters draw it, on a line device
// context that writes straight into the output: on this thread, or painted on several at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/grid/char_grid.h"
#include "views/views.h"

// The page's header is text line 1, its rows lines 2 to 25; a whole-image dump draws every row as
// the first row of a page.
constexpr int kHeaderLine = 1;
constexpr int kFirstRowLine = 2;

// A line of a whole-image dump is drawn straight into the output: the page columns from 1 on, one
// byte a cell, then a line feed, with room left for the copies of 16 bytes that run past its end.
constexpr size_t kLineRoom = kGridColumns + 16;

// The line's cells without the blanks after the last drawn character, the view's byte columns
// filtered unless raw, and a line feed. Gives the bytes it takes.
size_t FinishLine(const TextLine& line, int32_t byteColumn, int32_t byteColumns, bool raw);

// The rows of the image and page from the even offset `from` to the image's end, each as FinishLine
// leaves it, until standard output fails. A file cut short meanwhile ends them where it now ends:
// the guard lowers image->size.
void PutRows(const ViewEntry& view, Image* image, const Page& page, bool raw, uint64_t from);

// The rows of a block PutRowsInParallel paints, about 1 MiB of text: each block costs the thread
// that puts it out and its painter a wait and a wake, which smaller blocks would make as costly as
// painting them.
constexpr uint32_t kPaintedBlockRows = 7168;
// Fewer blocks than this are put out by PutRows alone, as they are put out faster than painted.
constexpr uint64_t kFewestPaintedBlocks = 4;
constexpr int kMostPainters = 4;

// Where a painter stands in a block: about to read the image for it, or done reading and not yet
// sure that the file held still meanwhile.
enum class BlockStage { BeforeReads, AfterReads };

// How PutRowsInParallel shares the rows out. A whole-image dump gives RowPainters() painters and
// keeps the rest as they are; `at`, when set, is called by the painter at each stage of each block
// it paints, on the painter's thread, so that a block can be held there.
struct RowPainting {
    int painters = 0; // at most kMostPainters are started
    uint32_t blockRows = kPaintedBlockRows;
    uint64_t fewestBlocks = kFewestPaintedBlocks;
    void (*at)(void* context, uint64_t block, BlockStage stage) = nullptr;
    void* context = nullptr;
};

// The same rows, painted in blocks by painter threads while this one puts them out in order, for an
// image of a few blocks or more; each painter reads its own copy of the image and the page. A block is put
// out only when the file held still while it was read: the same size, change time and modification time
// before the block's reads as after them, with the clock past the tick of the file's last change, so that a
// change would have shown. A block read while the file changed is painted again, and after a few tries left
// to PutRows. Gives the offset of the first row it did not put out: the end of the image, a row of the first
// block left to PutRows or that the file no longer wholly held when its turn came, or the row standard output
// failed at. PutRows takes the rest from there.
uint64_t PutRowsInParallel(const ViewEntry& view, const Image& image, const Page& page, bool raw,
                           uint64_t from, const RowPainting& painting);

// The painters PutRowsInParallel is given for a whole-image dump: one fewer than the processors the
// dump may run on, at most kMostPainters; 0 on one processor, where the rows are put out by PutRows alone.
int RowPainters();
