// Rows per second of the Program view's decoder and row painter, beside a general disassembler
// run over the same words in the same process as the baseline, and the row texts beside the same
// texts formatted by reading their formats.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "platform/grid/char_grid.h"
#include "platform/platform.h"
#include "views/decoder.h"
#include "views/views.h"

namespace {

constexpr size_t kWords = 1u << 18;

// Uniformly random words: most are unknown or hit one group.
std::vector<uint32_t> RandomWords() {
    std::mt19937 random(64);
    std::vector<uint32_t> words(kWords);
    for (uint32_t& w : words)
        w = random();
    return words;
}

// Words that each match a pattern row, with random free fields: every text is formatted.
std::vector<uint32_t> InstructionWords() {
    std::mt19937 random(4300);
    std::vector<uint32_t> words(kWords);
    for (uint32_t& w : words) {
        const PatternRow& row = kPatternRows[random() % kPatternRowCount];
        w = row.value | (random() & ~GroupMask(row.group));
        if (row.condition != kAlways) w = (w & ~0x0C000000u) | (1u << 26);
    }
    return words;
}

// The file bytes of the words in the copier's order: each half-word's bytes exchanged.
std::vector<uint8_t> FileBytes(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> file;
    file.reserve(words.size() * 4);
    for (uint32_t w : words) {
        file.push_back(uint8_t(w >> 16));
        file.push_back(uint8_t(w >> 24));
        file.push_back(uint8_t(w));
        file.push_back(uint8_t(w >> 8));
    }
    return file;
}

void DecodeRows(benchmark::State& state, const std::vector<uint32_t>& words) {
    char row[kRowWidth + 1];
    size_t i = 0;
    for (auto _ : state) {
        DecodeRow(uint32_t(i * 4), words[i], row);
        benchmark::DoNotOptimize(row);
        i = (i + 1) % words.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void PaintRows(benchmark::State& state, const std::vector<uint32_t>& words) {
    const std::vector<uint8_t> file = FileBytes(words);
    ResetAppState();
    AppState.imageBase = file.data();
    AppState.imageSize = uint32_t(file.size());
    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    static CharGrid grid;
    DeviceContext dc = MakeGridDC(&grid);
    uint32_t a = 0;
    int32_t line = 2;
    for (auto _ : state) {
        PaintProgramRow(&dc, AppImage(), AppPage(), line, a);
        a = (a + 4) % uint32_t(file.size());
        line = line == 25 ? 2 : line + 1;
    }
    benchmark::DoNotOptimize(grid.cells[2][30].ch);
    state.SetItemsProcessed(state.iterations());
    ResetAppState();
}

// The texts of each row as the painter formats them, drawn nowhere.
void RowTexts(benchmark::State& state, const std::vector<uint32_t>& words) {
    char buffer[kTextCapacity];
    size_t i = 0;
    int sink = 0;
    for (auto _ : state) {
        ForEachRowText(uint32_t(i * 4), words[i], buffer,
                       [&sink](const char* text, int count) { sink += text[count - 1]; });
        benchmark::DoNotOptimize(sink);
        i = (i + 1) % words.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The same texts through the general formatter, reading each format as it goes: the baseline of the
// texts' plans.
void RowTextsThroughTheFormatter(benchmark::State& state, const std::vector<uint32_t>& words) {
    char buffer[kTextCapacity];
    size_t i = 0;
    int sink = 0;
    for (auto _ : state) {
        const uint32_t a = uint32_t(i * 4);
        const uint32_t f = words[i];
        const PatternRow* matches[kPatternGroupCount];
        const int count = MatchPatternRows(f, matches);
        const int prefix = wsprintfA(buffer, sizeof buffer, "%.8lX  %.8X  ", a, f);
        sink += buffer[prefix - 1];
        for (int m = 0; m < count; ++m) {
            const auto& o = matches[m]->operands;
            const int length = wsprintfA(buffer + prefix, sizeof buffer - size_t(prefix), matches[m]->text,
                                         OperandValue(o[0], a, f), OperandValue(o[1], a, f),
                                         OperandValue(o[2], a, f), OperandValue(o[3], a, f));
            sink += buffer[prefix + length - 1];
        }
        benchmark::DoNotOptimize(sink);
        i = (i + 1) % words.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// A row painted and its line read back as characters, as the whole-image dump does for every row.
void PrintedRows(benchmark::State& state, const std::vector<uint32_t>& words) {
    const std::vector<uint8_t> file = FileBytes(words);
    ResetAppState();
    AppState.imageBase = file.data();
    AppState.imageSize = uint32_t(file.size());
    AppState.charWidth = kGridCharWidth;
    AppState.lineHeight = kGridLineHeight;
    static CharGrid grid;
    DeviceContext dc = MakeGridDC(&grid);
    char line[kGridColumns];
    uint32_t a = 0;
    int length = 0;
    for (auto _ : state) {
        PaintProgramRow(&dc, AppImage(), AppPage(), 2, a);
        length += CopyGridCharacters(grid.cells[2] + 1, kRowWidth, line);
        benchmark::DoNotOptimize(line);
        a = (a + 4) % uint32_t(file.size());
    }
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations());
    ResetAppState();
}

// The general MIPS disassembler of the toolchain over the same random words, output discarded:
// the figure the row painter's rows per second are compared with.
void BM_ObjdumpBaseline_RandomWords(benchmark::State& state) {
    const std::vector<uint8_t> file = FileBytes(RandomWords());
    std::vector<uint8_t> bigEndian(file.size());
    for (size_t i = 0; i + 1 < file.size(); i += 2) {
        bigEndian[i] = file[i + 1];
        bigEndian[i + 1] = file[i];
    }
    char path[] = "/tmp/q64_decoder_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, bigEndian.data(), bigEndian.size()) != ssize_t(bigEndian.size())) {
        state.SkipWithError("cannot write the words to a temporary file");
        return;
    }
    close(fd);
    const std::string command =
        std::string("mips-linux-gnu-objdump -D -b binary -m mips:4300 -EB ") + path + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("mips-linux-gnu-objdump is not available");
            break;
        }
    }
    unlink(path);
    state.SetItemsProcessed(state.iterations() * int64_t(kWords));
}

BENCHMARK_CAPTURE(RowTexts, RandomWords, RandomWords());
BENCHMARK_CAPTURE(RowTextsThroughTheFormatter, RandomWords, RandomWords());
BENCHMARK_CAPTURE(RowTexts, InstructionWords, InstructionWords());
BENCHMARK_CAPTURE(RowTextsThroughTheFormatter, InstructionWords, InstructionWords());
BENCHMARK_CAPTURE(DecodeRows, RandomWords, RandomWords());
BENCHMARK_CAPTURE(DecodeRows, InstructionWords, InstructionWords());
BENCHMARK_CAPTURE(PaintRows, RandomWords, RandomWords());
BENCHMARK_CAPTURE(PaintRows, InstructionWords, InstructionWords());
BENCHMARK_CAPTURE(PrintedRows, RandomWords, RandomWords());
BENCHMARK(BM_ObjdumpBaseline_RandomWords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
