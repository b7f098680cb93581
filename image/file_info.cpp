// The File Info text: the file's name and four fields of the cartridge header.
#include "image/file_info.h"

#include "app/app_state.h"
#include "image/byte_order.h"
#include "image/image_guard.h"
#include "platform/platform.h"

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

// The file's name as the text shows it: no filter turns a byte into a zero, so it stays whole.
void FilterTitle(InfoByteFilter filter, char* title, size_t capacity) {
    size_t n = 0;
    for (const char* p = AppState.fileTitle; *p != '\0' && n + 1 < capacity; ++p)
        title[n++] = Filtered(filter, static_cast<uint8_t>(*p));
    title[n] = '\0';
}

struct Text {
    char* buffer;
    size_t capacity;
    InfoByteFilter filter;
    size_t length = 0;
    void Put(char c) {
        if (length + 1 < capacity) buffer[length++] = c;
    }
    void Put(const char* s) {
        for (; *s != '\0'; ++s)
            Put(*s);
    }
    // A byte past the end of a short image is left out, the field shows only what exists.
    void PutBytes(uint32_t offset, uint32_t count) {
        for (uint32_t L = offset; L < offset + count; ++L)
            if (HasLogicalByte(L)) Put(Filtered(filter, LogicalByte(L)));
    }
};

int FormatShortHeader(char* buffer, size_t capacity, const char* title, InfoByteFilter filter) {
    Text text{buffer, capacity, filter};
    text.Put("File Name: ");
    text.Put(title);
    text.Put("\n\nCartridge Name: ");
    text.PutBytes(kNameOffset, kNameLength);
    text.Put("\n\nCountry Code: ");
    text.PutBytes(kCountryOffset, 1);
    text.Put("\n\nCartridge ID: ");
    text.PutBytes(kIdOffset, 2);
    text.Put("\n\nManufacturer Code: ");
    text.PutBytes(kManufacturerOffset, 1);
    if (capacity > 0) buffer[text.length] = '\0';
    return static_cast<int>(text.length);
}

int FormatFullHeader(char* buffer, size_t capacity, const char* title, InfoByteFilter filter) {
    const auto b = [filter](uint32_t L) {
        return static_cast<int>(static_cast<uint8_t>(Filtered(filter, LogicalByte(L))));
    };
    return wsprintfA(buffer, capacity,
                     "File Name: %s\n\nCartridge Name: %c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c\n\n"
                     "Country Code: %c\n\nCartridge ID: %c%c\n\nManufacturer Code: %c",
                     title, b(32), b(33), b(34), b(35), b(36), b(37), b(38), b(39), b(40), b(41), b(42),
                     b(43), b(44), b(45), b(46), b(47), b(48), b(49), b(50), b(51), b(62), b(60), b(61),
                     b(59));
}

struct InfoText {
    char* buffer;
    size_t capacity;
    Filters filters;
    int length;
};

// Formatted whole at each run, so a run cut off by a file that shrank leaves nothing behind.
void FormatInfoText(void* context) {
    InfoText* text = static_cast<InfoText*>(context);
    char title[sizeof AppState.fileTitle];
    FilterTitle(text->filters.name, title, sizeof title);
    text->length = HasLogicalByte(kHeaderEnd - 1)
                       ? FormatFullHeader(text->buffer, text->capacity, title, text->filters.image)
                       : FormatShortHeader(text->buffer, text->capacity, title, text->filters.image);
}

} // namespace

int FormatFileInfo(char* buffer, size_t capacity, InfoByteFilter nameFilter, InfoByteFilter imageFilter) {
    InfoText text{buffer, capacity, {nameFilter, imageFilter}, 0};
    if (!RunImageOperation(FormatInfoText, &text)) {
        if (capacity > 0) buffer[0] = '\0';
        return 0;
    }
    return text.length;
}

void ShowFileInfo(Window* window) {
    if (AppState.imageBase == nullptr) return;
    char text[512];
    const int length = FormatFileInfo(text, sizeof text);
    MessageBoxA(window, text, length, "File Info", MB_OK | MB_ICONINFORMATION);
}
