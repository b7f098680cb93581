// The forward search: the HEXA parse, the pattern scan over the image in the console's byte order,
// matches from an offset on.
#include "search/search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/byte_order.h"

namespace {

// The hexadecimal value of a search-text character, or -1. The fold with 0x20 that joins "A".."F"
// to "a".."f" also lets 0x10..0x19 count as the digits they fold onto.
int HexDigitValue(uint8_t code) {
    const uint8_t folded = code | 0x20;
    if (folded >= 0x30 && folded <= 0x39) return folded - 0x30;
    if (folded >= 0x61 && folded <= 0x66) return folded - 0x57;
    return -1;
}

// The file keeps every half-word with its bytes exchanged, so logical byte x sits at file offset
// x ^ 1. The scans below read the stored bytes in place; nothing is copied out of the image.
inline uint8_t At(const uint8_t* base, size_t x) {
    return base[x ^ 1];
}

// One search: the image, its logical bytes [0, size), and the pattern as it lies in the stored
// bytes for each parity of a match. At an even start a the pattern's pairs lie swapped from file
// offset a, and with an odd length its last byte stands alone at file offset a + m. At an odd
// start a the first byte stands alone at a - 1, the swapped pairs follow from a + 1, and with an
// even length the last byte stands alone at a + m.
struct Scan {
    const uint8_t* base;
    size_t size;
    const uint8_t* pattern;
    size_t m;
    uint8_t even[kPatternCapacity];
    size_t evenLength;
    uint8_t odd[kPatternCapacity];
    size_t oddLength;
#if defined(__SSE2__)
    // For a pattern of at most kInlineLength bytes, the stored bytes of a match as one block of 16
    // from a (an even start) or from a - 1 (an odd one), and which of the 16 belong to the pattern:
    // a candidate is then verified by one compare in place, not by a call of the library's memcmp.
    bool inlineCompare;
    __m128i evenWindow;
    uint32_t evenMask;
    __m128i oddWindow;
    uint32_t oddMask;
#endif
};

#if defined(__SSE2__)
constexpr size_t kInlineLength = 14;
#endif

void PrepareScan(const uint8_t* base, size_t size, const uint8_t* pattern, size_t m, Scan* scan) {
    scan->base = base;
    scan->size = size;
    scan->pattern = pattern;
    scan->m = m;
    scan->evenLength = m & ~size_t(1);
    for (size_t j = 0; j < scan->evenLength; ++j)
        scan->even[j] = pattern[j ^ 1];
    scan->oddLength = (m - 1) & ~size_t(1);
    for (size_t j = 0; j < scan->oddLength; ++j)
        scan->odd[j] = pattern[(j ^ 1) + 1];
#if defined(__SSE2__)
    scan->inlineCompare = m <= kInlineLength;
    if (!scan->inlineCompare) return;
    alignas(16) uint8_t even[16] = {};
    alignas(16) uint8_t odd[16] = {};
    scan->evenMask = 0;
    scan->oddMask = 0;
    for (size_t j = 0; j < m; ++j) {
        // Logical byte a + j lies at file offset (a + j) ^ 1: from an even a at j ^ 1, and from an
        // odd a, counted from a - 1, at j for an even j and at j + 2 for an odd one.
        even[j ^ 1] = pattern[j];
        scan->evenMask |= 1u << (j ^ 1);
        const size_t place = j + 2 * (j & 1);
        odd[place] = pattern[j];
        scan->oddMask |= 1u << place;
    }
    scan->evenWindow = _mm_load_si128(reinterpret_cast<const __m128i*>(even));
    scan->oddWindow = _mm_load_si128(reinterpret_cast<const __m128i*>(odd));
#endif
}

// Requires a + m <= size.
bool MatchesAt(const Scan& scan, size_t a) {
    const uint8_t* base = scan.base;
    const size_t m = scan.m;
    if ((a & 1) == 0) {
        if ((m & 1) != 0 && base[a + m] != scan.pattern[m - 1]) return false;
        return std::memcmp(base + a, scan.even, scan.evenLength) == 0;
    }
    if (base[a - 1] != scan.pattern[0]) return false;
    if ((m & 1) == 0 && base[a + m] != scan.pattern[m - 1]) return false;
    return std::memcmp(base + a + 1, scan.odd, scan.oddLength) == 0;
}

// Failed verifications may cost this many pattern bytes per image byte passed (plus a start-up
// allowance) before a scan hands over to one with a firmer bound; without the limit, patterns full
// of repeats over images full of repeats would make verifying quadratic.
constexpr size_t kVerifiedPerByte = 8;
constexpr size_t kVerifiedAllowance = 4096;

inline bool OverBudget(size_t verified, size_t passed) {
    return verified > kVerifiedPerByte * passed + kVerifiedAllowance;
}

// Knuth-Morris-Pratt over the logical bytes [a, size), logical byte x read at file offset x ^ rule:
// at most two comparisons per image byte whatever the input, the floor under the faster scans.
bool ScanKmp(const uint8_t* base, size_t size, uint32_t rule, const uint8_t* pattern, size_t m, size_t a,
             uint32_t* match) {
    uint8_t border[kPatternCapacity];
    border[0] = 0;
    for (size_t q = 1, k = 0; q < m; ++q) {
        while (k > 0 && pattern[q] != pattern[k])
            k = border[k - 1];
        if (pattern[q] == pattern[k]) ++k;
        border[q] = uint8_t(k);
    }
    size_t q = 0;
    for (size_t p = a; p < size; ++p) {
        const uint8_t c = base[p ^ rule];
        while (q > 0 && pattern[q] != c)
            q = border[q - 1];
        if (pattern[q] == c) ++q;
        if (q == m) {
            *match = uint32_t(p + 1 - m);
            return true;
        }
    }
    return false;
}

bool ScanLinear(const Scan& scan, size_t a, uint32_t* match) {
    return ScanKmp(scan.base, scan.size, 1, scan.pattern, scan.m, a, match);
}

// A single byte: memchr over the stored bytes finds the first pair holding it; the two logical
// bytes of that pair are then taken in their logical order.
bool FindByte(const uint8_t* base, size_t start, size_t size, uint8_t value, uint32_t* match) {
    size_t from = start & ~size_t(1);
    while (from < size) {
        const void* hit = std::memchr(base + from, value, size - from);
        if (hit == nullptr) return false;
        const size_t pair = size_t(static_cast<const uint8_t*>(hit) - base) & ~size_t(1);
        if (pair >= start && base[pair + 1] == value) {
            *match = uint32_t(pair);
            return true;
        }
        if (pair + 1 >= start && base[pair] == value) {
            *match = uint32_t(pair + 1);
            return true;
        }
        from = pair + 2;
    }
    return false;
}

#if defined(__SSE2__)

// The two bits of each stored pair exchanged: a mask over stored bytes becomes one over the logical
// bytes of the same positions.
inline uint64_t SwapPairBits(uint64_t mask) {
    return ((mask & 0x5555555555555555u) << 1) | ((mask >> 1) & 0x5555555555555555u);
}

// Bit k: the stored byte at s + k equals the byte in value.
inline uint64_t StoredMask(const uint8_t* base, size_t s, __m128i value) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + s));
    return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, value))));
}

