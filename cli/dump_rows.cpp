// The rows of a whole-image dump: drawn block by block into the output, or painted on several
// threads into blocks of their own and put out in order.
#include "cli/dump_rows.h"

#include <sched.h>

#include <array>
#include <atomic>
#include <exception>
#include <iterator>
#include <memory>
#include <new>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

#include "cli/output.h"
#include "image/byte_order.h"
#include "image/image_guard.h"
#include "platform/common/file_stamp.h"

namespace {

constexpr uint32_t kBlockRows = 512;
static_assert(kBlockRows * kLineRoom <= kOutputRoom);

// The rows of one guarded step. A read of a page that the file no longer backs cuts the step, which
// then runs again from the row it was cut in, the rows before it kept as they were drawn: the same
// rows as a step per row would print. The progress is volatile, so that what the cut leaves of it
// is what the rows before it stored.
struct RowBlock {
    const ViewEntry* view = nullptr;
    const Image* image = nullptr;
    const Page* page = nullptr;
    DeviceContext* dc = nullptr;
    TextLine* line = nullptr;
    char* out = nullptr;
    uint64_t end = 0; // one past the last row's offset
    bool raw = false;
    volatile uint64_t next = 0; // the first row not drawn yet
    volatile size_t written = 0;
};

// The rows of the block in view I. The progress is kept in locals as well, which the cut discards:
// the volatile copies are only stored to, so that no row waits on reading back what the row before
// it stored; the image's size is read once, as only a cut, which begins the step again, changes it.
// Each view has its own copy of the loop, in which its row painter is called directly, and the
// Program view a second for a page read otherwise.
template <size_t I, bool ReadOtherwise> void DrawRowsWith(RowBlock* rows) {
    constexpr const ViewEntry& view = kViews[I];
    constexpr auto paintRow = ReadOtherwise ? view.paintReadRow : view.paintRow;
    TextLine& line = *rows->line;
    line.line = kFirstRowLine;
    size_t written = rows->written;
    const Image& image = *rows->image;
    const Page& page = *rows->page;
    const uint64_t size = LogicalSize(image);
    for (uint64_t a = rows->next; a < rows->end && a < size; a += view.stride) {
        line.text = rows->out + written;
        line.ink = 0;
        paintRow(rows->dc, image, page, kFirstRowLine, uint32_t(a));
        written += FinishLine(line, view.byteColumn, view.byteColumns, rows->raw);
        rows->written = written;
        rows->next = a + view.stride;
    }
}

template <size_t I> void DrawRowsOf(RowBlock* rows) {
    // Only the Program view reads words (a function's address is no constant to compare with null).
    if constexpr (kViews[I].mode == kViewProgram) {
        if (ReadsOtherwise(*rows->page)) {
            DrawRowsWith<I, true>(rows);
            return;
        }
    }
    DrawRowsWith<I, false>(rows);
}

template <size_t... I>
constexpr std::array<void (*)(RowBlock*), sizeof...(I)> RowDrawers(std::index_sequence<I...>) {
    return {&DrawRowsOf<I>...};
}

constexpr auto kRowDrawers = RowDrawers(std::make_index_sequence<std::size(kViews)>{});

void DrawBlock(RowBlock* rows) {
    kRowDrawers[size_t(rows->view - kViews)](rows);
}

} // namespace

size_t FinishLine(const TextLine& line, int32_t byteColumn, int32_t byteColumns, bool raw) {
    char* const text = line.text;
    const size_t length = size_t(TextLineLength(line));
    const int32_t from = byteColumn - line.first;
    if (!raw && byteColumns > 0 && size_t(from) < length) FilterInPlace(text + from, size_t(byteColumns));
    text[length] = '\n';
    return length + 1;
}

