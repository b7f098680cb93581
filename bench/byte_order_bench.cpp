// Words per second read through InstructionWord under each read rule, beside the copier order's
// fixed formula read in place (the rule before the order became a choice) as the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "bench/bench_image.h"
#include "image/byte_order.h"

namespace {

// Small enough to stay in the cache: the figure is the cost of the rule, not of the memory.
constexpr size_t kImageBytes = 2u << 20;

const std::vector<uint8_t>& Image() {
    static const std::vector<uint8_t> image = RandomImageBytes(kImageBytes, 64);
    return image;
}

void Install(ByteOrder order) {
    InstallImage(Image(), order);
}

void BM_FixedCopierFormula(benchmark::State& state) {
    Install(ByteOrder::V64);
    const uint8_t* base = AppState.imageBase;
    const uint32_t end = LogicalSize() - 4;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t a = 0; a <= end; a += 4) {
            const uint8_t* p = base + a;
            sum += (uint32_t(p[1]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[3]) << 8) | uint32_t(p[2]);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(end / 4));
}

// The Program view steps by 4 from an even page start, so under N64 both 4-aligned and 2-past
// starts occur. ClobberMemory keeps the rule's global from being read once for the whole loop: the
// painter writes texts between two words and so reads it again for each.
void BM_InstructionWord(benchmark::State& state, ByteOrder order, uint32_t phase) {
    Install(order);
    const uint32_t end = LogicalSize() - 4;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t a = phase; a <= end; a += 4) {
            sum += InstructionWord(a);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(end / 4));
    ResetAppState();
}

// The machines these run on are shared: the fastest of the repetitions is the steadiest figure.
double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_FixedCopierFormula)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_InstructionWord, v64, ByteOrder::V64, 0)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_InstructionWord, z64, ByteOrder::Z64, 0)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_InstructionWord, n64_aligned, ByteOrder::N64, 0)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_InstructionWord, n64_two_past, ByteOrder::N64, 2)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

} // namespace

BENCHMARK_MAIN();
