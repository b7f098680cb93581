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

// Every scan below is written once for the three read rules and compiled for each: logical byte x
// of a file stored under rule kRule sits at file offset x ^ kRule, within a stored group of
// kRule + 1 bytes (one for Z64, a half-word for V64, a word for N64). The scans read the stored
// bytes in place; nothing is copied out of the image.
template <uint32_t kRule> inline uint8_t At(const uint8_t* base, size_t x) {
    return base[x ^ kRule];
}

constexpr size_t GroupBytes(uint32_t rule) {
    return size_t(rule) + 1;
}

// A match at a logical start a whose place in its stored group (its phase) is r = a & kRule: its
// stored bytes begin at the group's start a - r. The pattern's bytes that fill whole groups of the
// match, from j = from to j = to - 1, lie there rearranged within their groups; those before from
// and from to on share a group with bytes outside the match and are compared one by one.
struct PhaseForm {
    size_t from;
    size_t to;
    uint8_t stored[kPatternCapacity]; // the stored bytes from logical a + from on
};

// One search: the image, its logical bytes [0, size), and the pattern as it lies in the stored
// bytes for each phase of a match.
struct Scan {
    const uint8_t* base;
    size_t size;
    const uint8_t* pattern;
    size_t m;
    PhaseForm phases[4];
#if defined(__SSE2__)
    // For a short pattern, the stored bytes of a match as one block of 16 from the start of its
    // first group, for each phase, and which of the 16 belong to the pattern: a candidate is then
    // verified by one compare in place, not by a call of the library's memcmp.
    bool inlineCompare;
    __m128i windows[4];
    uint32_t masks[4];
#endif
};

#if defined(__SSE2__)
// The longest pattern verified inline: its stored bytes from its first group's start fit in 16 at
// every phase, so 16 - kRule bytes at most, and no more than the copier's order always took.
constexpr size_t kInlineLength = 14;
constexpr size_t InlineLength(uint32_t rule) {
    return 16 - rule < kInlineLength ? 16 - rule : kInlineLength;
}
#endif

template <uint32_t kRule>
void PrepareScan(const uint8_t* base, size_t size, const uint8_t* pattern, size_t m, Scan* scan) {
    constexpr size_t group = GroupBytes(kRule);
    scan->base = base;
    scan->size = size;
    scan->pattern = pattern;
    scan->m = m;
    for (size_t r = 0; r < group; ++r) {
        PhaseForm& form = scan->phases[r];
        form.from = (group - r) % group < m ? (group - r) % group : m;
        const size_t whole = (r + m) / group * group;
        form.to = whole > r + form.from ? whole - r : form.from;
        // Stored byte t of the whole groups holds logical byte t ^ kRule of them, as they begin a group.
        for (size_t t = 0; t < form.to - form.from; ++t)
            form.stored[t] = pattern[form.from + (t ^ kRule)];
    }
#if defined(__SSE2__)
    scan->inlineCompare = m <= InlineLength(kRule);
    if (!scan->inlineCompare) return;
    for (size_t r = 0; r < group; ++r) {
        alignas(16) uint8_t window[16] = {};
        uint32_t mask = 0;
        for (size_t j = 0; j < m; ++j) {
            // Logical byte a + j lies at file offset (a + j) ^ kRule, from the group's start a - r at
            // (r + j) ^ kRule, which stays below 16 as r + j does.
            const size_t place = (r + j) ^ kRule;
            window[place] = pattern[j];
            mask |= 1u << place;
        }
        scan->windows[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(window));
        scan->masks[r] = mask;
    }
#endif
}

