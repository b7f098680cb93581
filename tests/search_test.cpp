// Tests of the HEXA parse, the pattern scan and Search / Search Next.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "image/byte_order.h"
#include "search/plain_scan.h"
#include "search/search.h"
#include "tests/byte_orders.h"
#include "tests/guarded_image.h"

namespace {

// Checks the HEXA parser, FindPattern, FindPatterns and SearchForward, partly with fixed tables
// and partly against a simple scan that serves as the reference. Each image is stored in a chosen
// byte order, wrapped in a GuardedImage and installed, and both scans then read it through
// AppState. AppState.byteOrder must therefore match the order the bytes were stored in before
// either scan runs. RandomSearches makes images, patterns and starts from fixed seeds, so a
// failing seed and round can be run again. Helpers that use ASSERT return only from themselves, so
// their callers look at HasFatalFailure before going on.
std::string Hex(const uint8_t* bytes, size_t count) {
    std::string text;
    char cell[4];
    for (size_t i = 0; i < count; ++i) {
        snprintf(cell, sizeof cell, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += cell;
    }
    return text;
}

// ---- HEXA parse -----------------------------------------------------------------------------

struct HexCase {
    std::string text;
    std::string pattern; // the bytes, as two upper-case digits each, one blank apart
};

// Digits are taken in pairs, and any other character ends the pair. A digit left alone becomes a
// byte of its own, so 4g45 gives 04 45, and 0x1F gives 00 for the digit before the x, then 1F.
TEST(ParseHexPattern, TurnsTextIntoBytes) {
    // clang-format off
    const HexCase cases[] = {
        {"4A0B",      "4A 0B"},
        {"4a0b",      "4A 0B"},
        {"4A 0B",     "4A 0B"},
        {"4 A",       "04 0A"},
        {"ABC",       "AB 0C"},
        {"A",         "0A"},
        {"4g45",      "04 45"},
        {"0x1F",      "00 1F"},
        {"zz",        ""},
        {" ",         ""},
        {"",          ""},
        {"1 2 3",     "01 02 03"},
        {"1  2",      "01 02"},
        {" 12",       "12"},
        {"fF",        "FF"},
        {"G1",        "01"},
        {"1G",        "01"},
        {"1G2",       "01 02"},
        {"/:@`",      ""},         // the neighbours of the digit and letter ranges
        {"gG",        ""},
        {"\x80\xC1\xE6\xB0", ""},  // bytes from 0x80 up are never digits, even where OR 0x20 is
        {"\xB4" "1",  "01"},
        {"\x11\x16",  "16"},       // 0x11 folds onto "1", 0x16 onto "6"
        {"\x11\x1F",  "01"},       // 0x1F folds onto "?"
        {"\x01\x10",  "00"},       // 0x01 folds onto "!", 0x10 onto "0"
        {"\x41\x46",  "AF"},
    };
    // clang-format on
    for (const HexCase& c : cases) {
        // The text is shown as hex because some cases hold control characters and bytes above
        // 0x7F.
        SCOPED_TRACE("text " + Hex(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()));
        uint8_t pattern[kPatternCapacity];
        const size_t m = ParseHexPattern(c.text.data(), c.text.size(), pattern);
        EXPECT_EQ(Hex(pattern, m), c.pattern);
    }
}

TEST(ParseHexPattern, ReadsOnlyTheGivenCount) {
    uint8_t pattern[kPatternCapacity];
    // Three characters are 4A and a lone 0, which gives 00. Reading on to the B would give 0B
    // instead.
    const size_t m = ParseHexPattern("4A0B", 3, pattern);
    EXPECT_EQ(Hex(pattern, m), "4A 00");
}

TEST(ParseHexPattern, SixtyThreeDigitsGiveThirtyTwoBytes) {
    std::string text;
    for (int i = 0; i < 63; ++i)
        text += "0123456789abcdef"[i % 16];
    uint8_t pattern[kPatternCapacity];
    const size_t m = ParseHexPattern(text.data(), text.size(), pattern);
    // 63 digits are 31 pairs and one digit over. Byte 7 comes from digits 14 and 15, ef, byte 30
    // from digits 60 and 61, cd, and digit 62 is the lone e.
    ASSERT_EQ(m, 32u);
    EXPECT_EQ(pattern[0], 0x01);
    EXPECT_EQ(pattern[7], 0xEF);
    EXPECT_EQ(pattern[30], 0xCD);
    EXPECT_EQ(pattern[31], 0x0E); // the lone last digit
}

// ---- The plain scan with restart, the reference for FindPattern -------------------------------

bool PlainScan(uint32_t start, const uint8_t* pattern, size_t m, uint32_t* match) {
    // The leading :: picks the shared template, not this wrapper. LogicalByte and LogicalSize take
    // no image, so they describe whichever one is installed at the time of the call.
    return ::PlainScan([](uint32_t p) { return LogicalByte(p); }, LogicalSize(), start, pattern, m, match);
}

// ---- SearchForward on small images ------------------------------------------------------------

struct SearchCase {
    const char* name;
    std::string fileBytes; // stored order: each pair holds two logical bytes swapped
    uint32_t mode;
    std::string text;
    int32_t topOffset;
    bool moved;
    // Equal to topOffset where moved is false: a failed search must leave the page where it was.
    int32_t expectedTop;
};

// Lets a case be written in the order it is read: FileOf("ABCD") holds BADC.
std::string FileOf(const std::string& logical) {
    const std::vector<uint8_t> file = ToFileOrder(BytesOf(logical));
    return {file.begin(), file.end()};
}

TEST(SearchForward, MovesToTheFirstMatchFromTwoPastThePageStart) {
    // Sixteen different letters, so a text cut from it can match in only one place.
    const std::string ramp = FileOf("ABCDEFGHIJKLMNOP");
    // clang-format off
    const SearchCase cases[] = {
        {"a match at the page start is skipped",  FileOf("ABCDxxABCDxx"),   0, "ABCD", 0,  true,  6},
        {"a match one past the start is skipped", FileOf("xABCDxABCDxx"),   0, "ABCD", 0,  true,  6},
        {"a match two past the start is found",   FileOf("xxABCDxxABCD"),   0, "ABCD", 0,  true,  2},
        {"an odd match",                          FileOf("xxxABCDxxxxx"),   0, "ABCD", 0,  true,  3},
        {"from an odd page start",                FileOf("xxxxxxxABCDx"),   0, "ABCD", 5,  true,  7},
        {"no match leaves the page start",        ramp,                     0, "QQ",   4,  false, 4},
        {"ASCII is case-sensitive",               FileOf("xxABCDxx"),       0, "abc",  0,  false, 0},
        {"ASCII finds its own case",              FileOf("xxabcDxx"),       0, "abc",  0,  true,  2},
        {"a mode other than 1 is ASCII",          FileOf("xx41xxAB"),       7, "41",   0,  true,  2},
        {"HEXA finds the byte values",            FileOf("xx41xxAB"),       1, "41 42", 0, true,  6},
        {"HEXA 0x1F searches 00 1F",              FileOf(std::string("xxx\0\x1Fxx", 7) + "x"), 1, "0x1F", 0, true, 3},
        {"the console's order: ABCD",             "xxxxBADC",               0, "ABCD", 0,  true,  4},
        {"the console's order: BADC",             "xxxxBADC",               0, "BADC", 0,  false, 0},
        {"a match ending at the last byte",       ramp,                     0, "MNOP", 2,  true,  12},
        {"a pattern past the end",                ramp,                     0, "NOPQ", 2,  false, 2},
        {"longer than what is left",              ramp,                     0, "ABCDEFGHIJKLMNOP", 0, false, 0},
        {"an odd size: the last byte has no place", ramp + "Q",             0, "OPQ",  0,  false, 0},
        {"an odd size: the last byte, in HEXA",   ramp + "Q",               1, "51",   0,  false, 0},
        {"an odd size: a match before it",        ramp + "Q",               0, "NOP",  0,  true,  13},
        {"a negative page start begins at 0",     ramp,                     0, "AB",   -2, true,  0},
        {"a page start of -1 begins at 1",        FileOf("xABxxxxx"),       0, "AB",   -1, true,  1},
        {"a start of 0xFFFFFFFF finds nothing",   ramp,                     0, "AB",   -3, false, -3},
        {"a page start past the end",             ramp,                     0, "AB",   64, false, 64},
        {"a single byte at an even offset",       FileOf("xxxxxxQx"),       0, "Q",    0,  true,  6},
        {"a single byte at an odd offset",        FileOf("xxxxxQxx"),       0, "Q",    0,  true,  5},
        {"a single byte before the start",        FileOf("xQxxxxxx"),       0, "Q",    0,  false, 0},
        {"an empty ASCII text",                   ramp,                     0, "",     4,  false, 4},
        {"an empty HEXA text",                    ramp,                     1, "",     4,  false, 4},
        {"HEXA without digits moves by two",      ramp,                     1, "zz",   4,  true,  6},
        {"HEXA without digits, past the end",     ramp,                     1, " ",    100, true, 102},
        {"HEXA without digits wraps",             ramp,                     1, "zz",   0x7FFFFFFF, true, INT32_MIN + 1},
        {"HEXA without digits in an empty image", "",                       1, "zz",   0,  true,  2},
        {"ASCII in an empty image",               "",                       0, "A",    -2, false, -2},
    };
    // clang-format on
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the global state, so it is reset before each; otherwise the mode, text
        // or offset of the case before would carry over.
        ResetAppState();
        GuardedImage image(BytesOf(c.fileBytes));
        ASSERT_TRUE(image.ok());
        image.Install();
        AppState.searchMode = c.mode;
        // Keeps the copy below in bounds: it writes the text and its zero, size + 1 bytes.
        ASSERT_LT(c.text.size(), sizeof AppState.searchText);
        memcpy(AppState.searchText, c.text.c_str(), c.text.size() + 1);
        AppState.topOffset = c.topOffset;
        EXPECT_EQ(SearchForward(), c.moved);
        EXPECT_EQ(AppState.topOffset, c.expectedTop);
        // The search must leave its text and mode alone, since a repeated search uses them again.
        EXPECT_STREQ(AppState.searchText, c.text.c_str());
        EXPECT_EQ(AppState.searchMode, c.mode);
    }
}

TEST(SearchForward, RepeatedSearchesWalkThroughTheMatches) {
    struct Walk {
        std::string logical;
        std::string text;
        std::vector<int32_t> tops;
    };
    // clang-format off
    const Walk walks[] = {
        // The match at 5 lies one past the page start 4 and is skipped.
        {"AxxxAAxxxAxA",     "A",  {4, 9, 11}},
        {"ABxxABABxABxxxAB", "AB", {4, 6, 9, 14}},
        {"xABABABABABx",     "BAB", {2, 4, 6, 8}},
    };
    // clang-format on
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.logical + " / " + w.text);
        ResetAppState();
        GuardedImage image(ToFileOrder(BytesOf(w.logical)));
        ASSERT_TRUE(image.ok());
        image.Install();
        AppState.searchMode = kSearchAscii;
        strcpy(AppState.searchText, w.text.c_str());
        std::vector<int32_t> tops;
        // The search that fails ends the loop. The limit of 16 keeps a search that never stops
        // moving from hanging the test.
        while (SearchForward() && tops.size() < 16)
            tops.push_back(AppState.topOffset);
        EXPECT_EQ(tops, w.tops);
    }
}

