// The header's checksum over the 1 MiB its boot code checks, in each byte order, beside a plain sum
// of the same words read the same way (the floor set by reading them) and the CRC-32 of the boot code.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "bench/bench_image.h"
#include "image/byte_order.h"
#include "image/cartridge_header.h"

namespace {

// Built on the first call and kept, so the benchmarks all work on the same bytes. Its length is
// kChecksumEnd, just enough for the checksum's last word.
const std::vector<uint8_t>& Image() {
    static const std::vector<uint8_t> image = RandomImageBytes(kChecksumEnd, 6102);
    return image;
}

// Must run before anything that reads through AppImage or InstructionWord, since neither is handed
// the bytes.
void Install(ByteOrder order) {
    InstallImage(Image(), order);
}

// Uses the same byte order as the v64 checksum runs, so the time they take beyond this is the
// checksum's own arithmetic.
void BM_SumOfTheWords(benchmark::State& state) {
    Install(ByteOrder::V64);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t a = kChecksumStart; a < kChecksumEnd; a += 4)
            sum += InstructionWord(a);
        // Without a use of the sum the compiler could drop the loop being timed.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kChecksumEnd - kChecksumStart));
}

// The image is installed before the timed loop, so only the checksum is measured. Both results are
// kept alive, or part of the work could be optimized away.
void BM_CartridgeCrcs(benchmark::State& state, ByteOrder order, BootCode code) {
    Install(order);
    for (auto _ : state) {
        uint32_t crc1 = 0;
        uint32_t crc2 = 0;
        ComputeCartridgeCrcs(AppImage(), code, &crc1, &crc2);
        benchmark::DoNotOptimize(crc1);
        benchmark::DoNotOptimize(crc2);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kChecksumEnd - kChecksumStart));
    ResetAppState();
}

// Reports time per call and no byte rate.
void BM_ReadCartridgeHeader(benchmark::State& state) {
    Install(ByteOrder::V64);
    CartridgeHeader header;
    for (auto _ : state) {
        ReadCartridgeHeader(AppImage(), &header);
        benchmark::DoNotOptimize(header.crc2Computed);
    }
}

void BM_BootCodeCrc32(benchmark::State& state) {
    Install(ByteOrder::V64);
    for (auto _ : state)
        benchmark::DoNotOptimize(BootCodeCrc32(AppImage()));
    // The rate counts the boot code's range, not the checksum's, so compare it with the others by
    // bytes per second rather than by time.
    state.SetBytesProcessed(state.iterations() * int64_t(kBootCodeEnd - kBootCodeStart));
}

BENCHMARK(BM_SumOfTheWords)->Unit(benchmark::kMicrosecond);
// The three 6102 runs differ only in byte order; the 6105 and 6106 runs keep V64 and change only
// the boot code.
BENCHMARK_CAPTURE(BM_CartridgeCrcs, v64_6102, ByteOrder::V64, BootCode::Cic6102)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CartridgeCrcs, z64_6102, ByteOrder::Z64, BootCode::Cic6102)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CartridgeCrcs, n64_6102, ByteOrder::N64, BootCode::Cic6102)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CartridgeCrcs, v64_6105, ByteOrder::V64, BootCode::Cic6105)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CartridgeCrcs, v64_6106, ByteOrder::V64, BootCode::Cic6106)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadCartridgeHeader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BootCodeCrc32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
