// ConvertImage on a 64 MiB image beside dd conv=swab,fsync doing the copier-to-cartridge swap of the
// same file in the same run, both writing a new file in the same folder and flushing it to disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "image/byte_order.h"
#include "image/convert.h"

namespace {

constexpr size_t kImageBytes = 64u << 20;

struct Files {
    std::string dir;
    std::string input;
    std::string output;
};

const Files& BenchFiles() {
    static const Files files = [] {
        Files f;
        char pattern[] = "/tmp/q64-convert-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        f.dir = made != nullptr ? made : "/tmp";
        f.input = f.dir + "/image.v64";
        f.output = f.dir + "/converted";
        std::mt19937 random(64);
        std::vector<uint8_t> bytes(kImageBytes);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        const int fd = open(f.input.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) f.input.clear();
        if (fd >= 0) close(fd);
        return f;
    }();
    return files;
}

void BM_ConvertImage(benchmark::State& state, ByteOrder target) {
    const Files& f = BenchFiles();
    if (f.input.empty()) {
        state.SkipWithError("cannot write the image");
        return;
    }
    ResetAppState(); // the input is read in the copier's order, as at start
    char reason[512];
    for (auto _ : state) {
        unlink(f.output.c_str());
        if (!ConvertImage(f.input.c_str(), f.output.c_str(), target, false, reason, sizeof reason)) {
            state.SkipWithError(reason);
            break;
        }
    }
    unlink(f.output.c_str());
    state.SetBytesProcessed(state.iterations() * int64_t(kImageBytes));
}

void BM_DdConvSwab(benchmark::State& state) {
    const Files& f = BenchFiles();
    if (f.input.empty()) {
        state.SkipWithError("cannot write the image");
        return;
    }
    const std::string command =
        "dd if=" + f.input + " of=" + f.output + " bs=1M conv=swab,fsync status=none 2>/dev/null";
    for (auto _ : state) {
        unlink(f.output.c_str());
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("dd is not available");
            break;
        }
    }
    unlink(f.output.c_str());
    state.SetBytesProcessed(state.iterations() * int64_t(kImageBytes));
}

BENCHMARK(BM_DdConvSwab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK_CAPTURE(BM_ConvertImage, v64_to_z64, ByteOrder::Z64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_ConvertImage, v64_to_n64, ByteOrder::N64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_ConvertImage, v64_to_v64, ByteOrder::V64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Files& f = BenchFiles();
    unlink(f.input.c_str());
    rmdir(f.dir.c_str());
    return 0;
}
