// libFuzzer target: the HEXA parse, FindPattern and SearchForward against a plain scan with restart.
//
// Input: a mode byte, a byte of choices, four bytes of page start, two of a place in the image, a
// text length, a place and a value to change in the text, two of a tiled image's size, the text,
// then the image's bytes (any size, odd ones too). Any difference traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/app_state.h"
#include "app/app_values.h"
#include "fuzz/reference_search.h"
#include "search/search.h"

namespace {

constexpr size_t kMaxImage = 1 << 14;
constexpr size_t kMaxText = sizeof AppState.searchText - 1;

// Choices of the second byte.
constexpr uint8_t kStartNearImage = 0x01; // the page start falls in or just around the image
constexpr uint8_t kTextFromImage = 0x02;  // the text spells bytes that the image holds
constexpr uint8_t kLowerCaseHex = 0x04;
constexpr uint8_t kTiledImage = 0x08; // the image's bytes repeat to a chosen size: long runs of repeats
constexpr uint8_t kChangeOneByte = 0x10;

struct Reader {
    const uint8_t* data;
    size_t size;
    uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w |= uint32_t(Byte()) << (8 * i);
        return w;
    }
};

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

struct Case {
    uint32_t searchMode;
    int32_t topOffset;
    char text[kMaxText + 1];
    size_t n; // characters of text, zero bytes included
    std::unique_ptr<uint8_t[]> image;
    uint32_t imageSize;
};

// The image in a buffer of exactly its size, so that a read past its end is caught.
void MakeImage(Reader* in, uint8_t choices, Case* c) {
    const size_t tiledSize = (in->Byte() | size_t(in->Byte()) << 8) % kMaxImage;
    if ((choices & kTiledImage) != 0 && in->size > 0) {
        const size_t size = tiledSize;
        c->image.reset(new uint8_t[size]);
        uint8_t* image = c->image.get();
        size_t filled = size < in->size ? size : in->size;
        memcpy(image, in->data, filled);
        // Doubling what is there already keeps the period of the tile.
        while (filled < size) {
            const size_t n = size - filled < filled ? size - filled : filled;
            memcpy(image + filled, image, n);
            filled += n;
        }
        c->imageSize = uint32_t(size);
        return;
    }
    const size_t size = in->size < kMaxImage ? in->size : kMaxImage;
    c->image.reset(new uint8_t[size]);
    if (size > 0) memcpy(c->image.get(), in->data, size);
    c->imageSize = uint32_t(size);
}

// A text that the image holds: its logical bytes from a chosen place, as they stand or as hex digits.
void TextFromImage(const Case& c, uint32_t from, size_t length, bool lowerCase, char* text, size_t* n) {
    const uint32_t logicalSize = c.imageSize & ~1u;
    *n = 0;
    if (logicalSize == 0) return;
    from %= logicalSize;
    const bool hexa = c.searchMode == kSearchHexa;
    const size_t most = hexa ? kMaxText / 2 : kMaxText;
    for (size_t k = 0; k < length && k < most && from + k < logicalSize; ++k) {
        const uint8_t byte = c.image[(from + k) ^ 1u];
        if (hexa) {
            snprintf(text + *n, 3, lowerCase ? "%02x" : "%02X", byte);
            *n += 2;
        } else {
            text[(*n)++] = char(byte);
        }
    }
}

void ReadCase(const uint8_t* data, size_t size, Case* c) {
    Reader in{data, size};
    const uint8_t mode = in.Byte();
    // Half the cases HEXA; the rest ASCII under any other value of the mode.
    c->searchMode = (mode & 1) != 0 ? kSearchHexa : uint32_t(mode >> 1);
    const uint8_t choices = in.Byte();
    const uint32_t offset = in.Word();
    const uint32_t from = uint32_t(in.Byte()) | uint32_t(in.Byte()) << 8;
    const size_t length = in.Byte() % (kMaxText + 1);
    const uint8_t changeAt = in.Byte();
    const uint8_t changeTo = in.Byte();
    memset(c->text, 0, sizeof c->text);
    c->n = 0;
    if ((choices & kTextFromImage) == 0) {
        c->n = length < in.size ? length : in.size;
        memcpy(c->text, in.data, c->n);
        in.data += c->n;
        in.size -= c->n;
    }
    MakeImage(&in, choices, c);
    if ((choices & kTextFromImage) != 0)
        TextFromImage(*c, from, length, (choices & kLowerCaseHex) != 0, c->text, &c->n);
    if ((choices & kChangeOneByte) != 0 && c->n > 0) c->text[changeAt % c->n] = char(changeTo);
    // The search then starts from two bytes before the image (which wraps to the top of the 32-bit
    // range) up to two bytes past its end, or anywhere at all.
    c->topOffset =
        (choices & kStartNearImage) != 0 ? int32_t(offset % (c->imageSize + 5)) - 4 : int32_t(offset);
}

void CheckHexParse(const Case& c) {
    uint8_t parsed[kPatternCapacity];
    uint8_t expected[kPatternCapacity];
    const size_t m = ParseHexPattern(c.text, c.n, parsed);
    Check(m == reference::HexParse(c.text, c.n, expected));
    Check(memcmp(parsed, expected, m) == 0);
}

void LoadImage(const Case& c) {
    ResetAppState();
    AppState.imageBase = c.image.get();
    AppState.imageSize = c.imageSize;
}

// FindPattern straight, with the text's bytes as the pattern and any start.
void CheckFindPattern(const Case& c) {
    LoadImage(c);
    const uint32_t start = uint32_t(c.topOffset) + 2;
    uint32_t found = 0xDEADBEEF;
    uint32_t expected = 0;
    const bool hit = FindPattern(AppImage(), start, reinterpret_cast<const uint8_t*>(c.text), c.n, &found);
    Check(hit == reference::Scan(c.image.get(), c.imageSize, start, reinterpret_cast<const uint8_t*>(c.text),
                                 c.n, &expected));
    if (hit) Check(found == expected);
    ResetAppState();
}

void CheckSearchForward(const Case& c) {
    LoadImage(c);
    AppState.searchMode = c.searchMode;
    AppState.topOffset = c.topOffset;
    memcpy(AppState.searchText, c.text, c.n);

    // Search and Search Next read the text up to its first zero byte.
    const size_t n = strnlen(c.text, kMaxText);
    uint8_t pattern[kPatternCapacity];
    size_t m = n;
    if (c.searchMode == kSearchHexa)
        m = reference::HexParse(c.text, n, pattern);
    else
        memcpy(pattern, c.text, n);
    const uint32_t start = uint32_t(c.topOffset) + 2;
    uint32_t match = 0;
    const bool expectMove = n > 0 && reference::Scan(c.image.get(), c.imageSize, start, pattern, m, &match);

    const bool moved = SearchForward();
    Check(moved == expectMove);
    Check(AppState.topOffset == (expectMove ? int32_t(match) : c.topOffset));
    Check(AppState.imageSize == c.imageSize && AppState.searchMode == c.searchMode);
    Check(memcmp(AppState.searchText, c.text, c.n) == 0);
    ResetAppState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Case c;
    ReadCase(data, size, &c);
    CheckHexParse(c);
    CheckFindPattern(c);
    CheckSearchForward(c);
    return 0;
}
