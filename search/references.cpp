// The reference scan: each row's meaning read from the pattern table's columns, and LUI's windows.
#include "search/references.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/byte_order.h"
#include "views/decoder.h"
#include "views/pattern_table.h"

namespace {

// The scan's state between rows: the windows open, and the upper halves worth a window.
struct Scan {
    uint32_t target;
    uint32_t halfA; // the upper halves that can complete to target: its own, and the next one
    uint32_t halfB; // for a negative low half
    PairWindows windows;
};

// Gives true with *found when the row at a refers to the target.
bool StepRow(Scan* scan, uint32_t a, uint32_t address, uint32_t f, Reference* found) {
    const WordMeaning m = MeaningOfWord(address, f);
    bool refers = false;
    if (m.hasTarget && m.target == scan->target) {
        *found = Reference{a, m.target, 0, m.targetKind};
        refers = true;
    }
    uint32_t value = 0;
    uint32_t hi = 0;
    if (PairedAddress(scan->windows, m, &value, &hi) && value == scan->target) {
        *found = Reference{a, value, hi, ReferenceKind::Pair};
        refers = true;
    }
    PassRow(&scan->windows, a, m, m.half == scan->halfA || m.half == scan->halfB);
    return refers;
}

// What a word must hold to be worth a decode, outside every window: LUI's row with an upper half that
// can complete to the target, or the fields a branch or a jump takes its target from equal to the
// target's. Each is only necessary (a branch target's low 18 bits are its immediate times 4, a jump
// target's low 28 bits its field times 4): the decoder's own values decide.
struct Candidates {
    uint32_t highMask; // LUI's mask and the immediate
    uint32_t highA;    // LUI's value with either upper half
    uint32_t highB;
    uint32_t jumpField; // the 26-bit field a jump to the target holds
    uint32_t branchAt0; // the immediate a branch at offset 0 to the target holds
};

Candidates CandidatesFor(uint32_t target, uint32_t loadAddress, uint32_t halfA, uint32_t halfB) {
    return {kHighHalfMask | 0xFFFFu, kHighHalfValue | halfA, kHighHalfValue | halfB,
            (target & 0x0FFFFFFFu) >> 2, ((target - loadAddress - 4) >> 2) & 0xFFFFu};
}

bool IsCandidate(const Candidates& c, uint32_t a, uint32_t f) {
    const uint32_t high = f & c.highMask;
    return high == c.highA || high == c.highB || (f & 0x03FFFFFFu) == c.jumpField ||
           (f & 0xFFFFu) == ((c.branchAt0 - (a >> 2)) & 0xFFFFu);
}

#if defined(__SSE2__)
// The stored form of a console word x under kRule: the number the four stored bytes of a row
// holding x make, the first the least significant. Each is a rearrangement of bits, so a word's
// fields masked and compared with the console's values test the same as the stored number masked
// and compared with their stored forms, and the stored words need no rearranging.
template <uint32_t kRule> constexpr uint32_t StoredForm(uint32_t x) {
    if constexpr (kRule == 0)
        return __builtin_bswap32(x);
    else if constexpr (kRule == 1)
        return std::rotl(x, 16);
    else
        return x;
}

// The immediates a branch in each of the four rows from a would hold (one less a row), in stored
// form, for rows whose first branch immediate is e.
template <uint32_t kRule> __m128i StoredBranchImmediates(uint32_t e) {
    return _mm_set_epi32(int(StoredForm<kRule>((e - 3) & 0xFFFFu)), int(StoredForm<kRule>((e - 2) & 0xFFFFu)),
                         int(StoredForm<kRule>((e - 1) & 0xFFFFu)), int(StoredForm<kRule>(e & 0xFFFFu)));
}

// How many blocks of four rows from the one whose first immediate is e may take their immediates
// by one subtraction from the block before: in the cartridge's order an immediate's low byte is
// stored above its high byte, so that a borrow between them cannot be subtracted; the other orders
// keep the 16 bits in order, in a 16-bit lane that wraps as the immediate does.
template <uint32_t kRule> uint64_t BlocksWithoutBorrow(uint32_t e) {
    if constexpr (kRule != 0) {
        return UINT64_MAX;
    } else {
        uint32_t lowest = 255;
        for (uint32_t i = 0; i < 4; ++i)
            lowest = ((e - i) & 0xFFu) < lowest ? ((e - i) & 0xFFu) : lowest;
        return 1 + lowest / 4;
    }
}
#endif

// The first row from a on that IsCandidate, or end.
template <uint32_t kRule>
uint64_t NextCandidate(const uint8_t* bytes, uint64_t a, uint64_t end, const Candidates& c) {
#if defined(__SSE2__)
    const __m128i highMask = _mm_set1_epi32(int(StoredForm<kRule>(c.highMask)));
    const __m128i highA = _mm_set1_epi32(int(StoredForm<kRule>(c.highA)));
    const __m128i highB = _mm_set1_epi32(int(StoredForm<kRule>(c.highB)));
    const __m128i jumpMask = _mm_set1_epi32(int(StoredForm<kRule>(0x03FFFFFFu)));
    const __m128i jumpField = _mm_set1_epi32(int(StoredForm<kRule>(c.jumpField)));
    const __m128i lowMask = _mm_set1_epi32(int(StoredForm<kRule>(0xFFFFu)));
    // Four rows later each immediate is four less: 4 in the 16-bit lane the immediate is stored in.
    const __m128i four = _mm_set1_epi32(int(StoredForm<kRule>(4)));
    while (end - a >= 16) {
        const uint32_t e = c.branchAt0 - uint32_t(a >> 2);
        __m128i branch = StoredBranchImmediates<kRule>(e);
        const uint64_t most = BlocksWithoutBorrow<kRule>(e);
        const uint64_t blocks = most < (end - a) / 16 ? most : (end - a) / 16;
        for (const uint64_t stop = a + 16 * blocks; a < stop; a += 16) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + a));
            const __m128i high = _mm_and_si128(w, highMask);
            __m128i hit = _mm_or_si128(_mm_cmpeq_epi32(high, highA), _mm_cmpeq_epi32(high, highB));
            hit = _mm_or_si128(hit, _mm_cmpeq_epi32(_mm_and_si128(w, jumpMask), jumpField));
            hit = _mm_or_si128(hit, _mm_cmpeq_epi32(_mm_and_si128(w, lowMask), branch));
            const int bits = _mm_movemask_epi8(hit);
            if (bits != 0) return a + uint64_t(__builtin_ctz(unsigned(bits)) & ~3);
            branch = _mm_sub_epi16(branch, four);
        }
    }
