// One page of each view painted into a character grid, beside the same page's text runs drawn
// ready-made and the Memory page formatted by the C library, all in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "platform/grid/char_grid.h"
#include "views/views.h"

namespace {

// 1 MiB over 64 pages puts the page starts 16384 bytes apart, far more than the 384 bytes that 24
// rows of 16 show.
constexpr size_t kImageSize = 1u << 20;
constexpr int32_t kPages = 64;

// Filled on the first call, which UseImage makes before the timed loop, so making the bytes is not
// measured. The fixed seed gives the same bytes in every run, and the vector is never resized, so
// pointers into it stay good.
std::vector<uint8_t>& Image() {
    static std::vector<uint8_t> image = [] {
        std::mt19937 random(64);
        std::vector<uint8_t> bytes(kImageSize);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        return bytes;
    }();
    return image;
}

// AppState only borrows the vector's memory. The reset comes first so that it cannot undo the
// fields set after it.
void UseImage(uint32_t viewMode, uint32_t rowStride) {
    ResetAppState();
    AppState.imageBase = Image().data();
    AppState.imageSize = static_cast<uint32_t>(Image().size());
    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    AppState.viewMode = viewMode;
    AppState.rowStride = rowStride;
}

// Pages spread over the image so that the bytes are not all in the first cache lines.
int32_t PageStart(int64_t iteration, uint32_t rowStride) {
    // Iteration 65 gives 1 * 16384 = 0x4000. The last start, 63 * 16384 = 1032192, still has 16384
    // bytes after it, so a page of 24 rows at stride 16 ends inside the image.
    return static_cast<int32_t>((iteration % kPages) * int64_t(kImageSize / kPages)) &
           ~int32_t(rowStride * 24 - 1);
}

// The painter gets only the device context, so the page to show reaches it through AppState: the
// mode and stride once, topOffset anew in each iteration.
void PaintPages(benchmark::State& state, uint32_t viewMode, uint32_t rowStride,
                void (*paint)(DeviceContext*)) {
    UseImage(viewMode, rowStride);
    static CharGrid grid;
    DeviceContext dc = MakeGridDC(&grid);
    int64_t i = 0;
    for (auto _ : state) {
        AppState.topOffset = PageStart(i++, rowStride);
        paint(&dc);
        // Makes the compiler treat the grid's memory as read here, so that it cannot drop the
        // drawing as unused.
        benchmark::ClobberMemory();
    }
    // The context outlives the loop, so its count covers all iterations and is divided by them to
    // give one page's runs.
    state.counters["runs/page"] = double(dc.textRuns) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
    ResetAppState();
}

// Mode, stride and painter have to belong to the same view, here and in the two below.
void BM_PaintMemoryPage(benchmark::State& state) {
    PaintPages(state, kViewMemory, kStrideMemory, PaintMemoryView);
}
void BM_PaintTextPage(benchmark::State& state) {
    PaintPages(state, kViewText, kStrideText, PaintTextView);
}
void BM_PaintProgramPage(benchmark::State& state) {
    PaintPages(state, kViewProgram, kStrideProgram, PaintProgramView);
}

// The grid's own cost: the same runs with their texts already made.
void BM_BaselineDrawMemoryRuns(benchmark::State& state) {
    static CharGrid grid;
    DeviceContext dc = MakeGridDC(&grid);
    const char row[] = "00000010 41 42 43 44-45 46 47 48-49 4A 4B 4C-4D 4E 4F 50 ABCDEFGHIJKLMNOP";
    for (auto _ : state) {
        // The header is as long as kMemoryHeader's 72 characters, one less than a row: 8 + 1 + 47
        // + 1 + 16 = 73.
        TextOutA(&dc, 8, 16, row, 72);
        for (int line = 2; line < 26; ++line)
            TextOutA(&dc, 8, line * 16, row, 73);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The loop over j draws 32 two-character runs a line, so a page takes 1 + 24 * 33 = 793 calls
// against the Memory page's 25.
void BM_BaselineDrawTextRuns(benchmark::State& state) {
    static CharGrid grid;
    DeviceContext dc = MakeGridDC(&grid);
    for (auto _ : state) {
        TextOutA(&dc, 8, 16, "OFFSET", 6);
        for (int line = 2; line < 26; ++line) {
            TextOutA(&dc, 8, line * 16, "00000040", 8);
            for (int j = 10; j < 74; j += 2)
                TextOutA(&dc, j * 8, line * 16, "ab", 2);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The Memory page's rows formatted by the C library's snprintf instead of the system's formatter.
void BM_BaselineSnprintfMemoryPage(benchmark::State& state) {
    UseImage(kViewMemory, kStrideMemory);
    static CharGrid grid;
    DeviceContext dc = MakeGridDC(&grid);
    const uint8_t* base = AppState.imageBase;
    int64_t i = 0;
    for (auto _ : state) {
        const uint32_t top = static_cast<uint32_t>(PageStart(i++, kStrideMemory));
        TextOutA(&dc, 8, 16, kMemoryHeader, 72);
        for (int line = 2; line < 26; ++line) {
            const uint32_t a = top + uint32_t(line - 2) * 16;
            // The image is stored with the bytes of each pair swapped, so logical byte 0 is read
            // from stored byte 1 and byte 1 from stored byte 0.
            const auto b = [&](uint32_t k) { return unsigned(base[(a + k) ^ 1u]); };
            char text[128];
            const int n =
                snprintf(text, sizeof text,
                         "%.8X %.2X %.2X %.2X %.2X-%.2X %.2X %.2X %.2X-%.2X %.2X %.2X %.2X-%.2X %.2X "
                         "%.2X %.2X %c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c",
                         a, b(0), b(1), b(2), b(3), b(4), b(5), b(6), b(7), b(8), b(9), b(10), b(11), b(12),
                         b(13), b(14), b(15), b(0), b(1), b(2), b(3), b(4), b(5), b(6), b(7), b(8), b(9),
                         b(10), b(11), b(12), b(13), b(14), b(15));
            // The length is n, not strlen, because %c writes a zero byte of the image as it is,
            // which would end the string early.
            TextOutA(&dc, 8, line * 16, text, n);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    ResetAppState();
}

// Benchmarks run in the order registered, which puts each baseline right after the view it is
// compared with.
BENCHMARK(BM_PaintMemoryPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineDrawMemoryRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineSnprintfMemoryPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintTextPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineDrawTextRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintProgramPage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
