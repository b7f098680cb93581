// decode_sweep: decodes every 32-bit word at two offsets and checks what the Program view's row
// model promises for each. Run by hand: decode_sweep [threads [words [step]]] checks words words,
// step apart from 0 (wrapping at 2^32); all 2^32 one apart by default. Fewer words, or a step
// such as 257 that spreads a sample over every opcode, are for a quick look.
//
// Per word: the unknown text is drawn first and is 74 characters; at most two groups draw after
// it; every text begins with the row's offset and word, is no longer than the unknown text, ends
// where its count says and stays inside its buffer; the overlay of the drawn texts is the row
// DecodeRow gives; the rows found are those a plain scan of the whole table finds; and each row's
// text is its format filled by the C library with the fields taken from the word.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "views/decoder.h"
#include "views/pattern_scan.h"

namespace {

constexpr uint32_t kOffsets[] = {0x00000000, 0x0FFFFFFC};
constexpr int kGuard = 16;
constexpr char kGuardByte = '\x5A';

std::atomic<uint64_t> failures{0};
std::atomic<uint64_t> rowsByGroups[4];
std::mutex reportLock;

void Fail(uint32_t a, uint32_t f, const char* what) {
    if (failures.fetch_add(1) >= 20) return;
    std::lock_guard<std::mutex> lock(reportLock);
    std::printf("FAIL a=%08X f=%08X: %s\n", a, f, what);
}

// The offset and the word as every text of the row must begin, written without the formatter
// under test.
void ExpectedPrefix(uint32_t a, uint32_t f, char* prefix) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 8; ++i) {
        prefix[i] = kDigits[(a >> (28 - 4 * i)) & 15];
        prefix[10 + i] = kDigits[(f >> (28 - 4 * i)) & 15];
    }
    prefix[8] = prefix[9] = prefix[18] = prefix[19] = ' ';
}

// A row's whole text as the C library formats it from the table's fields, without the decoder's
// compiled plans: the texts the plans fill must be these.
std::string PlainText(const PatternRow& row, uint32_t a, uint32_t f) {
    char text[kTextCapacity];
    PlainRowText(row, a, f, text, sizeof text);
    return text;
}

void CheckWord(uint32_t f) {
    const PatternRow* matches[kPatternGroupCount];
    const PatternRow* scanned[kPatternGroupCount];
    const int matchCount = MatchPatternRows(f, matches);
    const int scanCount = ScanPatternRows(f, scanned);
    if (matchCount != scanCount || std::memcmp(matches, scanned, sizeof matches[0] * size_t(matchCount)) != 0)
        Fail(0, f, "the rows found differ from a scan of the table");
    if (matchCount > 2) Fail(0, f, "more than two groups match");
    rowsByGroups[matchCount < 3 ? matchCount : 3].fetch_add(1, std::memory_order_relaxed);

    for (uint32_t a : kOffsets) {
        char buffer[kTextCapacity + kGuard];
        std::memset(buffer, kGuardByte, sizeof buffer);
        char overlay[kRowWidth + 1];
        std::memset(overlay, '\0', sizeof overlay);
        char prefix[kPrefixWidth];
        ExpectedPrefix(a, f, prefix);
        int texts = 0;
        const int reported = ForEachRowText(a, f, buffer, [&](const char* text, int count) {
            if (text != buffer) Fail(a, f, "a text is not in the buffer it was given");
            if (count > kRowWidth) Fail(a, f, "a text is longer than the unknown text");
            if (count < kPrefixWidth || std::memcmp(text, prefix, kPrefixWidth) != 0)
                Fail(a, f, "a text does not begin with the offset and the word");
            if (count < kTextCapacity && text[count] != '\0')
                Fail(a, f, "a text does not end where its count says");
            if (std::memchr(text, '\0', size_t(count < kTextCapacity ? count : kTextCapacity)) != nullptr)
                Fail(a, f, "a text holds a zero within its count");
            if (texts > 0 && texts <= matchCount &&
                std::string(text, size_t(count)) != PlainText(*matches[texts - 1], a, f))
                Fail(a, f, "a row's text differs from its format filled by the C library");
            if (texts == 0) {
                if (count != kRowWidth || std::memcmp(text + kPrefixWidth, "????", 4) != 0)
                    Fail(a, f, "the first text drawn is not the unknown text");
                for (int i = kPrefixWidth + 4; i < count; ++i)
                    if (text[i] != ' ') Fail(a, f, "the unknown text is not \"????\" and blanks");
            }
            std::memcpy(overlay, text, size_t(count < kRowWidth ? count : kRowWidth));
            ++texts;
        });
        if (reported != texts || texts != 1 + matchCount)
            Fail(a, f, "not one text per matching group after the first");
        for (int i = kTextCapacity; i < kTextCapacity + kGuard; ++i)
            if (buffer[i] != kGuardByte) Fail(a, f, "the text buffer was overrun");

        char row[kRowWidth + 1 + kGuard];
        std::memset(row, kGuardByte, sizeof row);
        if (DecodeRow(a, f, row) != kRowWidth) Fail(a, f, "DecodeRow gives a width other than 74");
        if (std::memcmp(row, overlay, kRowWidth) != 0 || row[kRowWidth] != '\0')
            Fail(a, f, "DecodeRow differs from the overlay of the drawn texts");
        for (int i = kRowWidth + 1; i < kRowWidth + 1 + kGuard; ++i)
            if (row[i] != kGuardByte) Fail(a, f, "DecodeRow wrote past the row");
    }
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
            for (uint64_t chunk; (chunk = nextChunk.fetch_add(kChunk)) < words;)
                for (uint64_t i = chunk; i < chunk + kChunk && i < words; ++i)
                    CheckWord(uint32_t(i * step));
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %llu words %llu apart at offsets %08X and %08X, %u threads, %.1f s\n",
                failures == 0 ? "PASS" : "FAIL", (unsigned long long)words, (unsigned long long)step,
                kOffsets[0], kOffsets[1], threads, seconds);
    std::printf("words matching 0 groups: %llu, 1 group: %llu, 2 groups: %llu, more: %llu; failures: %llu\n",
                (unsigned long long)rowsByGroups[0], (unsigned long long)rowsByGroups[1],
                (unsigned long long)rowsByGroups[2], (unsigned long long)rowsByGroups[3],
                (unsigned long long)failures.load());
    return failures == 0 ? 0 : 1;
}