#endif
    for (; a < end; a += 4)
        if (IsCandidate(c, uint32_t(a), InstructionWordIn<kRule>(bytes, uint32_t(a)))) return a;
    return end;
}

template <uint32_t kRule>
size_t ScanRows(const Image& image, uint32_t loadAddress, uint32_t target, uint32_t start, Reference* out,
                size_t capacity, uint32_t* next) {
    Scan scan;
    scan.target = target;
    scan.halfA = target >> 16;
    scan.halfB = ((target >> 16) + 1) & 0xFFFF;
    const uint8_t* bytes = image.bytes;
    const uint64_t end = LogicalSize(image) & ~uint64_t(3);
    // A window open at start was opened at most kPairWindowRows rows before it.
    uint64_t a = start >= 4 * kPairWindowRows ? start - 4 * kPairWindowRows : 0;
    size_t count = 0;
    *next = uint32_t(end);
    const Candidates candidates = CandidatesFor(target, loadAddress, scan.halfA, scan.halfB);
    for (; a < end; a += 4) {
        // Most rows are neither in a window nor a LUI that may open one, nor aimed at the target:
        // those are passed over without a decode.
        if (scan.windows.open == 0) {
            a = NextCandidate<kRule>(bytes, a, end, candidates);
            if (a >= end) break;
        }
        const uint32_t f = InstructionWordIn<kRule>(bytes, uint32_t(a));
        const uint32_t address = uint32_t(a) + loadAddress;
        Reference found;
        if (StepRow(&scan, uint32_t(a), address, f, &found) && a >= start) {
            out[count++] = found;
            if (count == capacity) {
                *next = uint32_t(a + 4);
                break;
            }
        }
    }
    return count;
}

} // namespace

const char* ReferenceKindName(ReferenceKind kind) {
    switch (kind) {
    case ReferenceKind::Jump: return "jump";
    case ReferenceKind::Call: return "call";
    case ReferenceKind::Branch: return "branch";
    case ReferenceKind::Pair: return "pair";
    }
    return "";
}

size_t FindReferences(const Image& image, uint32_t loadAddress, uint32_t target, uint32_t start,
                      Reference* out, size_t capacity, uint32_t* next) {
    *next = start;
    if (image.bytes == nullptr || capacity == 0) return 0;
    switch (ReadRule(image)) {
    case 0: return ScanRows<0>(image, loadAddress, target, start, out, capacity, next);
    case 1: return ScanRows<1>(image, loadAddress, target, start, out, capacity, next);
    default: return ScanRows<3>(image, loadAddress, target, start, out, capacity, next);
    }
}