TEST(SearchForward, ReadsAtMostSixtyThreeCharacters) {
    ResetAppState();
    // 63 letters A, then a different byte: only a text cut at 63 characters matches.
    GuardedImage image(ToFileOrder(BytesOf("xx" + std::string(63, 'A') + "xxxxxxxxx")));
    ASSERT_TRUE(image.ok());
    image.Install();
    AppState.searchMode = kSearchAscii;
    // Fills the array to its last byte and leaves no terminating zero, so the search has to stop
    // by its own limit. A 64th A would meet an x in the image and find nothing.
    memset(AppState.searchText, 'A', sizeof AppState.searchText);
    EXPECT_TRUE(SearchForward());
    EXPECT_EQ(AppState.topOffset, 2);
}

// A pattern of length 0 needs neither bytes nor an image: it matches at whatever start is given,
// even 0xFFFFFFFF. A single byte has to be found in an image, so it fails here.
TEST(FindPattern, EmptyPatternMatchesAtTheStartWithoutAnImage) {
    ResetAppState();
    const uint32_t starts[] = {0, 7, 0xFFFFFFFF};
    for (uint32_t start : starts) {
        // Preset to a value that is not among the starts, so a call that leaves it unwritten is
        // noticed.
        uint32_t match = 1;
        EXPECT_TRUE(FindPattern(AppImage(), start, nullptr, 0, &match));
        EXPECT_EQ(match, start);
    }
    const uint8_t byte = 0;
    uint32_t match = 0;
    EXPECT_FALSE(FindPattern(AppImage(), 0, &byte, 1, &match));
}

