// The whole image's scan for compressed blocks: the candidates found a range at a time under the
// guard, their streams checked on several threads a batch at a time, and the results taken in
// offset order against the bound of work, as one thread's scan takes them.
#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "image/blocks.h"
#include "image/byte_order.h"
#include "image/image_guard.h"

namespace {

// Offsets a guarded search for candidates covers: a file cut short meanwhile repeats only this much.
constexpr uint32_t kScanRange = 1u << 20;
// Candidates checked together: a real image's blocks fit in one batch, so that its longest streams
// run side by side; a file of magics everywhere is taken a batch at a time.
constexpr size_t kBatch = 4096;
constexpr unsigned kMostThreads = 16;

struct Candidate {
    uint32_t offset;
    uint64_t allowed; // the steps its check was given
    BlockCheck check;
};

unsigned CheckThreads(size_t candidates) {
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::min<size_t>({processors, kMostThreads, candidates}));
}

// Each candidate checked once, the threads taking them in turn. The steps left are shared and each
// check is given what is left when it starts, so that all the threads together do little more work
// than the bound allows one. false when a read faulted: the batch is then taken on one thread.
bool CheckInParallel(const Image& image, std::vector<Candidate>* batch, uint64_t stepsLeft) {
    std::atomic<size_t> next{0};
    std::atomic<uint64_t> left{stepsLeft};
    std::atomic<bool> faulted{false};
    auto work = [&image, batch, &next, &left, &faulted] {
        const Image copy = image;
        for (size_t i = next++; i < batch->size() && !faulted.load(); i = next++) {
            Candidate& c = (*batch)[i];
            c.allowed = left.load();
            if (!RunImageReadOnce(copy, [&c, &copy] { c.check = CheckBlock(copy, c.offset, c.allowed); })) {
                faulted = true;
                return;
            }
            uint64_t now = left.load();
            while (!left.compare_exchange_weak(now, now > c.check.steps ? now - c.check.steps : 0)) {
            }
        }
    };
    std::vector<std::thread> threads;
    const unsigned wanted = CheckThreads(batch->size());
    for (unsigned t = 1; t < wanted; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the threads there are take them all
        }
    }
    work();
    for (std::thread& t : threads)
        t.join();
    return !faulted.load();
}

// The batch's results in offset order, against the steps left as one thread's scan has them: a check
// that needed more stops the scan at its offset; one stopped by the steps it was given, fewer than
// that, is made again with them; checked afresh, every candidate is checked here. Runs under the
// guard: a fault makes it start again, checking afresh; false when the guard gave up, the scan left
// as it was.
bool TakeInOrder(Image* image, std::vector<Candidate>* batch, bool checked, BlockScan* scan,
                 std::vector<BlockCheck>* found) {
    const BlockScan before = *scan;
    const size_t kept = found->size();
    bool first = true;
    const bool ran = RunImageOperation(image, [&] {
        const bool fresh = !checked || !first;
        first = false;
        *scan = before;
        found->resize(kept);
        for (Candidate& c : *batch) {
            if (fresh || (c.check.fault == BlockFault::WorkBound && c.allowed < scan->stepsLeft)) {
                c.allowed = scan->stepsLeft;
                c.check = CheckBlock(*image, c.offset, c.allowed);
            }
            if (c.check.fault == BlockFault::WorkBound || c.check.steps > scan->stepsLeft) {
                scan->boundReached = true;
                scan->next = c.offset;
                return;
            }
            scan->stepsLeft -= c.check.steps;
            scan->next = c.offset + 1;
            if (IsValidBlock(c.check)) found->push_back(c.check);
        }
    });
    if (!ran) {
        *scan = before;
        found->resize(kept);
    }
    return ran;
}

} // namespace

BlockScan ScanAllBlocks(Image* image, const BlockScanCallbacks& callbacks) {
    BlockScan scan = StartBlockScan(*image);
    std::vector<Candidate> batch;
    std::vector<uint32_t> offsets(kBatch);
    std::vector<BlockCheck> found;
    uint32_t searched = 0; // the candidates before it are in the batch or taken
    for (;;) {
        const uint32_t size = LogicalSize(*image);
        if (searched < size) {
            const uint32_t end = size - searched > kScanRange ? searched + kScanRange : size;
            uint32_t from = searched;
            size_t count = 0;
            const bool ran = RunImageOperation(image, [&] {
                from = searched;
                count = FindBlockCandidates(*image, &from, end, offsets.data(), kBatch - batch.size());
            });
            if (!ran) break;
            for (size_t i = 0; i < count; ++i)
                batch.push_back(Candidate{offsets[i], 0, BlockCheck{}});
            searched = from;
        }
        const bool searchedAll = searched >= LogicalSize(*image);
        if (batch.size() == kBatch || (searchedAll && !batch.empty())) {
            const bool checked = CheckInParallel(*image, &batch, scan.stepsLeft);
            if (!TakeInOrder(image, &batch, checked, &scan, &found)) break;
            batch.clear();
            if (!found.empty() && callbacks.found != nullptr)
                callbacks.found(callbacks.context, found.data(), found.size());
            found.clear();
            if (scan.boundReached) break;
        }
        if (batch.empty()) scan.next = std::max(scan.next, std::min(searched, LogicalSize(*image)));
        if (callbacks.keepGoing != nullptr && !callbacks.keepGoing(callbacks.context, scan.next, size)) break;
        if (searchedAll && batch.empty()) break;
    }
    return scan;
}
