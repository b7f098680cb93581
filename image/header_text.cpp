// The cartridge header as text: each field's value from what ReadCartridgeHeader found, and the
// "name: value" lines.
#include "image/header_text.h"

#include <iconv.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/text_buffer.h"

namespace {

// Turns an already filled CartridgeHeader into text in two steps: BuildHeaderValues gives each
// field a HeaderValue, and FormatCartridgeHeaderText joins those with kHeaderFieldNames into
// lines. The small setters between them choose a value or a placeholder by HeaderHas, hasBootCode
// or crcStatus, so a zero stored in the header stays distinct from bytes the image lacked. The
// code here works from the struct and does not read the image itself, so ReadCartridgeHeader has
// to run first.
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Bytes of the image as text: printable ASCII as it is, everything else and the backslash (so that
// an escape cannot be mistaken for bytes that spell one) as \xNN.
void EscapeImageBytes(const uint8_t* bytes, size_t count, char* out, size_t capacity) {
    FixedText text{out, capacity};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b >= 0x20 && b <= 0x7E && b != '\\') {
            text.out.Put(char(b));
        } else {
            // The array has no terminating zero, hence the explicit length below. Byte 0x00
            // becomes \x00 and the backslash \x5C; a name of 20 such bytes takes 80 characters,
            // which fits HeaderValue's 128.
            const char escape[4] = {'\\', 'x', kUpperHexDigits[b >> 4], kUpperHexDigits[b & 15]};
            text.out.Append(escape, sizeof escape);
        }
    }
    text.Terminated();
}

// The name as UTF-8 when it is Japanese: it holds a byte of 0x80 or above (a byte outside 0x20 to
// 0x7E that is no control code) and its bytes read whole as Shift_JIS, as glibc's converter reads it
// (0x5C the yen sign, 0x7E the overline). The control codes it may hold (the zero bytes of padding)
// are still shown as \xNN, so that the value stays one line of text. False, out untouched, for
// any other name.
bool ShiftJisName(const uint8_t* bytes, size_t count, char* out, size_t capacity) {
    bool high = false;
    for (size_t i = 0; i < count; ++i)
        high = high || bytes[i] >= 0x80;
    if (!high) return false;
    iconv_t converter = iconv_open("UTF-8", "SHIFT_JIS");
    if (converter == iconv_t(-1)) return false;
    char from[kNameLength];
    char utf8[kNameLength * 4];
    if (count > sizeof from) count = sizeof from;
    memcpy(from, bytes, count);
    char* in = from;
    size_t inLeft = count;
    char* to = utf8;
    size_t toLeft = sizeof utf8;
    const size_t converted = iconv(converter, &in, &inLeft, &to, &toLeft);
    // A last character cut short is only reported by the flush.
    const bool whole = converted != size_t(-1) && inLeft == 0 &&
                       iconv(converter, nullptr, nullptr, &to, &toLeft) != size_t(-1);
    iconv_close(converter);
    if (!whole) return false;
    FixedText text{out, capacity};
    for (const char* p = utf8; p < to; ++p) {
        const uint8_t c = uint8_t(*p);
        if (c >= 0x20 && c != 0x7F && c != '\\') {
            text.out.Put(char(c));
        } else {
            const char escape[4] = {'\\', 'x', kUpperHexDigits[c >> 4], kUpperHexDigits[c & 15]};
            text.out.Append(escape, sizeof escape);
        }
    }
    text.Terminated();
    return true;
}

void SetText(HeaderValue* v, const char* text) {
    FixedText out{v->text, sizeof v->text};
    out.out.Append(text);
    out.Terminated();
}

void SetWord(HeaderValue* v, uint32_t word) {
    wsprintfA(v->text, sizeof v->text, "%.8lX", word);
}

// The flag tells the placeholder apart from a cartridge name that happens to spell the same word.
void SetMissing(HeaderValue* v, const char* why) {
    SetText(v, why);
    v->missing = true;
}

// The libultra version of the release word, bytes 00 00 MM RR with MM = major x 10 + minor and RR
// the revision letter: 00 00 14 4C is 2.0L. "unknown" for a word that is not of that form.
void SetLibultra(HeaderValue* v, uint32_t release) {
    const uint32_t mm = (release >> 8) & 0xFF;
    const uint32_t rr = release & 0xFF;
    // The limit of 99 keeps the major number to one digit: 0x63 gives 9.9, while 0x64 would give
    // 10.0. A release word of zero ends here too, as "unknown" and not as missing, because its
    // bytes were present.
    if ((release >> 16) != 0 || mm == 0 || mm > 99 || rr < 'A' || rr > 'Z') {
        SetText(v, "unknown");
        return;
    }
    wsprintfA(v->text, sizeof v->text, "%u.%u%c", mm / 10, mm % 10, int(rr));
}

const char* CrcStatusText(CrcStatus status) {
    switch (status) {
    case CrcStatus::Ok: return "ok";
    case CrcStatus::Mismatch: return "MISMATCH";
    case CrcStatus::NotComputable: return "not computable";
    case CrcStatus::NotChecked: return "not checked";
    }
    return "not computable";
}

// A word counts only when all four bytes are there: with 0x12 bytes available, the one at 0x10 has
// two and reads "missing".
void SetHeaderWord(HeaderValue* v, const CartridgeHeader& h, uint32_t offset, uint32_t word) {
    if (HeaderHas(h, offset, 4))
        SetWord(v, word);
    else
        SetMissing(v, "missing");
}

