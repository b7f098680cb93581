// ConvertImage on a 64 MiB image beside dd conv=swab,fsync doing the copier-to-cartridge swap of the
// same file in the same run, both writing a new file in the same folder and flushing it to disk; and
// beside the copy without the second read of the input that ConvertImage compares it with.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app_values.h"
#include "image/byte_order.h"
#include "image/convert.h"
#include "platform/common/staged_file.h"

namespace {

constexpr size_t kImageBytes = 64u << 20;

struct Files {
    std::string dir;
    std::string input;
    std::string output;
};

// Built on the first call and shared by every benchmark here, so all of them read the same input.
// The fixed seed gives the same bytes in each run.
const Files& BenchFiles() {
    static const Files files = [] {
        Files f;
        char pattern[] = "/tmp/q64-convert-bench-XXXXXX";
        // mkdtemp writes the chosen name into its argument, hence the writable array. When it
        // fails, the files go straight into /tmp.
        const char* made = mkdtemp(pattern);
        f.dir = made != nullptr ? made : "/tmp";
        f.input = f.dir + "/image.v64";
        f.output = f.dir + "/converted";
        std::mt19937 random(64);
        std::vector<uint8_t> bytes(kImageBytes);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        const int fd = open(f.input.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A short write counts as a failure too. The emptied name is the signal each benchmark
        // tests before it starts.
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
        if (!ConvertImage(f.input.c_str(), AppState.byteOrder, f.output.c_str(), target, false, reason,
                          sizeof reason)) {
            state.SkipWithError(reason);
            break;
        }
    }
    unlink(f.output.c_str());
    state.SetBytesProcessed(state.iterations() * int64_t(kImageBytes));
}

// The copier-to-cartridge conversion as ConvertImage made it before it compared the copy with a
// second read: blocks of 1 MiB read, their pairs exchanged eight bytes at a time, written to a
// staged file that is flushed and renamed. What it leaves out (the checks on the paths, a stat before
// the rename) costs microseconds; the ratio of ConvertImage to it is the cost of the second read.
bool CopyInOneRead(const char* inputPath, const char* outputPath) {
    const int in = open(inputPath, O_RDONLY | O_CLOEXEC);
    struct stat input {};
    if (in < 0 || fstat(in, &input) != 0) return false;
    posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    StagedFile staged;
    if (CreateStagedFile(&staged, outputPath, 0644) != 0) {
        close(in);
        return false;
    }
    constexpr size_t kBlock = 1u << 20;
    std::unique_ptr<uint8_t[]> block(new uint8_t[kBlock]);
    bool ok = true;
    for (off_t at = 0; ok;) {
        const ssize_t n = pread(in, block.get(), kBlock, at);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (size_t i = 0; i + 8 <= size_t(n); i += 8) {
            uint64_t x;
            memcpy(&x, block.get() + i, 8);
            x = ((x & 0x00FF00FF00FF00FFu) << 8) | ((x >> 8) & 0x00FF00FF00FF00FFu);
            memcpy(block.get() + i, &x, 8);
        }
        ok = WriteWhole(staged.fd, block.get(), size_t(n));
        at += n;
    }
    struct stat now {};
    ok = ok && fstat(in, &now) == 0 && now.st_size == input.st_size;
    close(in);
    if (!ok) {
        DiscardStagedFile(&staged);
        return false;
    }
    return CommitStagedFile(&staged, outputPath, false) == 0;
}

void BM_CopyInOneRead(benchmark::State& state) {
    const Files& f = BenchFiles();
    if (f.input.empty()) {
        state.SkipWithError("cannot write the image");
        return;
    }
    for (auto _ : state) {
        unlink(f.output.c_str());
        if (!CopyInOneRead(f.input.c_str(), f.output.c_str())) {
            state.SkipWithError("the copy failed");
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
    // swab exchanges the two bytes of each pair, the same change as v64_to_z64 below. The measured
    // time also includes starting a shell and dd.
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
BENCHMARK(BM_CopyInOneRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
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
    // The input goes first because rmdir removes only an empty directory; each benchmark has
    // already unlinked its own output.
    const Files& f = BenchFiles();
    unlink(f.input.c_str());
    rmdir(f.dir.c_str());
    return 0;
}