// Requires a + m <= size.
template <uint32_t kRule> bool MatchesAt(const Scan& scan, size_t a) {
    const PhaseForm& form = scan.phases[a & kRule];
    for (size_t j = form.to; j < scan.m; ++j)
        if (At<kRule>(scan.base, a + j) != scan.pattern[j]) return false;
    for (size_t j = 0; j < form.from; ++j)
        if (At<kRule>(scan.base, a + j) != scan.pattern[j]) return false;
    return std::memcmp(scan.base + a + form.from, form.stored, form.to - form.from) == 0;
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

template <uint32_t kRule> bool ScanLinear(const Scan& scan, size_t a, uint32_t* match) {
    return ScanKmp(scan.base, scan.size, kRule, scan.pattern, scan.m, a, match);
}

// A single byte: memchr over the stored bytes finds the first group holding it; the logical bytes
// of that group are then taken in their logical order.
template <uint32_t kRule>
bool FindByte(const uint8_t* base, size_t start, size_t size, uint8_t value, uint32_t* match) {
    size_t from = start & ~size_t(kRule);
    while (from < size) {
        const void* hit = std::memchr(base + from, value, size - from);
        if (hit == nullptr) return false;
        const size_t group = size_t(static_cast<const uint8_t*>(hit) - base) & ~size_t(kRule);
        for (size_t k = 0; k <= kRule; ++k) {
            if (group + k >= start && At<kRule>(base, group + k) == value) {
                *match = uint32_t(group + k);
                return true;
            }
        }
        from = group + GroupBytes(kRule);
    }
    return false;
}

#if defined(__SSE2__)

// The bits of each stored group rearranged as its bytes are: a mask over stored bytes from a
// group's start becomes one over the logical bytes of the same positions.
template <uint32_t kRule> inline uint64_t LogicalBits(uint64_t mask) {
    if constexpr ((kRule & 1) != 0)
        mask = ((mask & 0x5555555555555555u) << 1) | ((mask >> 1) & 0x5555555555555555u);
    if constexpr ((kRule & 2) != 0)
        mask = ((mask & 0x3333333333333333u) << 2) | ((mask >> 2) & 0x3333333333333333u);
    return mask;
}

// Bit k: the stored byte at s + k equals the byte in value.
inline uint64_t StoredMask(const uint8_t* base, size_t s, __m128i value) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + s));
    return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, value))));
}

// Bit k, for s at a group's start: the logical byte at s + k + offset equals the byte in value.
// Reads the stored bytes up to s + (offset & ~kRule) + 48.
template <uint32_t kRule>
inline uint32_t AnchorMask(const uint8_t* base, size_t s, size_t offset, __m128i value) {
    const size_t at = s + (offset & ~size_t(kRule));
    uint64_t stored = StoredMask(base, at, value) | StoredMask(base, at + 16, value) << 16;
    if ((offset & kRule) != 0) stored |= StoredMask(base, at + 32, value) << 32;
    return uint32_t(LogicalBits<kRule>(stored) >> (offset & kRule));
}

// The two anchors of a filtered scan: logical places in the pattern, anchor <= last, and the bytes
// the pattern holds there. For reversed words also how the stored places of the two differ: with
// the first anchor's logical byte at b, a multiple of 4 plus p, and delta = last - anchor = 4q + e,
// the second's stored byte lies (4q - e) past the first's where p < 4 - e, and (4q - e + 8) past it
// where not; the first anchor's stored place t (a multiple of 4 plus 3 - p) tells which.
struct Anchors {
    size_t anchor;
    size_t last;
    __m128i anchorValue;
    __m128i lastValue;
    uint32_t e;
    uint64_t nearer; // the stored places t whose t & 3 is e or more: the second anchor 4q - e past
};

template <uint32_t kRule> Anchors AnchorsOf(const Scan& scan) {
    Anchors anchors;
    anchors.last = scan.m - 1;
    anchors.anchor = anchors.last;
    while (anchors.anchor > 0 && scan.pattern[anchors.anchor] == scan.pattern[anchors.last])
        --anchors.anchor;
    anchors.anchorValue = _mm_set1_epi8(char(scan.pattern[anchors.anchor]));
    anchors.lastValue = _mm_set1_epi8(char(scan.pattern[anchors.last]));
    anchors.e = uint32_t(anchors.last - anchors.anchor) & 3;
    anchors.nearer = 0;
    for (uint32_t place = anchors.e; place < 4; ++place)
        anchors.nearer |= 0x1111111111111111u << place;
    return anchors;
}

// The first start of the block of 32 that holds start, at most 3 before it: under reversed words
// the one whose first anchor begins a stored group, so that both anchors are compared where the
// bytes lie (it may lie before the image's start, as a number that wraps; the starts before start
// are never candidates).
template <uint32_t kRule> size_t FirstBlock(size_t start, const Anchors& anchors) {
    if constexpr (kRule == 3) return start - ((start + anchors.anchor) & 3);
    return start & ~size_t(kRule);
}

// The last place a block from s reads, less s and 48.
template <uint32_t kRule> size_t BlockReach(const Anchors& anchors) {
    if constexpr (kRule == 3) return anchors.last;
    return anchors.last & ~size_t(kRule);
}