void SetHeaderBytes(HeaderValue* v, const CartridgeHeader& h, uint32_t offset, const uint8_t* bytes,
                    uint32_t count) {
    if (HeaderHas(h, offset, count))
        EscapeImageBytes(bytes, count, v->text, sizeof v->text);
    else
        SetMissing(v, "missing");
}

// A mismatch still shows the computed words, so they can be compared with the stored ones; in the
// other states the field repeats the status text in place of a meaningless number.
void SetComputedCrc(HeaderValue* v, const CartridgeHeader& h, uint32_t crc) {
    if (h.crcStatus == CrcStatus::Ok || h.crcStatus == CrcStatus::Mismatch)
        SetWord(v, crc);
    else
        SetMissing(v, CrcStatusText(h.crcStatus));
}

} // namespace

void BuildHeaderValues(const CartridgeHeader& h, HeaderValue* values) {
    SetHeaderWord(&values[kPiConfig], h, 0x00, h.piConfig);
    SetHeaderWord(&values[kClockRate], h, 0x04, h.clockRate);
    if (HeaderHas(h, 0x04, 4)) {
        SetText(&values[kClockRateDefault], h.clockRate == 0 || h.clockRate == 0xF ? "true" : "false");
        values[kClockRateDefault].literal = true;
    } else {
        SetMissing(&values[kClockRateDefault], "missing");
    }
    SetHeaderWord(&values[kEntryPoint], h, 0x08, h.entryPoint);
    SetHeaderWord(&values[kRelease], h, 0x0C, h.release);
    if (HeaderHas(h, 0x0C, 4))
        SetLibultra(&values[kLibultra], h.release);
    else
        SetMissing(&values[kLibultra], "missing");
    SetHeaderWord(&values[kCrc1], h, 0x10, h.crc1);
    SetHeaderWord(&values[kCrc2], h, 0x14, h.crc2);
    if (!HeaderHas(h, 0x20, kNameLength) ||
        !ShiftJisName(h.name, kNameLength, values[kName].text, sizeof values[kName].text))
        SetHeaderBytes(&values[kName], h, 0x20, h.name, kNameLength);
    SetHeaderBytes(&values[kCategory], h, 0x3B, &h.category, 1);
    if (HeaderHas(h, 0x3B, 1))
        SetText(&values[kCategoryName], CategoryName(h.category));
    else
        SetMissing(&values[kCategoryName], "missing");
    SetHeaderBytes(&values[kCartridgeId], h, 0x3C, h.cartridgeId, 2);
    SetHeaderBytes(&values[kCountry], h, 0x3E, &h.country, 1);
    if (HeaderHas(h, 0x3E, 1)) {
        SetText(&values[kRegion], CountryRegionName(h.country));
        SetText(&values[kTvSystem], CountryTvSystem(h.country));
    } else {
        SetMissing(&values[kRegion], "missing");
        SetMissing(&values[kTvSystem], "missing");
    }
    if (HeaderHas(h, 0x3F, 1))
        wsprintfA(values[kVersion].text, sizeof values[kVersion].text, "%.2X", uint32_t(h.version));
    else
        SetMissing(&values[kVersion], "missing");
    SetText(&values[kBootCodeField],
            BootCodeName(h.bootCode, HeaderHas(h, 0x3E, 1) && IsPalCountry(h.country)));
    if (h.hasBootCode)
        SetWord(&values[kBootCrc32], h.bootCrc32);
    else
        SetMissing(&values[kBootCrc32], "missing");
    SetComputedCrc(&values[kCrc1Computed], h, h.crc1Computed);
    SetComputedCrc(&values[kCrc2Computed], h, h.crc2Computed);
    SetText(&values[kCrcStatus], CrcStatusText(h.crcStatus));
    SetHeaderWord(&values[kBootEntryPoint], h, 0x08, HeaderHas(h, 0x08, 4) ? BootEntryPoint(h) : 0);
}

namespace {

// Every field has a label, or the box would show a line without one.
consteval bool EveryFieldLabelled() {
    for (const char* label : kHeaderFieldLabels)
        if (label == nullptr || label[0] == '\0') return false;
    return true;
}
static_assert(EveryFieldLabelled());

consteval size_t LongestLabel() {
    size_t longest = 0;
    for (const char* label : kHeaderFieldLabels) {
        size_t n = 0;
        while (label[n] != '\0')
            ++n;
        if (n > longest) longest = n;
    }
    return longest;
}

// Each field's line: its key, a colon, blanks up to `column` (at least one), its value.
int FormatHeaderLines(const CartridgeHeader& header, const char* const* keys, size_t column, char* buffer,
                      size_t capacity) {
    HeaderValue values[kFieldCount];
    BuildHeaderValues(header, values);
    FixedText text{buffer, capacity};
    for (int f = 0; f < kFieldCount; ++f) {
        const size_t key = strlen(keys[f]);
        text.out.Append(keys[f], key);
        text.out.Put(':');
        text.out.Repeat(' ', column > key + 1 ? column - key - 1 : 1);
        text.out.Append(values[f].text);
        text.out.Append("\n", 1);
    }
    return int(text.Terminated());
}

} // namespace

int FormatCartridgeHeaderText(const CartridgeHeader& header, char* buffer, size_t capacity) {
    return FormatHeaderLines(header, kHeaderFieldNames, 0, buffer, capacity);
}

int FormatCartridgeHeaderLabelled(const CartridgeHeader& header, char* buffer, size_t capacity) {
    // One blank after the longest label's colon, as after each key of the plain text.
    return FormatHeaderLines(header, kHeaderFieldLabels, LongestLabel() + 2, buffer, capacity);
}