// Bit k, for an even s: the logical byte at s + k + offset equals the byte in value. Reads the
// stored bytes up to s + (offset & ~1) + 48.
inline uint32_t AnchorMask(const uint8_t* base, size_t s, size_t offset, __m128i value) {
    const size_t at = s + (offset & ~size_t(1));
    uint64_t stored = StoredMask(base, at, value) | StoredMask(base, at + 16, value) << 16;
    if ((offset & 1) != 0) stored |= StoredMask(base, at + 32, value) << 32;
    return uint32_t(SwapPairBits(stored) >> (offset & 1));
}

// Requires inlineCompare, and 16 stored bytes from a (an even a) or from a - 1 (an odd one) inside
// the image.
inline bool MatchesInline(const Scan& scan, size_t a) {
    const bool odd = (a & 1) != 0;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scan.base + a - odd));
    const __m128i window = odd ? scan.oddWindow : scan.evenWindow;
    const uint32_t mask = odd ? scan.oddMask : scan.evenMask;
    return (uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, window))) & mask) == mask;
}

// Where a scan for every match puts them: up to capacity offsets, in order. Null: the first only.
struct MatchList {
    uint32_t* offsets;
    size_t capacity;
    size_t count;
};

// Every match from a on, by linear scans from the byte after each: the floor under the faster scan.
bool LinearEach(const Scan& scan, size_t a, MatchList* list) {
    uint32_t match = 0;
    while (list->count < list->capacity && ScanLinear(scan, a, &match)) {
        list->offsets[list->count++] = match;
        a = size_t(match) + 1;
    }
    return list->count > 0;
}