// Bit k: the logical bytes at s + k + anchor and s + k + last equal the pattern's there. Reads the
// stored bytes up to s + BlockReach + 48. Reversed words compare both anchors in the stored
// order, where the second lies a fixed distance from the first for each place in a group, and
// rearrange the bits into logical order only for a block that holds a candidate.
template <uint32_t kRule>
inline uint32_t CandidateMask(const uint8_t* base, size_t s, const Anchors& anchors) {
    if constexpr (kRule == 3) {
        const size_t first = s + anchors.anchor;
        const size_t second = first + ((anchors.last - anchors.anchor) & ~size_t(3));
        const __m128i a = anchors.anchorValue;
        const __m128i b = anchors.lastValue;
        const uint64_t atFirst = StoredMask(base, first, a) | StoredMask(base, first + 16, a) << 16;
        const uint64_t atSecond = StoredMask(base, second, b) | StoredMask(base, second + 16, b) << 16 |
                                  StoredMask(base, second + 32, b) << 32;
        const uint64_t both = atFirst & (((atSecond << anchors.e) & anchors.nearer) |
                                         ((atSecond >> (8 - anchors.e)) & ~anchors.nearer));
        return both == 0 ? 0 : uint32_t(LogicalBits<3>(both));
    } else {
        return AnchorMask<kRule>(base, s, anchors.anchor, anchors.anchorValue) &
               AnchorMask<kRule>(base, s, anchors.last, anchors.lastValue);
    }
}

// Requires inlineCompare, and 16 stored bytes from the start of a's group inside the image.
template <uint32_t kRule> inline bool MatchesInline(const Scan& scan, size_t a) {
    const size_t r = a & kRule;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scan.base + a - r));
    const uint32_t mask = scan.masks[r];
    return (uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, scan.windows[r]))) & mask) == mask;
}

// Where a scan for every match puts them: up to capacity offsets, in order. Null: the first only.
struct MatchList {
    uint32_t* offsets;
    size_t capacity;
    size_t count;
};

// Every match from a on, by linear scans from the byte after each: the floor under the faster scan.
template <uint32_t kRule> bool LinearEach(const Scan& scan, size_t a, MatchList* list) {
    uint32_t match = 0;
    while (list->count < list->capacity && ScanLinear<kRule>(scan, a, &match)) {
        list->offsets[list->count++] = match;
        a = size_t(match) + 1;
    }
    return list->count > 0;
}

// Thirty-two starts at a time: a start is a candidate only when its logical bytes at
// two anchor places equal the pattern's there, and only candidates are verified. The anchors are the last
// byte and the last one before it that differs from it, so that runs of one value, common in images, hold no
// candidates unless the whole pattern is that value. With a list, every match goes into it and the scan goes
// on, until the list is full.
template <uint32_t kRule>
bool ScanFiltered(const Scan& scan, size_t start, uint32_t* match, MatchList* list = nullptr) {
    const uint8_t* base = scan.base;
    const Anchors anchors = AnchorsOf<kRule>(scan);

    size_t s = FirstBlock<kRule>(start, anchors);
    uint32_t before = uint32_t(start - s);
    size_t verified = 0;
    const size_t reach = BlockReach<kRule>(anchors);
    // Each block's candidates are found before the block before it is verified, so that the
    // compares need not wait for the verifying, whose branches no processor foresees.
    uint32_t following = s + reach + 48 <= scan.size ? CandidateMask<kRule>(base, s, anchors) : 0;
    while (s + reach + 48 <= scan.size) {
        uint32_t candidates = following & (~0u << before);
        before = 0;
        following = s + 32 + reach + 48 <= scan.size ? CandidateMask<kRule>(base, s + 32, anchors) : 0;
        while (candidates != 0) {
            const size_t a = s + size_t(__builtin_ctz(candidates));
            candidates &= candidates - 1;
            // The loop's bound keeps the 16 bytes from a's group's start inside the image.
            if (scan.inlineCompare ? MatchesInline<kRule>(scan, a) : MatchesAt<kRule>(scan, a)) {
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
                return list == nullptr ? ScanLinear<kRule>(scan, a, match) : LinearEach<kRule>(scan, a, list);
        }
        s += 32;
    }
    return list == nullptr ? ScanLinear<kRule>(scan, s + before, match)
                           : LinearEach<kRule>(scan, s + before, list);
}

template <uint32_t kRule> bool ScanFallback(const Scan& scan, size_t a, uint32_t* match) {
    return ScanFiltered<kRule>(scan, a, match);
}

#else

template <uint32_t kRule> bool ScanFallback(const Scan& scan, size_t a, uint32_t* match) {
    return ScanLinear<kRule>(scan, a, match);
}

#endif

constexpr size_t kPairHashSize = 4096;

inline size_t PairHash(uint8_t first, uint8_t second) {
    return ((size_t(first) << 4) ^ second) & (kPairHashSize - 1);
}

// Horspool on the last two logical bytes of the window. A pair that the pattern does not hold
// moves the window by a fixed amount, so runs of such pairs do not wait on the table lookups.
// Images that keep it moving by small steps, or verifying in vain, go to the fallback scan from
// where it stands.
template <uint32_t kRule> bool ScanSkipping(const Scan& scan, size_t start, uint32_t* match) {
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
        size_t t = lastEnd[PairHash(At<kRule>(base, p - 1), At<kRule>(base, p))];
        while (t == 0) {
            p += m1;
            if (p > lastP) return false;
            t = lastEnd[PairHash(At<kRule>(base, p - 1), At<kRule>(base, p))];
        }
        if (t < m1) {
            p += m1 - t;
            // Short steps as often as every other byte mean the image keeps repeating the
            // pattern's pairs; testing every start is then faster.
            if (++smallSteps > (p - m1 - start) / 2 + 256) return ScanFallback<kRule>(scan, p - m1, match);
            continue;
        }
        const size_t a = p - m1;
        if (MatchesAt<kRule>(scan, a)) {
            *match = uint32_t(a);
            return true;
        }
        verified += scan.m;
        if (OverBudget(verified, a - start)) return ScanFallback<kRule>(scan, a, match);
        p += shiftAfterMiss;
    }
    return false;
}

