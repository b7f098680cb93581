// The forward search: the HEXA parse, the pattern scan over the image in the console's byte order,
// and Search / Search Next.
#include "search/search.h"

#include <cstring>

#include "app/app_state.h"
#include "image/byte_order.h"

namespace {

// The hexadecimal value of a search-text character, or -1. Folding with 0x20 turns "A".."F" into
// "a".."f"; it also lets a few other codes through (such as 0x10..0x19), which count as the digits
// they fold onto.
int HexDigitValue(uint8_t code) {
    const uint8_t folded = code | 0x20;
    if (folded >= 0x30 && folded <= 0x39) return folded - 0x30;
    if (folded >= 0x61 && folded <= 0x66) return folded - 0x57;
    return -1;
}

// The stored file keeps every half-word swapped, so logical byte x sits at file offset x ^ 1.
inline uint8_t At(const uint8_t* base, size_t x) {
    return base[x ^ 1];
}

// A single byte: memchr over the stored bytes finds the first pair holding it; the two logical
// bytes of that pair are then taken in their logical order.
bool FindByte(const uint8_t* base, size_t start, size_t logicalSize, uint8_t value, uint32_t* match) {
    size_t from = start & ~size_t(1);
    while (from < logicalSize) {
        const void* hit = std::memchr(base + from, value, logicalSize - from);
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

// The pattern as it lies in the stored bytes for each parity of the match. For an even match a the
// pairs of the pattern are swapped and start at file offset a; with an odd length its last byte
// stands alone at file offset a + m. For an odd match a the first pattern byte stands alone at
// file offset a - 1, the swapped pairs start at a + 1, and with an even length the last byte stands
// alone at a + m.
struct StoredForms {
    uint8_t even[kPatternCapacity];
    size_t evenLength;
    uint8_t odd[kPatternCapacity];
    size_t oddLength;
};

void BuildStoredForms(const uint8_t* pattern, size_t m, StoredForms* forms) {
    forms->evenLength = m & ~size_t(1);
    for (size_t j = 0; j < forms->evenLength; ++j)
        forms->even[j] = pattern[j ^ 1];
    forms->oddLength = (m - 1) & ~size_t(1);
    for (size_t j = 0; j < forms->oddLength; ++j)
        forms->odd[j] = pattern[(j ^ 1) + 1];
}

bool MatchesAt(const uint8_t* base, size_t a, const uint8_t* pattern, size_t m, const StoredForms& forms) {
    if ((a & 1) == 0) {
        if ((m & 1) != 0 && base[a + m] != pattern[m - 1]) return false;
        return std::memcmp(base + a, forms.even, forms.evenLength) == 0;
    }
    if (base[a - 1] != pattern[0]) return false;
    if ((m & 1) == 0 && base[a + m] != pattern[m - 1]) return false;
    return std::memcmp(base + a + 1, forms.odd, forms.oddLength) == 0;
}

// Knuth-Morris-Pratt over the logical bytes: at most two comparisons per image byte whatever the
// input, the floor under the skipping scan below.
bool ScanLinear(const uint8_t* base, size_t a, size_t logicalSize, const uint8_t* pattern, size_t m,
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
    for (size_t p = a; p < logicalSize; ++p) {
        const uint8_t c = At(base, p);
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

constexpr size_t kPairHashSize = 4096;

inline size_t PairHash(uint8_t first, uint8_t second) {
    return ((size_t(first) << 4) ^ second) & (kPairHashSize - 1);
}

// Horspool on the last two bytes of the window, read through the half-word swap. A pair that the
// pattern does not hold moves the window by a fixed amount, so runs of such pairs do not wait on
// the table lookups. Verifications that fail often (patterns full of repeats over images full of
// repeats) would make it quadratic, so once they cost more than a few bytes per byte advanced the
// rest of the image goes to the linear scan.
bool ScanSkipping(const uint8_t* base, size_t start, size_t logicalSize, const uint8_t* pattern, size_t m,
                  uint32_t* match) {
    const size_t m1 = m - 1;
    // The last place in the pattern where a pair of each hash ends; 0 for none.
    uint8_t lastEnd[kPairHashSize];
    std::memset(lastEnd, 0, sizeof lastEnd);
    for (size_t i = 1; i < m1; ++i)
        lastEnd[PairHash(pattern[i - 1], pattern[i])] = uint8_t(i);
    const size_t endHash = PairHash(pattern[m1 - 1], pattern[m1]);
    const size_t shiftAfterMiss = m1 - lastEnd[endHash];
    lastEnd[endHash] = uint8_t(m1);

    StoredForms forms;
    BuildStoredForms(pattern, m, &forms);

    // p is the position of the window's last byte.
    const size_t lastP = logicalSize - 1;
    size_t p = start + m1;
    size_t verified = 0;
    while (p <= lastP) {
        size_t t = lastEnd[PairHash(At(base, p - 1), At(base, p))];
        while (t == 0) {
            p += m1;
            if (p > lastP) return false;
            t = lastEnd[PairHash(At(base, p - 1), At(base, p))];
        }
        if (t < m1) {
            p += m1 - t;
            continue;
        }
        const size_t a = p - m1;
        if (MatchesAt(base, a, pattern, m, forms)) {
            *match = uint32_t(a);
            return true;
        }
        verified += m;
        if (verified > 8 * (a - start) + 4096) return ScanLinear(base, a + 1, logicalSize, pattern, m, match);
        p += shiftAfterMiss;
    }
    return false;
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

bool FindPattern(uint32_t start, const uint8_t* pattern, size_t m, uint32_t* match) {
    if (m == 0) {
        *match = start;
        return true;
    }
    const uint8_t* base = AppState.imageBase;
    const size_t logicalSize = LogicalSize();
    if (base == nullptr || m > logicalSize || start > logicalSize - m) return false;
    if (m == 1) return FindByte(base, start, logicalSize, pattern[0], match);
    return ScanSkipping(base, start, logicalSize, pattern, m, match);
}

bool SearchForward() {
    const size_t n = strnlen(AppState.searchText, sizeof AppState.searchText - 1);
    if (n == 0) return false;
    const uint32_t start = uint32_t(AppState.topOffset) + 2;
    uint8_t pattern[kPatternCapacity];
    size_t m = n;
    if (AppState.searchMode == kSearchHexa) {
        m = ParseHexPattern(AppState.searchText, n, pattern);
    } else {
        std::memcpy(pattern, AppState.searchText, n);
    }
    uint32_t match = 0;
    if (!FindPattern(start, pattern, m, &match)) return false;
    AppState.topOffset = int32_t(match);
    return true;
}