TEST(FindPattern, RefusesAPatternLongerThanItsBuffer) {
    ResetAppState();
    // With 200 equal bytes a run of either length is present in the image, so the second search
    // can fail only for the pattern's length. The vector must hold at least kPatternCapacity + 1
    // bytes, because the pattern is read from it.
    const std::vector<uint8_t> logical(200, 'a');
    GuardedImage image(ToFileOrder(logical));
    ASSERT_TRUE(image.ok());
    image.Install();
    uint32_t match = 0;
    EXPECT_TRUE(FindPattern(AppImage(), 0, logical.data(), kPatternCapacity, &match));
    EXPECT_FALSE(FindPattern(AppImage(), 0, logical.data(), kPatternCapacity + 1, &match));
}

// ---- FindPattern against the plain scan -------------------------------------------------------

// Images over a small alphabet of random byte values give many partial matches and, for any
// hashing of byte pairs, now and then pairs that share a hash; patterns cut from the image itself
// are found, and bent copies of them almost are.
struct RandomSearches {
    std::mt19937 random;
    std::vector<uint8_t> symbols;
    explicit RandomSearches(uint32_t seed) : random(seed) {}

    // Gives a value from 0 to bound - 1, and 0 for a bound of 0, which would otherwise divide by
    // zero.
    uint32_t Below(uint32_t bound) { return bound == 0 ? 0 : uint32_t(random() % bound); }