// Below this length the skips of ScanSkipping are too short to beat testing every start.
constexpr size_t kSkippingFrom = 12;

// Requires 1 <= m <= kPatternCapacity and start + m <= size.
template <uint32_t kRule>
bool FindIn(const uint8_t* base, size_t size, uint32_t start, const uint8_t* pattern, size_t m,
            uint32_t* match) {
    if (m == 1) return FindByte<kRule>(base, start, size, pattern[0], match);
    Scan scan;
    PrepareScan<kRule>(base, size, pattern, m, &scan);
    if (m < kSkippingFrom) return ScanFallback<kRule>(scan, start, match);
    return ScanSkipping<kRule>(scan, start, match);
}

#if defined(__SSE2__)
// A short pattern: one scan that goes on past each match, instead of a scan set up again from the
// byte after it. Requires 2 <= m <= InlineLength(kRule) and start + m <= size.
template <uint32_t kRule>
size_t FindEachIn(const uint8_t* base, size_t size, uint32_t start, const uint8_t* pattern, size_t m,
                  uint32_t* matches, size_t capacity) {
    Scan scan;
    PrepareScan<kRule>(base, size, pattern, m, &scan);
    MatchList list{matches, capacity, 0};
    uint32_t unused = 0;
    ScanFiltered<kRule>(scan, start, &unused, &list);
    return list.count;
}

// Every place of one byte, 32 stored bytes at a time: one compare, its bits rearranged into logical
// order, and each set bit a match, with no call and no restart a match. Requires start < size.
template <uint32_t kRule>
size_t FindEachByte(const uint8_t* base, size_t size, size_t start, uint8_t value, uint32_t* matches,
                    size_t capacity) {
    const __m128i wanted = _mm_set1_epi8(char(value));
    size_t count = 0;
    size_t s = start & ~size_t(31);
    uint32_t before = uint32_t(start - s);
    for (; s + 32 <= size; s += 32) {
        const uint64_t stored = StoredMask(base, s, wanted) | StoredMask(base, s + 16, wanted) << 16;
        // Most blocks hold no match, and need no rearranging.
        uint32_t bits = stored == 0 ? 0 : uint32_t(LogicalBits<kRule>(stored)) & (~0u << before);
        before = 0;
        for (; bits != 0; bits &= bits - 1) {
            matches[count++] = uint32_t(s + size_t(__builtin_ctz(bits)));
            if (count == capacity) return count;
        }
    }
    for (size_t a = s > start ? s : start; a < size && count < capacity; ++a)
        if (At<kRule>(base, a) == value) matches[count++] = uint32_t(a);
    return count;
}
#endif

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
    switch (ReadRule(image)) {
    case 0: return FindIn<0>(base, size, start, pattern, m, match);
    case 1: return FindIn<1>(base, size, start, pattern, m, match);
    default: return FindIn<3>(base, size, start, pattern, m, match);
    }
}

size_t FindPatterns(const Image& image, uint32_t start, const uint8_t* pattern, size_t m, uint32_t* matches,
                    size_t capacity) {
    size_t count = 0;
#if defined(__SSE2__)
    const uint8_t* base = image.bytes;
    const size_t size = LogicalSize(image);
    const uint32_t rule = ReadRule(image);
    if (m >= 1 && m <= InlineLength(rule) && base != nullptr && m <= size && start <= size - m) {
        if (m == 1) {
            switch (rule) {
            case 0: return FindEachByte<0>(base, size, start, pattern[0], matches, capacity);
            case 1: return FindEachByte<1>(base, size, start, pattern[0], matches, capacity);
            default: return FindEachByte<3>(base, size, start, pattern[0], matches, capacity);
            }
        }
        switch (rule) {
        case 0: return FindEachIn<0>(base, size, start, pattern, m, matches, capacity);
        case 1: return FindEachIn<1>(base, size, start, pattern, m, matches, capacity);
        default: return FindEachIn<3>(base, size, start, pattern, m, matches, capacity);
        }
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
