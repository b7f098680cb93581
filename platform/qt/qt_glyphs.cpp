// The text conversions of the byte-to-glyph map between bytes and Qt text.
#include "platform/qt/qt_glyphs.h"

#include <QList>

namespace {

// The length of the well-formed UTF-8 sequence at bytes[0..count), 0 when there is none there.
size_t Utf8SequenceLength(const unsigned char* bytes, size_t count, char32_t* decoded) {
    // The first byte is read unconditionally, so count must be at least 1; the loop in MessageText
    // ensures it.
    const unsigned char lead = bytes[0];
    size_t length = 0;
    char32_t value = 0;
    char32_t lowest = 0;
    // C0 and C1 could only start overlong forms, and leads above F4 only values past 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (length > count) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    // Overlong forms and surrogates are rejected: E0 80 80 gives 0, below 0x800, and ED A0 80
    // gives 0xD800.
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *decoded = value;
    return length;
}

} // namespace

QString GlyphText(const char* bytes, size_t count) {
    QString text;
    text.reserve(static_cast<qsizetype>(count));
    for (size_t i = 0; i < count; ++i) {
        const char32_t glyph = GlyphOfByte(static_cast<uint8_t>(bytes[i]));
        text.append(QString::fromUcs4(&glyph, 1));
    }
    return text;
}

size_t BytesOfGlyphText(const QString& text, char* bytes, size_t capacity) {
    size_t count = 0;
    // A surrogate pair is one element here, so a character outside the basic plane yields one
    // byte, not two.
    for (const char32_t c : text.toUcs4()) {
        if (count >= capacity) break;
        const int byte = ByteOfGlyph(c);
        bytes[count++] = static_cast<char>(byte < 0 ? '?' : byte);
    }
    return count;
}

QString MessageText(const char* bytes, size_t count) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    QString text;
    for (size_t i = 0; i < count;) {
        char32_t c = 0;
        const size_t length = data[i] >= 0x80 ? Utf8SequenceLength(data + i, count - i, &c) : 0;
        if (length > 0) {
            i += length;
        } else {
            // A byte that starts no valid sequence is consumed alone and decoding resumes at the
            // next one: C3 41 shows two glyphs.
            c = data[i] == '\n' ? U'\n' : GlyphOfByte(data[i]);
            ++i;
        }
        text.append(QString::fromUcs4(&c, 1));
    }
    return text;
}
