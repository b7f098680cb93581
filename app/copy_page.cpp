// The Copy Page command: the page painted into characters instead of pixels, put on the clipboard.
#include "app/copy_page.h"

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/navigation.h"
#include "image/image_guard.h"
#include "platform/common/text_surface.h"
#include "platform/platform.h"
#include "platform/printed.h"
#include "views/views.h"

namespace {

constexpr int kHeaderLine = 1;
constexpr int kLastRowLine = kHeaderLine + kPageRows;

TextSurface surface;

// The page as the window paints it, by the same painters, into the text surface.
bool PaintPageText() {
    DeviceContext* dc = CreateTextDC(&surface);
    if (dc == nullptr) {
        QuitOnFailure("CreateTextDC");
        return false;
    }
    Font* previousFont = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    if (previousFont == nullptr) QuitOnFailure("SelectObject");
    RunImageOperation([dc] {
        EraseTextSurface(&surface);
        ClampTopOffset();
        PaintCurrentView(dc);
    });
    if (previousFont != nullptr && SelectObject(dc, previousFont) == nullptr) QuitOnFailure("SelectObject");
    DeleteDC(dc);
    return true;
}

} // namespace

int FormatPageText(char* buffer, size_t capacity) {
    if (capacity == 0) return -1;
    size_t length = 0;
    const auto put = [buffer, capacity, &length](char c) {
        if (length + 1 < capacity) buffer[length++] = c;
    };
    buffer[0] = '\0';
    if (!PaintPageText()) return -1;
    for (int line = kHeaderLine; line <= kLastRowLine; ++line) {
        char cells[kTextSurfaceColumns];
        const int count = TextSurfaceLine(surface, line, 1, cells);
        for (int i = 0; i < count; ++i)
            put(Printed(uint8_t(cells[i]), false));
        put('\n');
    }
    buffer[length] = '\0';
    return int(length);
}

void CopyPage(Window* window) {
    if (AppState.imageBase == nullptr) return;
    // 25 lines of at most 128 cells and a line feed.
    static char text[(kLastRowLine - kHeaderLine + 1) * (kTextSurfaceColumns + 1) + 1];
    const int length = FormatPageText(text, sizeof text);
    // As with a message box, the result is not checked: a clipboard another program holds open only
    // leaves the copy undone.
    if (length >= 0) SetClipboardText(window, text, size_t(length));
}