    // Must be called with a count of at least 1 before Symbol, Image or Pattern, which index the
    // symbols. The values are drawn independently and may repeat, so count is only an upper limit
    // on the different bytes.
    void NewAlphabet(uint32_t count) {
        symbols.resize(count);
        for (uint8_t& b : symbols)
            b = uint8_t(random());
    }

    uint8_t Symbol() { return symbols[Below(uint32_t(symbols.size()))]; }

    std::vector<uint8_t> Image(size_t size) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes)
            b = Symbol();
        return bytes;
    }

    // Kind 0 is a piece of the image, kind 1 such a piece with one byte changed, kind 2 a run of
    // one value with a single other byte, and kind 3 random symbols. Kinds 0 and 1 also fall back
    // to random symbols when the image is shorter than the pattern.
    std::vector<uint8_t> Pattern(const std::vector<uint8_t>& logical, size_t m) {
        std::vector<uint8_t> pattern(m);
        const uint32_t kind = Below(4);
        if (kind <= 1 && logical.size() >= m) {
            // The + 1 lets the piece end at the last byte: size 10 and m 4 give places 0 to 6.
            const size_t at = Below(uint32_t(logical.size() - m + 1));
            std::copy(logical.begin() + long(at), logical.begin() + long(at + m), pattern.begin());
            // XOR with 1 to 255 is never XOR with 0, so the byte is certain to change.
            if (kind == 1 && m > 0) pattern[Below(uint32_t(m))] ^= uint8_t(1 + Below(255));
        } else if (kind == 2) {
            const uint8_t other = uint8_t(symbols[0] ^ (1 + Below(255)));
            for (uint8_t& b : pattern)
                b = symbols[0];
            // At least half the time the odd byte is the last one, so a comparison from the front
            // runs the whole length before it can fail.
            if (m > 0) pattern[Below(2) == 0 ? m - 1 : Below(uint32_t(m))] = other;
        } else {
            for (uint8_t& b : pattern)
                b = Symbol();
        }
        return pattern;
    }

    // One start in eight is 0, one lies within the last three 32-bit values, where start plus
    // length can wrap, and one lies from size - 1 to size + 1. The rest fall from 0 to size. For
    // an empty image size - 1 itself wraps to 0xFFFFFFFF.
    uint32_t Start(size_t size) {
        switch (Below(8)) {
        case 0: return 0;
        case 1: return 0xFFFFFFFF - Below(3);
        case 2: return uint32_t(size) + Below(3) - 1;
        default: return Below(uint32_t(size) + 1);
        }
    }
};

