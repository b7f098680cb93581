// The File Info text: the file's name and four fields of the cartridge header.
#include "image/file_info.h"

#include <cstring>

#include "image/byte_order.h"
#include "image/image_guard.h"
#include "platform/platform.h"
#include "platform/text_buffer.h"

namespace {

// The header fields in the order the text shows them, by logical offset: the internal name, the
// country code, the two-character cartridge ID and the one-character code before it.
constexpr uint32_t kNameOffset = 0x20;
constexpr uint32_t kNameLength = 20;
constexpr uint32_t kCountryOffset = 0x3E;
constexpr uint32_t kIdOffset = 0x3C;
constexpr uint32_t kManufacturerOffset = 0x3B;
constexpr uint32_t kHeaderEnd = 0x40;

struct Filters {
    InfoByteFilter name;
    InfoByteFilter image;
};

char Filtered(InfoByteFilter filter, uint8_t c) {
    return filter != nullptr ? filter(c) : static_cast<char>(c);
}

// The longest name the text shows; a longer one is cut there.
constexpr size_t kTitleCapacity = 256;

// The file's name as the text shows it: no filter turns a byte into a zero, so it stays whole.
void FilterTitle(InfoByteFilter filter, const char* fileTitle, char* title, size_t capacity) {
    size_t n = 0;
    for (const char* p = fileTitle; *p != '\0' && n + 1 < capacity; ++p)
        title[n++] = Filtered(filter, static_cast<uint8_t>(*p));
    title[n] = '\0';
}

// A byte past the end of a short image is left out, the field shows only what exists.
void PutBytes(TextBuffer* out, const Image& image, InfoByteFilter filter, uint32_t offset, uint32_t count) {
    for (uint32_t L = offset; L < offset + count; ++L)
        if (HasLogicalByte(image, L)) out->Put(Filtered(filter, LogicalByte(image, L)));
}

int FormatShortHeader(const Image& image, char* buffer, size_t capacity, const char* title,
                      InfoByteFilter filter) {
    FixedText text{buffer, capacity};
    TextBuffer* out = &text.out;
    out->Append("File Name: ");
    out->Append(title);
    out->Append("\n\nCartridge Name: ");
    PutBytes(out, image, filter, kNameOffset, kNameLength);
    out->Append("\n\nCountry Code: ");
    PutBytes(out, image, filter, kCountryOffset, 1);
    out->Append("\n\nCartridge ID: ");
    PutBytes(out, image, filter, kIdOffset, 2);
    out->Append("\n\nManufacturer Code: ");
    PutBytes(out, image, filter, kManufacturerOffset, 1);
    return static_cast<int>(text.Terminated());
}

int FormatFullHeader(const Image& image, char* buffer, size_t capacity, const char* title,
                     InfoByteFilter filter) {
    const auto b = [&image, filter](uint32_t L) {
        return static_cast<int>(static_cast<uint8_t>(Filtered(filter, LogicalByte(image, L))));
    };
    return wsprintfA(buffer, capacity,
                     "File Name: %s\n\nCartridge Name: %c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c\n\n"
                     "Country Code: %c\n\nCartridge ID: %c%c\n\nManufacturer Code: %c",
                     title, b(32), b(33), b(34), b(35), b(36), b(37), b(38), b(39), b(40), b(41), b(42),
                     b(43), b(44), b(45), b(46), b(47), b(48), b(49), b(50), b(51), b(62), b(60), b(61),
                     b(59));
}

struct InfoText {
    const Image* image;
    const char* fileTitle;
    char* buffer;
    size_t capacity;
    Filters filters;
    int length;
};

// Formatted whole at each run, so a run cut off by a file that shrank leaves nothing behind.
void FormatInfoText(void* context) {
    InfoText* text = static_cast<InfoText*>(context);
    const Image& image = *text->image;
    char title[kTitleCapacity];
    FilterTitle(text->filters.name, text->fileTitle, title, sizeof title);
    text->length = HasLogicalByte(image, kHeaderEnd - 1)
                       ? FormatFullHeader(image, text->buffer, text->capacity, title, text->filters.image)
                       : FormatShortHeader(image, text->buffer, text->capacity, title, text->filters.image);
}

} // namespace

int FormatFileInfo(Image* image, const char* fileTitle, char* buffer, size_t capacity,
                   InfoByteFilter nameFilter, InfoByteFilter imageFilter) {
    InfoText text{image, fileTitle, buffer, capacity, {nameFilter, imageFilter}, 0};
    if (!RunImageOperation(image, FormatInfoText, &text)) {
        if (capacity > 0) buffer[0] = '\0';
        return 0;
    }
    return text.length;
}