void PutRows(const ViewEntry& view, Image* image, const Page& page, bool raw, uint64_t from) {
    TextLine line;
    DeviceContext dc = MakeLineDC(&line);
    static RowBlock block;
    block = RowBlock{};
    block.view = &view;
    block.image = image;
    block.page = &page;
    block.dc = &dc;
    block.line = &line;
    block.raw = raw;
    ImagePass pass;
    uint64_t a = from;
    while (a < LogicalSize(*image) && !OutputFailed()) {
        const uint32_t rows = StepsOnOnePage(uint32_t(a), view.stride, kBlockRows);
        block.out = OutputRoom(size_t(rows) * kLineRoom);
        if (OutputFailed()) break;
        block.end = a + uint64_t(rows) * view.stride;
        block.next = a;
        block.written = 0;
        RunImageStep(image, &pass, uint32_t(a), uint32_t(block.end - a), [] { DrawBlock(&block); });
        Commit(block.written);
        // The file was cut short under this block: the dump ends where the file now does.
        if (block.next < block.end) break;
        a = block.end;
    }
}

// ---- Rows painted on several threads ------------------------------------------------------------
//
// Block j of the rows (blockRows rows from from + j blocks on) is painted by painter j mod P into
// slab j mod 2P, so that each painter paints into two slabs of its own in turn, while this thread
// puts the slabs out in order. A slab goes back to its painter once put out.
//
// The painters only read: each its own copy of the image and the page, under a guard that gives a
// block up at a read that faults. A file cut inside a page reads as zeros past its
// end there, without a fault, and another program may cut a file and write its tail back between a
// block's first read and its last; so a painter keeps a block only when the file's stamp is the
// same after its reads as before them. This thread checks each block again before putting it out:
// painted to its end, and every byte it read still held by the file now. The first block that
// fails, and all after it, are left to PutRows, which reads the file's size again and ends where
// the file now ends, exactly as without the painters.
namespace {

// A block read while the file changed is painted again this many times before it is given up.
constexpr int kPaintTries = 3;

struct Slab {
    std::unique_ptr<char[]> bytes;
    std::counting_semaphore<> free{1};  // its painter may paint the next block into it
    std::counting_semaphore<> ready{0}; // its block is painted, or given up
    size_t written = 0;
    bool whole = false; // every row of the block painted while the file held still
};

struct ParallelRows {
    const ViewEntry* view = nullptr;
    Image image;
    Page page;
    bool raw = false;
    uint64_t from = 0;
    uint64_t end = 0;        // the image's logical size when the painters began
    uint64_t blockBytes = 0; // blockRows rows
    uint64_t blocks = 0;
    uint32_t rule = 0;
    RowPainting painting;
    std::unique_ptr<Slab[]> slabs;
    std::atomic<bool> stop{false};

