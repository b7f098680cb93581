// whole_sweep: decodes every 32-bit word with both of the Program view's decoders and checks that
// the whole VR4300's differs from the pattern table's only where it knows more. Run by hand or by
// CI: whole_sweep [threads [words [step]]] checks words words, step apart from 0 (wrapping at 2^32);
// all 2^32 one apart by default. ctest runs a spread sample of them.
//
// Per word, at an offset whose next instruction starts a new 256 MiB region, so that jump targets
// take their region from the address and branch targets cross it: when the whole table has no row
// for the word, the two rows are the same
// to the byte; when the pattern table draws nothing on it or draws its COP0, COP1 or COP2 text, the
// whole decoder may show anything it has a row for; otherwise its row, spelt as the pattern table
// spells registers (F, FCR and COP0 registers and CACHE's operation as R and the number), is the
// pattern table's row.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/table_spelling.h"
#include "views/decoder.h"
#include "views/whole_decoder.h"

namespace {

constexpr uint32_t kOffset = 0x0FFFFFFC;
constexpr ProgramReading kWhole{ProgramDecoder::WholeVr4300, RegisterNames::Numbers, false};

std::atomic<uint64_t> failures{0};
// The words whose rows are the same, the same but for how registers are spelt, and those the
// pattern table shows as COPz or "????" while the whole decoder has a row for them.
std::atomic<uint64_t> sameRows{0};
std::atomic<uint64_t> spellingOnly{0};
std::atomic<uint64_t> knownMore{0};
std::mutex reportLock;

void Fail(uint32_t a, uint32_t f, const char* what, const char* table, const char* whole) {
    if (failures.fetch_add(1) >= 20) return;
    std::lock_guard<std::mutex> lock(reportLock);
    std::printf("FAIL a=%08X f=%08X: %s\n  table: %s\n  whole: %s\n", a, f, what, table, whole);
}

// The row's text from the mnemonic on, without the blanks after it.
void Instruction(const char* row, char* out) {
    int end = kRowWidth;
    while (end > kPrefixWidth && row[end - 1] == ' ')
        --end;
    std::memcpy(out, row + kPrefixWidth, size_t(end - kPrefixWidth));
    out[end - kPrefixWidth] = '\0';
}

// Whether the pattern table shows f as a coprocessor operation (COPz, and the TLB words drawn over
// it) or as "????".
bool TableKnowsLess(uint32_t f) {
    const PatternRow* matches[kPatternGroupCount];
    const int count = MatchPatternRows(f, matches);
    bool coprocessorOperation = false;
    for (int i = 0; i < count; ++i)
        coprocessorOperation = coprocessorOperation || matches[i]->group == kCopOperation;
    return count == 0 || coprocessorOperation;
}

// Counted per thread and added up at the end, so that the threads share no line of memory.
struct Counts {
    uint64_t same = 0, spelling = 0, more = 0;
};

void CheckWord(uint32_t f, Counts* counts) {
    const uint32_t a = kOffset;
    char table[kRowWidth + 1];
    char whole[kRowWidth + 1];
    DecodeRow(a, f, table);
    DecodeRowAs(kWhole, a, f, whole);
    if (std::memcmp(table, whole, kRowWidth) == 0) {
        ++counts->same;
        return;
    }
    if (MatchWholeRow(f) == nullptr) {
        Fail(a, f, "the whole decoder has no row but differs from the table", table, whole);
        return;
    }
    if (std::memcmp(table, whole, kPrefixWidth) != 0)
        Fail(a, f, "the offset or the word differs", table, whole);
    if (TableKnowsLess(f)) {
        ++counts->more;
        return;
    }
    char tableText[kRowWidth + 1];
    char wholeText[kRowWidth + 1];
    char spelt[kRowWidth + 16];
    Instruction(table, tableText);
    Instruction(whole, wholeText);
    TableSpelling(wholeText, spelt, sizeof spelt);
    if (std::strcmp(spelt, tableText) != 0)
        Fail(a, f, "the rows differ in more than how registers are spelt", table, whole);
    else
        ++counts->spelling;
}

} // namespace

int main(int argc, char** argv) {
    unsigned threads =
        argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : std::thread::hardware_concurrency();
    if (threads == 0) threads = 1;
    const auto start = std::chrono::steady_clock::now();
    const uint64_t words = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : uint64_t(1) << 32;
    const uint64_t step = argc > 3 ? std::strtoull(argv[3], nullptr, 0) : 1;
    constexpr uint64_t kChunk = uint64_t(1) << 20;
    std::atomic<uint64_t> nextChunk{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            Counts counts;
            for (uint64_t chunk; (chunk = nextChunk.fetch_add(kChunk)) < words;)
                for (uint64_t i = chunk; i < chunk + kChunk && i < words; ++i)
                    CheckWord(uint32_t(i * step), &counts);
            sameRows += counts.same;
            spellingOnly += counts.spelling;
            knownMore += counts.more;
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %llu words %llu apart at offset %08X, %u threads, %.1f s\n",
                failures == 0 ? "PASS" : "FAIL", (unsigned long long)words, (unsigned long long)step, kOffset,
                threads, seconds);
    std::printf(
        "rows the same: %llu; the same but for register spelling: %llu; where the table shows COPz or "
        "????: %llu; failures: %llu\n",
        (unsigned long long)sameRows.load(), (unsigned long long)spellingOnly.load(),
        (unsigned long long)knownMore.load(), (unsigned long long)failures.load());
    return failures == 0 ? 0 : 1;
}
