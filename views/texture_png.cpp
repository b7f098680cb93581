// Writing a Graphics page as a PNG through libpng, into a file staged as the byte-order copy is.
#include "views/texture_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/byte_order.h"
#include "image/convert.h"
#include "platform/common/file_stamp.h"
#include "platform/common/named_reason.h"
#include "platform/common/staged_file.h"
#include "views/graphics.h"

namespace {

constexpr size_t kWriteBlock = 1u << 18;
// PNG's own bound on either side.
constexpr uint32_t kMaxPngRows = 0x7FFFFFFF;

// The stored bytes of a file from a word's start, read with pread rather than through the mapping:
// the picture is written while the staged file's handlers hold the fault signals, where a read of a
// page the file no longer backs could not be recovered. A file cut short meanwhile reads short, its
// missing bytes count as past the end, and the stamp then refuses the picture.
constexpr uint32_t kBandBytes = 1u << 20;
struct Band {
    uint32_t start = 0; // a multiple of 4, so that the read rule holds from it
    bool toEnd = false; // it holds every stored byte from start to the image's end
    Image image;        // the band's bytes as an image of their own, offsets counted from start
    uint8_t bytes[kBandBytes];
};

// The image's rows, from its bytes in memory or from the band of its file that holds them.
struct RowSource {
    const Image* image;
    Band band;
};

void FillBand(const Image& image, uint32_t a, Band* band) {
    band->start = a & ~3u;
    const uint32_t left = image.size > band->start ? image.size - band->start : 0;
    const uint32_t want = left < kBandBytes ? left : kBandBytes;
    const ssize_t held = ReadAt(image.file, band->bytes, want, off_t(band->start));
    const uint32_t got = held > 0 ? uint32_t(held) : 0;
    band->toEnd = want == left;
    band->image = Image{band->bytes, got, image.order, kNoFile, 0};
}

// The image and the offset in it to read count bytes from logical offset a: the image itself in
// memory, or the band, filled again when it does not hold them all.
const Image& ImageFor(RowSource* source, uint32_t a, uint32_t count, uint32_t* at) {
    const Image& image = *source->image;
    *at = a;
    if (image.file == kNoFile) return image;
    Band& band = source->band;
    const uint64_t end = uint64_t(band.start) + band.image.size;
    if (band.image.bytes == nullptr || a < band.start || (uint64_t(a) + count > end && !band.toEnd))
        FillBand(image, a, &band);
    *at = a - band.start;
    return band.image;
}

// What the staged file's writer needs; libpng reaches it through its io pointer.
struct PngWrite {
    RowSource source;
    const Page* page;
    uint32_t rows;
    int fd;
    bool changed;    // the file changed while its rows were read
    const char* why; // the first failure, null while none
    char message[128];
    size_t filled;
    uint8_t block[kWriteBlock];
};

bool FlushBlock(PngWrite* w) {
    if (w->filled > 0 && w->why == nullptr && !WriteWhole(w->fd, w->block, w->filled))
        w->why = strerror(errno);
    w->filled = 0;
    return w->why == nullptr;
}

void WriteData(png_structp png, png_bytep data, size_t length) {
    PngWrite* w = static_cast<PngWrite*>(png_get_io_ptr(png));
    while (length > 0 && w->why == nullptr) {
        const size_t room = kWriteBlock - w->filled;
        const size_t n = length < room ? length : room;
        memcpy(w->block + w->filled, data, n);
        w->filled += n;
        data += n;
        length -= n;
        if (w->filled == kWriteBlock) FlushBlock(w);
    }
    if (w->why != nullptr) png_error(png, w->why);
}

void FlushData(png_structp) {}

// libpng reports by a jump; its text is kept, for the one it can give (out of memory, mostly).
void OnPngError(png_structp png, png_const_charp message) {
    PngWrite* w = static_cast<PngWrite*>(png_get_error_ptr(png));
    // The message may be formatted in a frame the jump leaves.
    if (w->why == nullptr) {
        snprintf(w->message, sizeof w->message, "%s", message);
        w->why = w->message;
    }
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The rows, decoded one at a time into a row that libpng compresses: RGBA, 8 bits a channel, the
// order a Texel keeps its bytes in.
void WriteRows(png_structp png, PngWrite* w) {
    Page page = *w->page;
    TexelPalette palette;
    uint32_t at = 0;
    const Image& held = ImageFor(&w->source, page.paletteOffset, 2 * 256, &at);
    page.paletteOffset = at;
    ReadTexelPalette(held, page, &palette);
    Texel row[kMaxTextureWidth];
    const uint32_t rowBytes = TextureRowBytes(page.texelFormat, page.textureWidth);
    uint32_t a = uint32_t(page.topOffset);
    for (uint32_t y = 0; y < w->rows; ++y, a += rowBytes) {
        const Image& rows = ImageFor(&w->source, a, rowBytes, &at);
        DecodeTextureRow(rows, page, palette, at, row);
        png_write_row(png, reinterpret_cast<png_const_bytep>(row));
    }
}

const char* WritePng(int fd, void* context) {
    PngWrite* w = static_cast<PngWrite*>(context);
    w->fd = fd;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w, OnPngError, OnPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return strerror(ENOMEM);
    }
    const FileHandle file = w->source.image->file;
    const FileStamp before = file != kNoFile ? SettledStampOf(file) : FileStamp{};
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, w, WriteData, FlushData);
        // A whole image of a narrow 4-bit texture is millions of rows, which PNG allows.
        png_set_user_limits(png, kMaxPngRows, kMaxPngRows);
        png_set_IHDR(png, info, w->page->textureWidth, w->rows, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_write_info(png, info);
        WriteRows(png, w);
        png_write_end(png, info);
        FlushBlock(w);
        if (w->why == nullptr && file != kNoFile && !SameStamp(before, StampOf(file))) {
            w->changed = true;
            w->why = "changed while it was being read";
        }
    } else if (w->why == nullptr) {
        w->why = "the PNG could not be written";
    }
    png_destroy_write_struct(&png, &info);
    return w->why;
}

} // namespace

uint32_t TexturePictureRows(const Image& image, const Page& page, bool whole) {
    if (!whole) return TexturePageRows(page.textureWidth);
    const uint32_t size = LogicalSize(image);
    const uint32_t top = uint32_t(page.topOffset);
    if (top >= size) return 0;
    const uint32_t rowBytes = TextureRowBytes(page.texelFormat, page.textureWidth);
    return (size - top - 1) / rowBytes + 1;
}

bool WriteTexturePng(const Image& image, const Page& page, bool whole, const char* imageName,
                     const char* outputPath, bool force, char* reason, size_t capacity) {
    static PngWrite w;
    w.source.image = &image;
    w.source.band.image = Image{};
    w.page = &page;
    w.rows = TexturePictureRows(image, page, whole);
    w.changed = false;
    w.why = nullptr;
    w.filled = 0;
    if (w.rows == 0) {
        snprintf(reason, capacity, "%s: no texel row from offset %08X: the image ends at %08X", outputPath,
                 uint32_t(page.topOffset), LogicalSize(image));
        return false;
    }
    if (w.rows > kMaxPngRows) {
        snprintf(reason, capacity, "%s: %u rows are more than a PNG can hold (2147483647)", outputPath,
                 w.rows);
        return false;
    }
    const bool written = WriteBesideImage(image.file, outputPath, force, WritePng, &w, reason, capacity);
    // The picture is of no one state of the image: the image, not the output, is named.
    if (!written && w.changed) FormatNamedReason(reason, capacity, "", imageName, strlen(imageName), w.why);
    return written;
}
