// The Graphics view's commands, keys, palette dialog and Copy Page.
#include "app/graphics.h"

#include <cstring>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/commands.h"
#include "app/navigation.h"
#include "image/image_guard.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "search/offset_conversion.h"
#include "views/graphics.h"

namespace {

// The offset dialog's field: eight hexadecimal digits and the terminating zero.
constexpr int kPaletteCharacters = 9;

// Rounds up to a multiple of the format's width step: with a step of 2, 33 becomes (33 + 1) / 2 *
// 2 = 34 and 34 stays; with a step of 1 nothing changes.
uint32_t EvenUp(uint32_t width, TexelFormat format) {
    const uint32_t step = TextureWidthStep(format);
    return (width + step - 1) / step * step;
}

bool IsNoPalette(const char* text) {
    if (text[0] == '\0') return true;
    const char none[] = "NONE";
    // The count includes the terminating zero, so "NONE1" fails at its last character, and a
    // shorter text such as "NO" fails at its own zero before anything past it is read.
    for (size_t i = 0; i < sizeof none; ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - 'a' + 'A') : text[i];
        if (c != none[i]) return false;
    }
    return true;
}

// The packed picture of a page: the header, then its rows top-down, blue, green, red and alpha.
uint8_t picture[sizeof(BitmapInfoHeader) + size_t(kMaxTextureWidth) * kTexturePageHeight * 4];

} // namespace

// Computed afresh from format and width, while AppState.rowStride holds a stored result: whatever
// changes either value must store the stride again.
uint32_t TextureStride() {
    return TextureRowBytes(AppState.texelFormat, AppState.textureWidth);
}

// The command's distance from the first format id indexes kTexelFormats, so the menu ids must stay
// consecutive and in the table's order.
void ChooseTexelFormat(Window* window, int commandId) {
    const int first = ID_VIEW_GRAPHICS_FORMAT_RGBA16;
    if (commandId < first || commandId >= first + int(kTexelFormatCount)) return;
    CheckMenuRadioItem(GetMenu(window), first, first + int(kTexelFormatCount) - 1, commandId, MF_BYCOMMAND);
    AppState.texelFormat = kTexelFormats[commandId - first].format;
    // Must precede SwitchView, which derives the row stride from the format and width stored here.
    AppState.textureWidth = EvenUp(AppState.textureWidth, AppState.texelFormat);
    SwitchView(window, kViewGraphics);
}

uint32_t SteppedTextureWidth(uint32_t width, TexelFormat format, uint32_t virtualKey, bool shift) {
    const uint32_t step = TextureWidthStep(format);
    uint32_t next = width;
    // Unsigned arithmetic: width must be at least one step, or the subtraction wraps to a huge
    // value. At exactly one step it gives 0, which the lower limit below raises again.
    if (virtualKey == VK_LEFT) next = shift ? width / 2 : width - step;
    if (virtualKey == VK_RIGHT) next = shift ? width * 2 : width + step;
    // Halving an odd width of a 4-bit format would leave half a byte a row: down to the step below.
    next = next / step * step;
    if (next < step) next = step;
    // Doubling 400 gives 800, which ends here at 592; being even, that limit suits the 4-bit
    // formats too.
    if (next > kMaxTextureWidth) next = kMaxTextureWidth;
    return next;
}

bool HandleGraphicsKey(Window* window, uint32_t virtualKey, bool shift) {
    if (AppState.viewMode != kViewGraphics || (virtualKey != VK_LEFT && virtualKey != VK_RIGHT)) return false;
    AppState.textureWidth =
        SteppedTextureWidth(AppState.textureWidth, AppState.texelFormat, virtualKey, shift);
    // SwitchView is not called on this path, so the stored stride has to follow the new width
    // here.
    AppState.rowStride = TextureStride();
    // The picture's area is drawn whole at every paint, so the page needs no erasing.
    if (!InvalidateRect(window, false)) QuitOnFailure("InvalidateRect");
    return true;
}

intptr_t PaletteDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    char buffer[16] = {};
    switch (message) {
    case WM_INITDIALOG:
        SendMessageA(GetDlgItem(dialog, IDC_PALETTE_OFFSET), EM_LIMITTEXT, kPaletteCharacters - 1, 0);
        // Without a palette the buffer stays empty, and an empty field confirmed with OK means no
        // palette again.
        if (AppState.hasPalette) wsprintfA(buffer, sizeof buffer, "%lX", AppState.paletteOffset);
        if (!SetWindowTextA(GetDlgItem(dialog, IDC_PALETTE_OFFSET), buffer)) QuitOnFailure("SetWindowTextA");
        return 1;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case IDOK:
            // An empty field and a failed read both give 0 and are treated alike, as no palette.
            if (GetWindowTextA(GetDlgItem(dialog, IDC_PALETTE_OFFSET), buffer, kPaletteCharacters) <= 0)
                buffer[0] = 0;
            AppState.hasPalette = !IsNoPalette(buffer);
            AppState.paletteOffset = AppState.hasPalette ? ConvertOffset(buffer) : 0;
            EndDialog(dialog, 0);
            return 1;
        // Leaves the palette as it was; only OK writes to AppState.
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        default: return 0;
        }
    default: return 0;
    }
}

size_t FormatPagePicture(uint8_t* buffer, size_t capacity) {
    const uint32_t width = AppState.textureWidth;
    const uint32_t rows = TexturePageRows(width);
    const size_t length = sizeof(BitmapInfoHeader) + size_t(width) * rows * 4;
    if (length > capacity) return 0;
    BitmapInfoHeader header;
    header.biWidth = int32_t(width);
    // A negative height marks a DIB as top-down, which lets the rows be written in page order.
    header.biHeight = -int32_t(rows);
    header.biSizeImage = uint32_t(length - sizeof header);
    memcpy(buffer, &header, sizeof header);
    RunImageOperation([buffer, width, rows] {
        // Clamped before the page is taken, so that the first row starts at an offset valid for
        // the current stride.
        ClampTopOffset();
        const Image image = AppImage();
        const Page page = AppPage();
        TexelPalette palette;
        ReadTexelPalette(image, page, &palette);
        Texel row[kMaxTextureWidth];
        uint8_t* to = buffer + sizeof(BitmapInfoHeader);
        uint32_t a = uint32_t(page.topOffset);
        // The source advances by the stride in bytes, which depends on the format, while the
        // output always advances four bytes a texel.
        for (uint32_t r = 0; r < rows; ++r, a += TextureStride()) {
            DecodeTextureRow(image, page, palette, a, row);
            for (uint32_t k = 0; k < width; ++k, to += 4) {
                to[0] = row[k].b;
                to[1] = row[k].g;
                to[2] = row[k].r;
                to[3] = row[k].a;
            }
        }
    });
    return length;
}

void CopyGraphicsPage(Window* window) {
    if (AppState.imageBase == nullptr) return;
    // A length of 0 means the picture did not fit, and the clipboard is then left alone.
    const size_t length = FormatPagePicture(picture, sizeof picture);
    // As Copy Page's text: a clipboard another program holds leaves the copy undone.
    if (length > 0) SetClipboardData(window, CF_DIB, picture, length);
}