// Thirty-two starts at a time: a start is a candidate only when its logical bytes at two anchor
// places equal the pattern's there, and only candidates are verified. The anchors are the last byte
// and the last one before it that differs from it, so that runs of one value, common in images,
// hold no candidates unless the whole pattern is that value. With a list, every match goes into it
// and the scan goes on, until the list is full.
bool ScanFiltered(const Scan& scan, size_t start, uint32_t* match, MatchList* list = nullptr) {
    const uint8_t* base = scan.base;
    const size_t d = scan.m - 1;
    size_t anchor = d;
    while (anchor > 0 && scan.pattern[anchor] == scan.pattern[d])
        --anchor;
    const __m128i anchorValue = _mm_set1_epi8(char(scan.pattern[anchor]));
    const __m128i lastValue = _mm_set1_epi8(char(scan.pattern[d]));

    size_t s = start & ~size_t(1);
    uint32_t before = uint32_t(start - s);
    size_t verified = 0;
    while (s + (d & ~size_t(1)) + 48 <= scan.size) {
        uint32_t candidates = AnchorMask(base, s, anchor, anchorValue) & AnchorMask(base, s, d, lastValue);
        candidates &= ~0u << before;
        before = 0;
        while (candidates != 0) {
            const size_t a = s + size_t(__builtin_ctz(candidates));
            candidates &= candidates - 1;
            // The loop's bound keeps the 16 bytes from a - 1 to a + 15 inside the image.
            if (scan.inlineCompare ? MatchesInline(scan, a) : MatchesAt(scan, a)) {
                if (list == nullptr) {
                    *match = uint32_t(a);
                    return true;
                }
                list->offsets[list->count++] = uint32_t(a);
                if (list->count == list->capacity) return true;
                continue;
            }
            verified += scan.m;
            if (OverBudget(verified, a - start))
                return list == nullptr ? ScanLinear(scan, a, match) : LinearEach(scan, a, list);
        }
        s += 32;
    }
    return list == nullptr ? ScanLinear(scan, s + before, match) : LinearEach(scan, s + before, list);
}

bool ScanFallback(const Scan& scan, size_t a, uint32_t* match) {
    return ScanFiltered(scan, a, match);
}

#else

bool ScanFallback(const Scan& scan, size_t a, uint32_t* match) {
    return ScanLinear(scan, a, match);
}

#endif

constexpr size_t kPairHashSize = 4096;

inline size_t PairHash(uint8_t first, uint8_t second) {
    return ((size_t(first) << 4) ^ second) & (kPairHashSize - 1);
}

// Horspool on the last two bytes of the window, read through the half-word swap. A pair that the
// pattern does not hold moves the window by a fixed amount, so runs of such pairs do not wait on
// the table lookups. Images that keep it moving by small steps, or verifying in vain, go to the
// fallback scan from where it stands.
bool ScanSkipping(const Scan& scan, size_t start, uint32_t* match) {
    const uint8_t* base = scan.base;
    const uint8_t* pattern = scan.pattern;
    const size_t m1 = scan.m - 1;
    // The last place in the pattern where a pair of each hash ends; 0 for none.
    uint8_t lastEnd[kPairHashSize];
    std::memset(lastEnd, 0, sizeof lastEnd);
    for (size_t i = 1; i < m1; ++i)
        lastEnd[PairHash(pattern[i - 1], pattern[i])] = uint8_t(i);
    const size_t endHash = PairHash(pattern[m1 - 1], pattern[m1]);
    const size_t shiftAfterMiss = m1 - lastEnd[endHash];
    lastEnd[endHash] = uint8_t(m1);

    // p is the position of the window's last byte.
    const size_t lastP = scan.size - 1;
    size_t p = start + m1;
    size_t verified = 0;
    size_t smallSteps = 0;
    while (p <= lastP) {
        size_t t = lastEnd[PairHash(At(base, p - 1), At(base, p))];
        while (t == 0) {
            p += m1;
            if (p > lastP) return false;
            t = lastEnd[PairHash(At(base, p - 1), At(base, p))];
        }
        if (t < m1) {
            p += m1 - t;
            // Short steps as often as every other byte mean the image keeps repeating the
            // pattern's pairs; testing every start is then faster.
            if (++smallSteps > (p - m1 - start) / 2 + 256) return ScanFallback(scan, p - m1, match);
            continue;
        }
        const size_t a = p - m1;
        if (MatchesAt(scan, a)) {
            *match = uint32_t(a);
            return true;
        }
        verified += scan.m;
        if (OverBudget(verified, a - start)) return ScanFallback(scan, a, match);
        p += shiftAfterMiss;
    }
    return false;
}

