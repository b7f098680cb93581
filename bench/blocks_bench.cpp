// The compressed blocks: the scan of a 64 MiB image against the count of one magic's matches (what
// --find-all=Yaz0 --ascii --count does), and the unpacking of each format against plain C decoders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/plain_decoders.h"
#include "image/blocks.h"
#include "image/image_guard.h"
#include "search/search.h"
#include "tests/block_packer.h"

namespace {

// Times search, scan and unpacking on data built from fixed seeds, so that runs can be compared.
// ImageBytes and Block build their data on first use and keep it in static storage, outside the
// timed loops; ImageOf lends those bytes to the code under test without a copy. SideBySide takes
// each result's function and argument back out of the benchmark's name and pairs them in its
// closing tables, so the names and arguments registered here must match the keys it looks up.
constexpr uint32_t kImageSize = 64u << 20;

// Codes as real data packs: about half literals, back-references of the common short lengths, now
// and then a long run, distances anywhere in the window.
std::vector<BlockCode> TypicalCodes(BlockKind kind, uint32_t unpacked, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<BlockCode> codes;
    uint32_t n = 0;
    // A MIO0 length is 4 bits plus 3, so at most 18; the other two kinds can spend a further byte,
    // 255 + 18 = 273.
    const uint32_t longest = kind == BlockKind::Mio0 ? 18 : 273;
    while (n < unpacked) {
        const uint32_t r = random() % 16;
        // The first 16 codes are literals whatever r is, so that a back-reference has output to
        // copy from.
        if (n < 16 || r < 8) {
            codes.push_back(Literal(uint8_t(random())));
            ++n;
            continue;
        }
        const uint32_t window = n < 4096 ? n : 4096;
        // From 1 to the bytes already produced, at most 4096, so a reference never reaches before
        // the start of the output.
        const uint32_t distance = 1 + random() % window;
        uint32_t length = 3 + random() % 10;
        // One draw in 16 may take any length the kind allows: random() % 16 gives 3 to 18 for
        // MIO0, random() % 271 gives 3 to 273 for the others.
        if (r == 15) length = 3 + random() % (longest - 2);
        // The last reference is cut to what remains, but not below 3, the shortest a code can
        // hold: with 1 byte left it is still 3, and the codes end 2 bytes past unpacked.
        if (length > unpacked - n) length = unpacked - n < 3 ? 3 : unpacked - n;
        codes.push_back(Back(distance, length));
        n += length;
    }
    return codes;
}

// Pseudo-random bytes, without '0' so that no magic is there by chance, and, for withBlocks, 256
// blocks of the three kinds that unpack to 256 KiB each, some 40 MiB of the image compressed.
const std::vector<uint8_t>& ImageBytes(bool withBlocks) {
    static std::vector<uint8_t> images[2];
    std::vector<uint8_t>& image = images[withBlocks];
    if (!image.empty()) return image;
    image.resize(kImageSize);
    std::mt19937_64 random(64);
    for (size_t i = 0; i < image.size(); i += 8) {
        const uint64_t word = random();
        std::memcpy(&image[i], &word, 8);
    }
    // This has to come before the blocks are placed: afterwards it would change the '0' that ends
    // their magics and any equal byte in their packed data.
    for (uint8_t& b : image)
        b = b == '0' ? 'o' : b;
    if (withBlocks) {
        const BlockKind kinds[] = {BlockKind::Mio0, BlockKind::Yay0, BlockKind::Yaz0};
        uint32_t at = 0x1001;
        // Stopping 1 MiB before the end leaves room for a whole block: even 256 KiB of literals
        // alone, with a flag bit for each, packs to about 288 KiB.
        for (uint32_t i = 0; i < 256 && at < kImageSize - (1u << 20); ++i) {
            const std::vector<uint8_t> block =
                PackBlock(kinds[i % 3], TypicalCodes(kinds[i % 3], 256u << 10, i)).bytes;
            std::memcpy(&image[at], block.data(), block.size());
            at += uint32_t(block.size()) + 0x1000 + 3;
        }
    }
    return image;
}

// The Image only points into bytes, so the vector must outlive it and keep its storage; the static
// vectors of ImageBytes and Block do.
Image ImageOf(const std::vector<uint8_t>& bytes) {
    Image image;
    image.bytes = bytes.data();
    image.size = uint32_t(bytes.size());
    image.order = ByteOrder::Z64;
    return image;
}

// --find-all=Yaz0 --ascii --count: the matches counted in batches, as the dump takes them.
void BM_CountOneMagic(benchmark::State& state) {
    const Image image = ImageOf(ImageBytes(state.range(0) != 0));
    static uint32_t batch[4096];
    const uint8_t magic[4] = {'Y', 'a', 'z', '0'};
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        uint32_t at = 0;
        Image guarded = image;
        RunImageOperation(&guarded, [&] {
            for (;;) {
                const size_t n = FindPatterns(guarded, at, magic, 4, batch, 4096);
                count += n;
                // A batch that is not full ends the search. After a full one it resumes one byte
                // past the last match's start, not past its end, so overlapping matches would
                // count too; exactly 4096 matches cost one more call that finds none.
                if (n < 4096) break;
                at = batch[n - 1] + 1;
            }
        });
        benchmark::DoNotOptimize(count);
    }
    state.counters["matches"] = double(count);
}