// Installs the stored bytes and runs both scans under the current AppState.byteOrder. The offsets
// are compared only when there is a match, so nothing is asked of the output after a failed
// search.
void ExpectSameAsPlainScan(const std::vector<uint8_t>& fileBytes, const std::vector<uint8_t>& pattern,
                           uint32_t start) {
    GuardedImage image(fileBytes);
    ASSERT_TRUE(image.ok());
    image.Install();
    uint32_t expected = 0;
    uint32_t found = 0;
    const bool expectedMatch = PlainScan(start, pattern.data(), pattern.size(), &expected);
    const bool foundMatch = FindPattern(AppImage(), start, pattern.data(), pattern.size(), &found);
    ASSERT_EQ(foundMatch, expectedMatch) << "size " << fileBytes.size() << " start " << start << " pattern \""
                                         << std::string(pattern.begin(), pattern.end()) << "\"";
    if (expectedMatch) {
        ASSERT_EQ(found, expected) << "size " << fileBytes.size() << " start " << start << " pattern \""
                                   << std::string(pattern.begin(), pattern.end()) << "\"";
    }
}

TEST(FindPattern, AgreesWithThePlainScanOnRandomImages) {
    ResetAppState();
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        RandomSearches r(seed);
        for (int round = 0; round < 5000; ++round) {
            // Three rounds in four stay below 150 bytes, so the patterns of up to 64 are often
            // close to the image's size or longer.
            const size_t size = r.Below(r.Below(4) == 0 ? 600 : 150);
            r.NewAlphabet(1 + r.Below(r.Below(2) == 0 ? 3 : 26));
            const std::vector<uint8_t> file = r.Image(size);
            // Swapping pairs undoes itself, so ToFileOrder also turns stored bytes into logical
            // ones. Patterns must be cut from the logical bytes, which are what the scan compares.
            const std::vector<uint8_t> logical = ToFileOrder(file);
            const std::vector<uint8_t> pattern = r.Pattern(logical, r.Below(65));
            const uint32_t start = r.Start(size);
            SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
            ExpectSameAsPlainScan(file, pattern, start);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(FindPattern, AgreesWithThePlainScanAtBothParitiesOfEveryStart) {
    ResetAppState();
    RandomSearches r(77);
    for (int round = 0; round < 300; ++round) {
        const size_t size = 40 + r.Below(60);
        r.NewAlphabet(2);
        const std::vector<uint8_t> file = r.Image(size);
        const std::vector<uint8_t> logical = ToFileOrder(file);
        const std::vector<uint8_t> pattern = r.Pattern(logical, r.Below(20));
        // Goes one past the size, so the starts include the end of the image and the place behind
        // it.
        for (uint32_t start = 0; start <= size + 1; ++start) {
            SCOPED_TRACE("round " + std::to_string(round) + " start " + std::to_string(start));
            ExpectSameAsPlainScan(file, pattern, start);
            if (HasFatalFailure()) return;
        }
    }
}

namespace {

void ExpectRepetitiveInputsAgree(ByteOrder order) {
    struct Periodic {
        std::string unit;
        size_t size;
    };
    // clang-format off
    const Periodic images[] = {
        {"a", 20000}, {"a", 5001}, {"ab", 4000}, {"aab", 4001}, {"aaaaaaab", 6000}, {"abc", 3999},
    };
    // clang-format on
    std::vector<std::string> patterns;
    for (size_t m : {2, 3, 8, 31, 62, 63, 64}) {
        // For m = 8 these four are aaaaaaab, baaaaaaa, aaaabaaa and aaaaaaba: the odd byte last,
        // first, in the middle and next to last. The last shape takes m - 2 letters, so m must be
        // at least 2.
        patterns.push_back(std::string(m - 1, 'a') + "b");
        patterns.push_back("b" + std::string(m - 1, 'a'));
        patterns.push_back(std::string(m / 2, 'a') + "b" + std::string(m - m / 2 - 1, 'a'));
        patterns.push_back(std::string(m - 2, 'a') + "ba");
        std::string periodic;
        for (size_t i = 0; i < m; ++i)
            periodic += "ab"[i % 2];
        patterns.push_back(periodic);
        // Differs from the plain alternation only for odd m: 3 turns aba into abb, while an even
        // length already ends in b.
        patterns.push_back(periodic.substr(0, m - 1) + "b");
        // The index is rounded down to even, where the alternation has an a, so the b does break
        // the period: m = 8 gives ababbbab.
        periodic[(m / 2) & ~size_t(1)] = 'b';
        patterns.push_back(periodic);
        patterns.push_back(std::string(m, 'a'));
    }
    for (const Periodic& image : images) {
        std::string logical;
        while (logical.size() < image.size)
            logical += image.unit;
        // The loop above may run past the size by part of a unit, and this cuts it back: aab
        // reaches 4002 and becomes 4001.
        logical.resize(image.size);
        for (int tail = 0; tail < 5; ++tail) {
            // The same image with the end bent, so a match may sit right at the last logical byte,
            // or bent in the middle, so a match lies far behind the point where the scan turns linear.
            std::string bent = logical;
            // Tails 3 and 4 bend neighbouring bytes, so one lies at an odd offset and the other at
            // an even one.
            if (tail == 3) bent[bent.size() / 2 + 1] = 'b';
            if (tail == 4) bent[bent.size() / 2] = 'b';
            // An odd size gives up its last byte here, as it has no place when pairs are swapped:
            // 5001 bytes are bent at 4999, and at 4998 for tail 2.
            if (tail == 1) bent[bent.size() - 1 - (bent.size() & 1)] = 'b';
            if (tail == 2) bent[bent.size() - 2 - (bent.size() & 1)] = 'b';
            GuardedImage guarded(StoredInOrder(BytesOf(bent), order));
            ASSERT_TRUE(guarded.ok());
            guarded.Install();
            for (const std::string& text : patterns) {
                const std::vector<uint8_t> pattern = BytesOf(text);
                // Both parities near the front, and one start well inside the image.
                for (uint32_t start : {0u, 1u, 2u, 3u, 1025u}) {
                    SCOPED_TRACE("image " + image.unit + " x " + std::to_string(image.size) + " tail " +
                                 std::to_string(tail) + " start " + std::to_string(start) + " pattern " +
                                 text);
                    uint32_t expected = 0;
                    uint32_t found = 0;
                    const bool expectedMatch = PlainScan(start, pattern.data(), pattern.size(), &expected);
                    ASSERT_EQ(FindPattern(AppImage(), start, pattern.data(), pattern.size(), &found),
                              expectedMatch);
                    if (expectedMatch) {
                        ASSERT_EQ(found, expected);
                    }
                }
            }
        }
    }
}

} // namespace

// Repetitive images against repetitive patterns: the inputs that make a skipping scan verify at
// almost every position, long enough to leave the skipping scan for the linear one, in each order.
TEST(FindPattern, AgreesWithThePlainScanOnRepetitiveInputs) {
    ResetAppState();
    for (ByteOrder order : kAllByteOrders) {
        // Set before the helper runs, which stores its images in the order passed to it while the
        // scans read by this field.
        AppState.byteOrder = order;
        SCOPED_TRACE(ByteOrderName(order));
        ExpectRepetitiveInputsAgree(order);
        if (HasFatalFailure()) return;
    }
}

// Long images of one byte value sprinkled with another: long patterns cut from them repeat
// themselves in part, so a match is found only by a scan that resumes partial matches correctly.
TEST(FindPattern, AgreesWithThePlainScanOnSparseImages) {
    ResetAppState();
    RandomSearches r(4242);
    for (int round = 0; round < 60; ++round) {
        r.NewAlphabet(2);
        const size_t size = 3000 + r.Below(5000);
        std::vector<uint8_t> file(size, r.symbols[0]);
        for (uint8_t& b : file) {
            // On average one byte in forty changes, so the runs of the first value are often as
            // long as the patterns of 24 to 64 bytes cut from them.
            if (r.Below(40) == 0) b = r.symbols[1];
        }
        const std::vector<uint8_t> logical = ToFileOrder(file);
        GuardedImage guarded(file);
        ASSERT_TRUE(guarded.ok());
        guarded.Install();
        for (int search = 0; search < 20; ++search) {
            const std::vector<uint8_t> pattern = r.Pattern(logical, 24 + r.Below(41));
            // Starting in the first quarter leaves at least three quarters of the image, over 2000
            // bytes, for a search that finds nothing early.
            const uint32_t start = r.Below(uint32_t(size) / 4);
            SCOPED_TRACE("round " + std::to_string(round) + " search " + std::to_string(search));
            uint32_t expected = 0;
            uint32_t found = 0;
            const bool expectedMatch = PlainScan(start, pattern.data(), pattern.size(), &expected);
            ASSERT_EQ(FindPattern(AppImage(), start, pattern.data(), pattern.size(), &found), expectedMatch);
            if (expectedMatch) {
                ASSERT_EQ(found, expected);
            }
        }
    }
}

// The scans hand over to steadier ones at points that depend on how the search has gone; a single
// match swept over every place around those points shows that no start is lost at a handover.
TEST(FindPattern, FindsASingleMatchWhereverItLies) {
    ResetAppState();
    struct Sweep {
        const char* name;
        std::string unit; // the image repeats it
        size_t defectAt;  // the pattern's byte that differs from the image's
        // Must keep the defect on a byte that isn't already b. In the image of ab those are the
        // even offsets, so it starts at 30 and moves by 2.
        uint32_t step;    // the places the image's own defect can take
    };
    // clang-format off
    const Sweep sweeps[] = {
        {"first byte differs",  "a",  0,  1},
        {"last byte differs",   "a",  62, 1},
        {"middle byte differs", "a",  30, 1},
        {"a periodic image",    "ab", 30, 2},
    };
    // clang-format on
    const size_t m = 63;
    const size_t size = 2400;
    for (const Sweep& sweep : sweeps) {
        std::string base;
        while (base.size() < size)
            base += sweep.unit;
        base.resize(size);
        std::string text = base.substr(0, m);
        text[sweep.defectAt] = 'b';
        const std::vector<uint8_t> pattern = BytesOf(text);
        // The match begins at at - defectAt, so this sweeps it from 0 up to 2400 - 63 = 2337. With
        // the last byte differing, the defect goes from 62 to 2399, the last byte of the image.
        for (size_t at = sweep.defectAt; at + m - sweep.defectAt <= size; at += sweep.step) {
            std::string logical = base;
            logical[at] = 'b';
            GuardedImage guarded(ToFileOrder(BytesOf(logical)));
            ASSERT_TRUE(guarded.ok());
            guarded.Install();
            uint32_t found = 0;
            ASSERT_TRUE(FindPattern(AppImage(), 0, pattern.data(), m, &found))
                << sweep.name << ", defect at " << at;
            // The image of one letter holds a single b, as does the pattern, so no other place can
            // match.
            ASSERT_EQ(found, at - sweep.defectAt) << sweep.name << ", defect at " << at;
        }
    }
}

// ---- Every byte order ---------------------------------------------------------------------------

// The scans are compiled once for each read rule, and each must find exactly what the plain scan
// finds under the same rule. Images of every length leave stored groups cut short at the end, whose
// bytes no match may use.
TEST(FindPattern, AgreesWithThePlainScanInEveryByteOrder) {
    ResetAppState();
    for (ByteOrder order : kAllByteOrders) {
        AppState.byteOrder = order;
        // The order is added to the seed, so each order gets images and patterns of its own.
        RandomSearches r(900 + uint32_t(order));
        for (int round = 0; round < 4000; ++round) {
            const size_t size = r.Below(r.Below(4) == 0 ? 600 : 150);
            r.NewAlphabet(1 + r.Below(r.Below(2) == 0 ? 3 : 26));
            const std::vector<uint8_t> logical = r.Image(size);
            // The piece may include final bytes that have no place in the order under test. The
            // reference scan then decides whether it can be found, and FindPattern has to agree.
            const std::vector<uint8_t> pattern = r.Pattern(logical, r.Below(65));
            const uint32_t start = r.Start(size);
            SCOPED_TRACE(std::string(ByteOrderName(order)) + " round " + std::to_string(round));
            ExpectSameAsPlainScan(StoredInOrder(logical, order), pattern, start);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(FindPattern, AgreesWithThePlainScanAtEveryStartInEveryByteOrder) {
    ResetAppState();
    for (ByteOrder order : kAllByteOrders) {
        AppState.byteOrder = order;
        RandomSearches r(77 + uint32_t(order));
        for (int round = 0; round < 200; ++round) {
            const size_t size = 40 + r.Below(60);
            r.NewAlphabet(2);
            const std::vector<uint8_t> logical = r.Image(size);
            const std::vector<uint8_t> stored = StoredInOrder(logical, order);
            const std::vector<uint8_t> pattern = r.Pattern(logical, r.Below(20));
            // Consecutive starts pass through each position within a stored group, and end just
            // behind the image.
            for (uint32_t start = 0; start <= size + 1; ++start) {
                SCOPED_TRACE(std::string(ByteOrderName(order)) + " round " + std::to_string(round) +
                             " start " + std::to_string(start));
                ExpectSameAsPlainScan(stored, pattern, start);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// A pattern that spans stored words in every way it can: each order finds it at each place it is put.
TEST(FindPattern, FindsAPatternAtEveryPlaceInEveryByteOrder) {
    ResetAppState();
    // None of these characters is the dot that fills the image, and the exclamation mark comes
    // once, so each search below has a single right answer.
    const std::string text = "N64 ROM!";
    for (ByteOrder order : kAllByteOrders) {
        AppState.byteOrder = order;
        // 57 places, 0 to 56. The 64 bytes divide evenly into pairs and groups of four, so the
        // text at 56 is still readable in full.
        for (size_t at = 0; at + text.size() <= 64; ++at) {
            std::vector<uint8_t> logical(64, '.');
            std::copy(text.begin(), text.end(), logical.begin() + long(at));
            GuardedImage guarded(StoredInOrder(logical, order));
            ASSERT_TRUE(guarded.ok());
            guarded.Install();
            uint32_t found = 0;
            ASSERT_TRUE(FindPattern(AppImage(), 0, BytesOf(text).data(), text.size(), &found))
                << ByteOrderName(order) << " " << at;
            EXPECT_EQ(found, at) << ByteOrderName(order);
            // One past the only occurrence, so a scan that went back before its start would be
            // caught here.
            EXPECT_FALSE(
                FindPattern(AppImage(), uint32_t(at) + 1, BytesOf(text).data(), text.size(), &found));
            ASSERT_TRUE(FindPattern(AppImage(), 0, BytesOf("!").data(), 1, &found));
            EXPECT_EQ(found, at + text.size() - 1) << ByteOrderName(order);
        }
    }
}

} // namespace

namespace {

// Every match from start, by the plain scan called again from the byte after each, at most
// capacity of them.
std::vector<uint32_t> PlainMatches(uint32_t start, const std::vector<uint8_t>& pattern, size_t capacity) {
    std::vector<uint32_t> matches;
    uint32_t match = 0;
    // The capacity is tested first, so a full list ends without another scan.
    while (matches.size() < capacity && PlainScan(start, pattern.data(), pattern.size(), &match)) {
        matches.push_back(match);
        // Going on one byte after the match, not after its end, keeps overlapping ones: aa in aaaa
        // gives 0, 1 and 2. The pattern must not be empty, as that would match at each start until
        // the list is full.
        start = match + 1;
    }
    return matches;
}

} // namespace

// Many matches, overlapping ones too, and runs of one value long enough to send the scan to its
// linear floor; a list that fills up stops at its capacity, wherever that falls.
TEST(FindPatterns, GivesTheMatchesOfRepeatedSearchesInEveryByteOrder) {
    ResetAppState();
    for (ByteOrder order : kAllByteOrders) {
        AppState.byteOrder = order;
        RandomSearches r(4400 + uint32_t(order));
        for (int round = 0; round < 1500; ++round) {
            const size_t size = r.Below(r.Below(4) == 0 ? 3000 : 300);
            // One to four symbols. With a single one the image is one long run, where a matching
            // pattern is found at nearly each place.
            r.NewAlphabet(1 + r.Below(4));
            const std::vector<uint8_t> logical = r.Image(size);
            // The length is at least 1, which PlainMatches needs.
            const std::vector<uint8_t> pattern = r.Pattern(logical, 1 + r.Below(r.Below(2) == 0 ? 16 : 40));
            const uint32_t start = r.Below(4) == 0 ? r.Start(size) : 0;
            // A third of the rounds allow 1 to 7 matches, so the list can fill up midway. 100000
            // is more than an image below 3000 bytes can hold, so there the scan has to end by
            // itself.
            const size_t capacity = r.Below(3) == 0 ? 1 + r.Below(7) : 100000;
            SCOPED_TRACE(std::string(ByteOrderName(order)) + " round " + std::to_string(round) + " size " +
                         std::to_string(size) + " m " + std::to_string(pattern.size()));
            GuardedImage image(StoredInOrder(logical, order));
            ASSERT_TRUE(image.ok());
            image.Install();
            const std::vector<uint32_t> expected = PlainMatches(start, pattern, capacity);
            // Sized to the full capacity first, because FindPatterns writes through the pointer.
            // The count it returns then shortens the vector, so the comparison covers the number
            // of matches and their order too.
            std::vector<uint32_t> found(capacity);
            found.resize(
                FindPatterns(AppImage(), start, pattern.data(), pattern.size(), found.data(), capacity));
            ASSERT_EQ(found, expected);
        }
    }
}
