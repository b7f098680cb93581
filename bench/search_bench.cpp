// The pattern scan over a 64 MiB image against glibc's memmem over the same stored bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "image/byte_order.h"
#include "search/search.h"

namespace {

constexpr size_t kImageSize = size_t(64) << 20;

// Pseudo-random bytes stand in for code and data, without the value 0xFF so that short patterns
// can be absent too; one byte value throughout is the input that costs a scan with restart the
// most.
enum ImageKind { kRandomBytes, kOneValue };

const std::vector<uint8_t>& Image(ImageKind kind) {
    static std::vector<uint8_t> images[2];
    std::vector<uint8_t>& image = images[kind];
    if (image.empty()) {
        image.resize(kImageSize);
        if (kind == kOneValue) {
            std::fill(image.begin(), image.end(), uint8_t('a'));
        } else {
            std::mt19937_64 random(64);
            for (size_t i = 0; i < kImageSize; i += 8) {
                const uint64_t word = random();
                std::memcpy(&image[i], &word, 8);
                for (size_t k = i; k < i + 8; ++k)
                    image[k] = image[k] == 0xFF ? 0xFE : image[k];
            }
        }
    }
    return image;
}

// A pattern of length m found neither in the logical bytes nor in the stored bytes.
std::vector<uint8_t> AbsentPattern(size_t m) {
    const std::vector<uint8_t>& image = Image(kRandomBytes);
    AppState.imageBase = image.data();
    AppState.imageSize = uint32_t(image.size());
    std::mt19937 random{uint32_t(m)};
    std::vector<uint8_t> pattern(m);
    for (;;) {
        for (uint8_t& b : pattern)
            b = uint8_t(random());
        uint32_t match = 0;
        if (FindPattern(AppImage(), 0, pattern.data(), m, &match)) continue;
        if (memmem(image.data(), LogicalSize(), pattern.data(), m) != nullptr) continue;
        return pattern;
    }
}

struct Case {
    ImageKind image;
    std::vector<uint8_t> pattern;
};

Case CaseFor(int64_t id) {
    if (id < 100) return {kRandomBytes, AbsentPattern(size_t(id))};
    // 62 bytes of the image's value and another one last: every start matches all but the end.
    std::vector<uint8_t> last(63, 'a');
    last.back() = 'b';
    if (id == 100) return {kOneValue, last};
    // The other byte first: a skipping scan has to verify at every start.
    std::vector<uint8_t> first(63, 'a');
    first.front() = 'b';
    return {kOneValue, first};
}

void BM_Memmem(benchmark::State& state) {
    const Case c = CaseFor(state.range(0));
    const std::vector<uint8_t>& image = Image(c.image);
    for (auto _ : state) {
        const void* hit = memmem(image.data(), image.size(), c.pattern.data(), c.pattern.size());
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}

void BM_FindPattern(benchmark::State& state) {
    const Case c = CaseFor(state.range(0));
    const std::vector<uint8_t>& image = Image(c.image);
    AppState.imageBase = image.data();
    AppState.imageSize = uint32_t(image.size());
    bool found = false;
    for (auto _ : state) {
        uint32_t match = 0;
        found = FindPattern(AppImage(), 0, c.pattern.data(), c.pattern.size(), &match);
        benchmark::DoNotOptimize(match);
    }
    if (found) state.SkipWithError("the pattern is in the image");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}

// ---- Every match, as --find-all finds them ------------------------------------------------
// Pseudo-random bytes mapped onto the letters A B C D, so that a short pattern of them is common:
// "AB" starts at one offset in 16. FindPatterns takes them in batches over the stored bytes, as
// --find-all does; the baseline is a plain memmem loop doing the same over the logical bytes, as a program
// would over an image in the cartridge's own order.
const std::vector<uint8_t>& Letters(bool logical) {
    static std::vector<uint8_t> images[2];
    std::vector<uint8_t>& image = images[logical];
    if (image.empty()) {
        const std::vector<uint8_t>& random = Image(kRandomBytes);
        image.resize(random.size());
        for (size_t i = 0; i < random.size(); ++i)
            image[logical ? i ^ 1 : i] = uint8_t("ABCD"[random[i] & 3]);
    }
    return image;
}

const char* EveryMatchPattern(int64_t id) {
    switch (id) {
    case 200: return "AB";
    case 201: return "ABCD";
    case 202: return "ABCDDCBA";
    default: return "ABCDDCBAAB";
    }
}

void BM_MemmemEveryMatch(benchmark::State& state) {
    const std::vector<uint8_t>& image = Letters(true);
    const char* pattern = EveryMatchPattern(state.range(0));
    const size_t m = strlen(pattern);
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        const uint8_t* at = image.data();
        const uint8_t* const end = image.data() + image.size();
        while (const void* hit = memmem(at, size_t(end - at), pattern, m)) {
            ++count;
            at = static_cast<const uint8_t*>(hit) + 1;
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["matches"] = double(count);
}

void BM_FindPatternEveryMatch(benchmark::State& state) {
    const std::vector<uint8_t>& image = Letters(false);
    const char* pattern = EveryMatchPattern(state.range(0));
    const size_t m = strlen(pattern);
    AppState.imageBase = image.data();
    AppState.imageSize = uint32_t(image.size());
    AppState.byteOrder = ByteOrder::V64;
    // In batches, as --find-all takes them.
    static uint32_t batch[4096];
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        uint32_t at = 0;
        for (;;) {
            const size_t n =
                FindPatterns(AppImage(), at, reinterpret_cast<const uint8_t*>(pattern), m, batch, 4096);
            count += n;
            if (n < 4096) break;
            at = batch[n - 1] + 1;
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["matches"] = double(count);
}

// Ids below 100 are absent patterns of that length in random bytes; 100 and 101 the one-value cases.
void Cases(benchmark::internal::Benchmark* b) {
    for (int64_t m : {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 63})
        b->Arg(m);
    b->Arg(100)->Arg(101);
}

BENCHMARK(BM_Memmem)->Apply(Cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPattern)->Apply(Cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemmemEveryMatch)->DenseRange(200, 203)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPatternEveryMatch)->DenseRange(200, 203)->Unit(benchmark::kMillisecond);

// Prints the usual table and then, per case, both times side by side with their ratio.
class SideBySide : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            times_[std::stoi(name.substr(slash + 1))][name.substr(0, slash)] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-24s %12s %14s %8s\n", "case", "memmem ms", "FindPattern ms", "ratio");
        for (const auto& [value, byName] : times_) {
            const bool every = value >= 200;
            const auto memmemTime = byName.find(every ? "BM_MemmemEveryMatch" : "BM_Memmem");
            const auto ourTime = byName.find(every ? "BM_FindPatternEveryMatch" : "BM_FindPattern");
            if (memmemTime == byName.end() || ourTime == byName.end()) continue;
            const std::string label = every ? std::string("every match of ") + EveryMatchPattern(value)
                                      : value == 100 ? "one value, 62+1 last"
                                      : value == 101 ? "one value, 1+62 first"
                                                     : "absent, m=" + std::to_string(value);
            std::printf("%-24s %12.2f %14.2f %8.2f\n", label.c_str(), memmemTime->second, ourTime->second,
                        ourTime->second / memmemTime->second);
        }
    }

  private:
    std::map<int, std::map<std::string, double>> times_;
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