// --scan: every valid block of the three kinds, each checked to its end.
void BM_ScanBlocks(benchmark::State& state) {
    const Image image = ImageOf(ImageBytes(state.range(0) != 0));
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        Image guarded = image;
        BlockScanCallbacks callbacks;
        callbacks.context = &count;
        // The lambda captures nothing and reaches count through context; n blocks are reported at
        // a time, so n is added rather than 1.
        callbacks.found = [](void* context, const BlockCheck*, size_t n) {
            *static_cast<size_t*>(context) += n;
        };
        const BlockScan end = ScanAllBlocks(&guarded, callbacks);
        benchmark::DoNotOptimize(end);
    }
    state.counters["blocks"] = double(count);
}

// One block of each kind that unpacks to 4 MiB.
const std::vector<uint8_t>& Block(BlockKind kind) {
    // References to a std::map's elements stay valid when other kinds are added. With one seed for
    // all, Yay0 and Yaz0 get the same codes, while MIO0's differ once a long run is drawn.
    static std::map<BlockKind, std::vector<uint8_t>> blocks;
    std::vector<uint8_t>& block = blocks[kind];
    if (block.empty()) block = PackBlock(kind, TypicalCodes(kind, 4u << 20, 7)).bytes;
    return block;
}

void BM_PlainDecoder(benchmark::State& state) {
    const BlockKind kind = BlockKind(state.range(0));
    const std::vector<uint8_t>& block = Block(kind);
    uint32_t size = 0;
    for (auto _ : state) {
        // The decoder allocates its output and the caller frees it within the loop, as
        // BM_UnpackBlock makes a new vector each pass, so both times include the memory's cost.
        uint8_t* out = kind == BlockKind::Yaz0
                           ? PlainDecodeYaz0(block.data(), &size)
                           : PlainDecodeLayout(block.data(), kind == BlockKind::Yay0, &size);
        benchmark::DoNotOptimize(out[size - 1]);
        free(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_UnpackBlock(benchmark::State& state) {
    const BlockKind kind = BlockKind(state.range(0));
    const std::vector<uint8_t>& block = Block(kind);
    const Image image = ImageOf(block);
    size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out;
        const BlockCheck check = UnpackBlock(image, 0, &out);
        if (!IsValidBlock(check)) state.SkipWithError("not a valid block");
        size = out.size();
        benchmark::DoNotOptimize(out.back());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// Both image benchmarks take 0 for the image without blocks and 1 for the one with them. The
// closing tables print the times as milliseconds, so the unit has to stay the same here.
BENCHMARK(BM_CountOneMagic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The arguments 0 to 2 are cast to BlockKind, and Finalize names its rows by the same cast.
BENCHMARK(BM_PlainDecoder)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackBlock)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The usual table, then each pair side by side with its ratio.
class SideBySide : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as the mean are passed over, so with repetitions the last single run
            // is the one kept.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            // "BM_ScanBlocks/1" has its slash at 13 and is stored under
            // times_["BM_ScanBlocks"][1]. std::stoi stops at the first character that is not a
            // digit, so a suffix after the argument does no harm.
            times_[name.substr(0, slash)][std::stoi(name.substr(slash + 1))] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        static const char* const kImages[] = {"64 MiB, no block", "64 MiB, 256 blocks"};
        std::printf("\n%-22s %14s %12s %8s\n", "scan", "count Yaz0 ms", "--scan ms", "ratio");
        for (int id = 0; id < 2; ++id) {
            // operator[] gives 0 for a benchmark that did not run, so after a filtered run the row
            // still prints, with a ratio that means nothing. Otherwise 12 ms against 10 ms prints
            // as 1.20x: above 1, the scan is the slower.
            const double count = times_["BM_CountOneMagic"][id];
            const double scan = times_["BM_ScanBlocks"][id];
            std::printf("%-22s %14.2f %12.2f %7.2fx\n", kImages[id], count, scan, scan / count);
        }
        std::printf("\n%-22s %14s %12s %8s\n", "unpack 4 MiB", "plain C ms", "unpack ms", "ratio");
        for (int id = 0; id < 3; ++id) {
            const double plain = times_["BM_PlainDecoder"][id];
            const double unpack = times_["BM_UnpackBlock"][id];
            std::printf("%-22s %14.2f %12.2f %7.2fx\n", BlockKindName(BlockKind(id)), plain, unpack,
                        unpack / plain);
        }
    }

  private:
    std::map<std::string, std::map<int, double>> times_;
};

} // namespace

int main(int argc, char** argv) {
    // --write-image=PATH: the 64 MiB image with blocks, as a z64 file for bench/blocks_compare.sh.
    if (argc == 2 && std::strncmp(argv[1], "--write-image=", 14) == 0) {
        const std::vector<uint8_t>& image = ImageBytes(true);
        FILE* file = std::fopen(argv[1] + 14, "wb");
        const bool written =
            file != nullptr && std::fwrite(image.data(), 1, image.size(), file) == image.size();
        // Buffered bytes may reach the disk only at the close, so a failed close counts as a
        // failed write even when fwrite took them all.
        if (file != nullptr && std::fclose(file) != 0) return 1;
        return written ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    SideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
