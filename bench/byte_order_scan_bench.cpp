// Every scan of the dump over the same 64 MiB of logical bytes stored in each of the three orders:
// the cartridge's own and reversed words against the copier's, in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_image.h"
#include "image/byte_order.h"
#include "search/references.h"
#include "search/search.h"

namespace {

constexpr size_t kImageSize = size_t(64) << 20;
constexpr ByteOrder kOrders[] = {ByteOrder::V64, ByteOrder::Z64, ByteOrder::N64};

// Pseudo-random logical bytes, and the same bytes mapped onto the letters A B C D so that a short
// pattern of them is common ("AB" starts at one offset in 16).
enum Content { kRandom, kLetters };

const std::vector<uint8_t>& Logical(Content content) {
    static std::vector<uint8_t> images[2];
    std::vector<uint8_t>& image = images[content];
    if (image.empty()) {
        image = RandomImageBytes(kImageSize, 64);
        if (content == kLetters)
            for (uint8_t& b : image)
                b = uint8_t("ABCD"[b & 3]);
    }
    return image;
}

const std::vector<uint8_t>& Stored(Content content, ByteOrder order) {
    static std::map<std::pair<int, int>, std::vector<uint8_t>> images;
    std::vector<uint8_t>& image = images[{int(content), int(order)}];
    if (image.empty()) {
        const std::vector<uint8_t>& logical = Logical(content);
        image.resize(logical.size());
        const uint32_t rule = uint32_t(order);
        for (size_t x = 0; x < logical.size(); ++x)
            image[x ^ rule] = logical[x];
    }
    return image;
}

Image ImageOf(const std::vector<uint8_t>& stored, ByteOrder order) {
    Image image;
    image.bytes = stored.data();
    image.size = uint32_t(stored.size());
    image.order = order;
    return image;
}

// The scans, each as the dump runs it: --find (the first match of a pattern the image lacks: bytes
// other than letters, so the whole image is read), --find-all and --count (every match, in batches of 4096),
// --refs.
struct ScanCase {
    const char* name;
    Content content;
    const char* hex; // the pattern; null for --refs
    bool every;
    uint32_t target; // for --refs
};

// clang-format off
constexpr ScanCase kCases[] = {
    {"--find of 2 absent bytes",          kLetters, "FFFE",                             false, 0},
    {"--find of 5 absent bytes",          kLetters, "0102030405",                       false, 0},
    {"--find of 16 absent bytes",         kLetters, "0102030405060708090A0B0C0D0E0F10", false, 0},
    {"--find-all of 1 byte (00)",         kRandom,  "00",                               true,  0},
    {"--find-all of 4 bytes (3C08A460)",  kRandom,  "3C08A460",                         true,  0},
    {"--find-all of AB in letters",       kLetters, "4142",                             true,  0},
    {"--find-all of ABCDDCBA in letters", kLetters, "4142434444434241",                 true,  0},
    {"--refs=A4600010",                   kRandom,  nullptr,                            false, 0xA4600010},
    {"--refs=1100",                       kRandom,  nullptr,                            false, 0x1100},
};
// clang-format on

size_t RunScan(const ScanCase& c, const Image& image) {
    if (c.hex == nullptr) {
        static Reference found[4096];
        size_t count = 0;
        uint32_t at = 0;
        for (;;) {
            uint32_t next = 0;
            const size_t n = FindReferences(image, 0x80000400, c.target, at, found, 4096, &next);
            count += n;
            if (n < 4096) return count;
            at = next;
        }
    }
    uint8_t pattern[kPatternCapacity];
    const size_t m = ParseHexPattern(c.hex, strlen(c.hex), pattern);
    if (!c.every) {
        uint32_t match = 0;
        return FindPattern(image, 0, pattern, m, &match) ? 1 : 0;
    }
    static uint32_t batch[4096];
    size_t count = 0;
    uint32_t at = 0;
    for (;;) {
        const size_t n = FindPatterns(image, at, pattern, m, batch, 4096);
        count += n;
        if (n < 4096) return count;
        at = batch[n - 1] + 1;
    }
}

// Argument: case * 4 + the order's read rule.
void BM_Scan(benchmark::State& state) {
    const ScanCase& c = kCases[state.range(0) / 4];
    const ByteOrder order = ByteOrder(uint32_t(state.range(0) % 4));
    const Image image = ImageOf(Stored(c.content, order), order);
    size_t count = 0;
    for (auto _ : state) {
        count = RunScan(c, image);
        benchmark::DoNotOptimize(count);
    }
    state.counters["found"] = double(count);
    state.SetLabel(std::string(ByteOrderName(order)) + " " + c.name);
}

void Cases(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < std::size(kCases); ++i)
        for (ByteOrder order : kOrders)
            b->Arg(int64_t(i * 4 + uint32_t(order)));
}

BENCHMARK(BM_Scan)->Apply(Cases)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Prints the usual table and then, per case, each order's time and its ratio to v64's.
class SideBySide : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions, the median stands for the case; it comes after the runs it sums up.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.benchmark_name();
            const int id = std::stoi(name.substr(name.find('/') + 1));
            times_[id / 4][id % 4] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %9s %9s %9s %8s %8s\n", "scan over 64 MiB", "v64 ms", "z64 ms", "n64 ms",
                    "z64/v64", "n64/v64");
        for (const auto& [id, byOrder] : times_) {
            if (byOrder.size() != 3) continue;
            const double v64 = byOrder.at(1), z64 = byOrder.at(0), n64 = byOrder.at(3);
            std::printf("%-36s %9.2f %9.2f %9.2f %8.2f %8.2f\n", kCases[id].name, v64, z64, n64, z64 / v64,
                        n64 / v64);
        }
    }

  private:
    std::map<int, std::map<int, double>> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