// Below this length the skips of ScanSkipping are too short to beat testing every start.
constexpr size_t kSkippingFrom = 12;

// The scans above are built on the copier's pair swap. A file stored in the cartridge's own order is
// searched as it lies: the C library's memmem runs in linear time. One stored as reversed 32-bit
// words goes through Knuth-Morris-Pratt over its logical bytes, at most two comparisons a byte.
bool ScanOtherOrder(const uint8_t* base, size_t size, uint32_t rule, const uint8_t* pattern, size_t m,
                    size_t start, uint32_t* match) {
    if (rule == 0) {
        const void* hit = memmem(base + start, size - start, pattern, m);
        if (hit == nullptr) return false;
        *match = uint32_t(static_cast<const uint8_t*>(hit) - base);
        return true;
    }
    return ScanKmp(base, size, rule, pattern, m, start, match);
}

} // namespace

size_t ParseHexPattern(const char* text, size_t n, uint8_t* pattern) {
    size_t m = 0;
    size_t j = 0;
    while (j < n) {
        const int high = HexDigitValue(uint8_t(text[j]));
        if (high < 0) {
            ++j;
            continue;
        }
        int value = high;
        if (j + 1 < n) {
            const int low = HexDigitValue(uint8_t(text[j + 1]));
            if (low >= 0) value = 16 * high + low;
        }
        pattern[m++] = uint8_t(value);
        j += 2;
    }
    return m;
}

bool FindPattern(const Image& image, uint32_t start, const uint8_t* pattern, size_t m, uint32_t* match) {
    if (m == 0) {
        *match = start;
        return true;
    }
    const uint8_t* base = image.bytes;
    const size_t size = LogicalSize(image);
    if (base == nullptr || m > kPatternCapacity || m > size || start > size - m) return false;
    if (image.order != ByteOrder::V64)
        return ScanOtherOrder(base, size, ReadRule(image), pattern, m, start, match);
    if (m == 1) return FindByte(base, start, size, pattern[0], match);
    Scan scan;
    PrepareScan(base, size, pattern, m, &scan);
    if (m < kSkippingFrom) return ScanFallback(scan, start, match);
    return ScanSkipping(scan, start, match);
}

size_t FindPatterns(const Image& image, uint32_t start, const uint8_t* pattern, size_t m, uint32_t* matches,
                    size_t capacity) {
    size_t count = 0;
#if defined(__SSE2__)
    // A short pattern over the copier's order: one scan that goes on past each match, instead of a
    // scan set up again from the byte after it.
    const uint8_t* base = image.bytes;
    const size_t size = LogicalSize(image);
    if (image.order == ByteOrder::V64 && m >= 2 && m <= kInlineLength && base != nullptr && m <= size &&
        start <= size - m) {
        Scan scan;
        PrepareScan(base, size, pattern, m, &scan);
        MatchList list{matches, capacity, 0};
        uint32_t unused = 0;
        ScanFiltered(scan, start, &unused, &list);
        return list.count;
    }
#endif
    uint32_t at = start;
    uint32_t match = 0;
    while (count < capacity && FindPattern(image, at, pattern, m, &match)) {
        matches[count++] = match;
        at = match + 1;
    }
    return count;
}
