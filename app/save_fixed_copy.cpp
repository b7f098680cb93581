// File > Save Fixed Copy...: a copy of the cartridge whose two checksums are the ones its boot code
// computes, named in the save-file dialog and written as the dump's --fix-checksum writes it.
#include "app/save_fixed_copy.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/block_image.h"
#include "app/image_file.h"
#include "image/byte_order.h"
#include "image/convert.h"
#include "image/fixed_copy.h"
#include "platform/common/file_stamp.h"
#include "platform/platform.h"

namespace {

constexpr char kCaption[] = "Save Fixed Copy";

} // namespace

void ProposeFixedCopyName(const char* title, char* name, size_t capacity) {
    if (capacity == 0) return;
    const char* dot = strrchr(title, '.');
    if (dot == nullptr || dot == title)
        snprintf(name, capacity, "%s.fixed", title);
    else
        snprintf(name, capacity, "%.*s.fixed%s", int(dot - title), title, dot);
}

void SaveFixedCopy(Window* window) {
    std::vector<uint8_t> bytes;
    FixedChecksums fixed;
    bool made = false;
    ByteOrder order = ByteOrder::V64;
    FileHandle file = kNoFile;
    bool unchanged = true;
    WithCartridge([&] {
        order = AppState.byteOrder;
        file = AppState.imageFile;
        unchanged = RanUnchanged(file, [&] {
            RunImageOperation([&] { made = BuildFixedCopy(AppImage(), order, &bytes, &fixed); });
        });
        return 0;
    });
    if (!unchanged) {
        ReportSaveRefusal(window, kCaption, "Cannot make a copy of ", AppState.fileTitle,
                          "it changed while it was being read");
        return;
    }
    if (!made) {
        char refusal[256];
        FormatFixRefusal(fixed, refusal, sizeof refusal);
        ReportSaveRefusal(window, kCaption, "Cannot make a copy of ", AppState.fileTitle, refusal);
        return;
    }
    char path[PATH_MAX] = {};
    ProposeFixedCopyName(AppState.fileTitle, path, sizeof path);
    char extension[8];
    snprintf(extension, sizeof extension, "%s", ByteOrderName(order));
    if (!AskSaveName(window, kCaption, "N64 images\0*.v64;*.z64;*.n64;*.rom;*.bin\0All Files\0*.*\0\0",
                     extension, file, path, sizeof path))
        return;
    // The image as it is loaded, whatever has since become of the path it was loaded from: the write
    // refuses it again at the rename, whatever name reaches it then.
    char input[64];
    snprintf(input, sizeof input, "/proc/self/fd/%d", file);
    char reason[PATH_MAX + 256];
    // The dialog has asked before a file is replaced.
    if (!WriteFileFromImage(input, path, bytes.data(), bytes.size(), true, reason, sizeof reason))
        ReportSaveFailure(window, kCaption, reason, "the copy");
}
