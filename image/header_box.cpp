// The Cartridge Header command's text: the whole header, the boot code and the checksums.
#include "image/header_box.h"

#include "image/cartridge_header.h"
#include "image/header_text.h"
#include "image/image_guard.h"

int FormatHeaderBoxText(Image* image, char* buffer, size_t capacity) {
    static CartridgeHeader header;
    // The checksums read the first MiB of the program: a file cut short meanwhile is read again.
    RunImageOperation(image, [image] { ReadCartridgeHeader(*image, &header); });
    int length = FormatCartridgeHeaderLabelled(header, buffer, capacity);
    // A box shows a last line feed as an empty line under the text.
    if (length > 0 && buffer[length - 1] == '\n') buffer[--length] = '\0';
    return length;
}
