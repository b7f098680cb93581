// The Cartridge Header command: the whole header, the boot code and the checksums in a message box.
#include "image/header_box.h"

#include "app/app_state.h"
#include "image/cartridge_header.h"
#include "image/header_text.h"
#include "image/image_guard.h"
#include "platform/platform.h"

int FormatHeaderBoxText(char* buffer, size_t capacity) {
    static CartridgeHeader header;
    // The checksums read the first MiB of the program: a file cut short meanwhile is read again.
    RunImageOperation([] { ReadCartridgeHeader(&header); });
    int length = FormatCartridgeHeaderText(header, buffer, capacity);
    // A box shows a last line feed as an empty line under the text.
    if (length > 0 && buffer[length - 1] == '\n') buffer[--length] = '\0';
    return length;
}

void ShowCartridgeHeader(Window* window) {
    if (AppState.imageBase == nullptr) return;
    static char text[kHeaderTextCapacity];
    const int length = FormatHeaderBoxText(text, sizeof text);
    MessageBoxA(window, text, length, "Cartridge Header", MB_OK | MB_ICONINFORMATION | MB_FIXEDFONT);
}
