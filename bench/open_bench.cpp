// Loading and releasing a small image and a 1 GiB one side by side: mapping costs the same
// whatever the size, since no byte is read until a page is shown.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/image_file.h"

namespace {

// Made once per run in a fresh folder; the 1 GiB file is sparse, so it takes no room on disk.
struct BenchFiles {
    std::string folder, small, large;
    BenchFiles() {
        char pattern[] = "/tmp/q64-open-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        folder = pattern;
        small = Make("small.v64", 1024);
        large = Make("large.v64", off_t{1} << 30);
    }
    ~BenchFiles() {
        unlink(small.c_str());
        unlink(large.c_str());
        rmdir(folder.c_str());
    }
    std::string Make(const char* name, off_t size) const {
        const std::string path = folder + "/" + name;
        const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        if (fd < 0) return "";
        const bool made = ftruncate(fd, size) == 0;
        close(fd);
        return made ? path : "";
    }
};

const BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void LoadAndRelease(benchmark::State& state, const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("cannot make the image file");
        return;
    }
    ResetAppState();
    char reason[128];
    for (auto _ : state) {
        if (!LoadImageFile(path.c_str(), nullptr, reason, sizeof reason)) {
            state.SkipWithError(reason);
            break;
        }
        benchmark::DoNotOptimize(AppState.imageBase);
        ReleaseImage();
        ResetAppState();
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor under both: opening and closing the file without mapping it.
void OpenAndClose(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        benchmark::DoNotOptimize(fd);
        if (fd >= 0) close(fd);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LoadRelease_1KiB(benchmark::State& state) {
    LoadAndRelease(state, Files().small);
}
void BM_LoadRelease_1GiBSparse(benchmark::State& state) {
    LoadAndRelease(state, Files().large);
}
void BM_BaselineOpenClose_1KiB(benchmark::State& state) {
    OpenAndClose(state, Files().small);
}
void BM_BaselineOpenClose_1GiBSparse(benchmark::State& state) {
    OpenAndClose(state, Files().large);
}

BENCHMARK(BM_LoadRelease_1KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadRelease_1GiBSparse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineOpenClose_1KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineOpenClose_1GiBSparse)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