    uint64_t BlockStart(uint64_t j) const { return from + j * blockBytes; }
    uint64_t BlockEnd(uint64_t j) const {
        return BlockStart(j) + blockBytes < end ? BlockStart(j) + blockBytes : end;
    }
    Slab& SlabOf(uint64_t j) const { return slabs[j % uint64_t(2 * painting.painters)]; }
    void At(uint64_t j, BlockStage stage) const {
        if (painting.at != nullptr) painting.at(painting.context, j, stage);
    }
};

// The file's stamp before a block's reads: settled, so that a change during them shows, and holding
// every byte of the block. Bytes in memory have no file to change under them.
bool StillBefore(const ParallelRows& run, uint64_t j, FileStamp* before) {
    if (run.image.file == kNoFile) return true;
    *before = SettledStampOf(run.image.file);
    return ChangesWouldShow(*before) && (before->size & ~uint64_t(run.rule)) >= run.BlockEnd(j);
}

bool StillAfter(const ParallelRows& run, const FileStamp& before) {
    return run.image.file == kNoFile || SameStamp(before, StampOf(run.image.file));
}

// Paints block j into rows->out; true when every row was painted while the file held still.
bool PaintBlock(const ParallelRows& run, const Image& image, RowBlock* rows, uint64_t j) {
    for (int attempt = 0; attempt < kPaintTries; ++attempt) {
        FileStamp before;
        if (!StillBefore(run, j, &before)) return false;
        rows->end = run.BlockEnd(j);
        rows->next = run.BlockStart(j);
        rows->written = 0;
        run.At(j, BlockStage::BeforeReads);
        if (!RunImageReadOnce(image, [rows] { DrawBlock(rows); }) || rows->next < rows->end) return false;
        run.At(j, BlockStage::AfterReads);
        if (StillAfter(run, before)) return true;
    }
    return false;
}

void PaintBlocks(ParallelRows* run, int painter) {
    const Image image = run->image;
    const Page page = run->page;
    TextLine line;
    DeviceContext dc = MakeLineDC(&line);
    RowBlock rows;
    rows.view = run->view;
    rows.image = &image;
    rows.page = &page;
    rows.dc = &dc;
    rows.line = &line;
    rows.raw = run->raw;
    for (uint64_t j = uint64_t(painter); j < run->blocks; j += uint64_t(run->painting.painters)) {
        Slab& slab = run->SlabOf(j);
        slab.free.acquire();
        if (run->stop.load()) return;
        rows.out = slab.bytes.get();
        slab.whole = PaintBlock(*run, image, &rows, j);
        slab.written = rows.written;
        slab.ready.release();
    }
}

// Puts the painted blocks out in order; gives the start of the first block not put out.
uint64_t PutPaintedBlocks(ParallelRows* run) {
    for (uint64_t j = 0; j < run->blocks; ++j) {
        Slab& slab = run->SlabOf(j);
        slab.ready.acquire();
        if (!slab.whole || (ImageSizeHeldNow(run->image) & ~run->rule) < run->BlockEnd(j))
            return run->BlockStart(j);
        PutBlock(slab.bytes.get(), slab.written);
        slab.free.release();
        if (OutputFailed()) return run->BlockEnd(j);
    }
    return run->end;
}

// Two slabs a painter, each with room for a block's lines; false without the memory.
bool MakeSlabs(ParallelRows* run) {
    try {
        run->slabs = std::make_unique<Slab[]>(size_t(2 * run->painting.painters));
        for (int s = 0; s < 2 * run->painting.painters; ++s)
            run->slabs[s].bytes.reset(new char[size_t(run->painting.blockRows) * kLineRoom]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

uint64_t PutRowsInParallel(const ViewEntry& view, const Image& image, const Page& page, bool raw,
                           uint64_t from, const RowPainting& painting) {
    ParallelRows run;
    run.view = &view;
    run.image = image;
    run.page = page;
    run.raw = raw;
    run.from = from;
    run.end = LogicalSize(image);
    run.rule = ReadRule(image);
    run.painting = painting;
    if (run.painting.painters > kMostPainters) run.painting.painters = kMostPainters;
    if (run.painting.painters < 1 || run.painting.blockRows < 1 || from >= run.end) return from;
    run.blockBytes = uint64_t(run.painting.blockRows) * view.stride;
    run.blocks = (run.end - from + run.blockBytes - 1) / run.blockBytes;
    if (run.blocks < run.painting.fewestBlocks) return from;
    // Without the room or the threads for the painters, PutRows puts out every row, from the first.
    if (!MakeSlabs(&run)) return from;
    std::vector<std::thread> threads;
    uint64_t next = from;
    try {
        threads.reserve(size_t(run.painting.painters));
        for (int p = 0; p < run.painting.painters; ++p)
            threads.emplace_back(PaintBlocks, &run, p);
        next = PutPaintedBlocks(&run);
    } catch (const std::exception&) {
        next = from;
    }
    // Every painter waits for a slab or is painting; a slab given back once more lets each see stop.
    run.stop.store(true);
    for (int s = 0; s < 2 * run.painting.painters; ++s)
        run.slabs[s].free.release();
    for (std::thread& thread : threads)
        thread.join();
    return next;
}

int RowPainters() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    const int processors = CPU_COUNT(&allowed);
    return processors <= 1 ? 0 : processors - 1 < kMostPainters ? processors - 1 : kMostPainters;
}
