// File > Save Picture...: the Graphics view's page written as a PNG through the dump's writer.
#include "app/save_picture.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/block_image.h"
#include "app/image_file.h"
#include "platform/platform.h"
#include "views/texture_png.h"

namespace {

// Proposes a name from the image's title and the page's offset, asks for a path and hands the page
// to the PNG writer. The path buffer carries the proposal into the dialog and the chosen name out
// of it, and nothing is written unless the dialog gives a name.
constexpr char kCaption[] = "Save Picture";

} // namespace

void ProposePictureName(const char* title, uint32_t offset, char* name, size_t capacity) {
    if (capacity == 0) return;
    const char* dot = strrchr(title, '.');
    // The stem ends at the last dot: 4 characters of "game.z64", 7 of "game.v1.z64". A title whose
    // only dot comes first, such as ".z64", is kept whole, as cutting there would leave no stem.
    const int stem = dot == nullptr || dot == title ? int(strlen(title)) : int(dot - title);
    snprintf(name, capacity, "%.*s-%08X.png", stem, title, offset);
}

void SavePicture(Window* window) {
    if (AppState.imageBase == nullptr || AppState.viewMode != kViewGraphics) {
        MessageBeep(MB_OK);
        return;
    }
    char path[PATH_MAX] = {};
    ProposePictureName(AppState.fileTitle, uint32_t(AppState.topOffset), path, sizeof path);
    const FileHandle cartridge = WithCartridge([] { return AppState.imageFile; });
    if (!AskSaveName(window, kCaption, "PNG pictures\0*.png\0All Files\0*.*\0\0", "png", cartridge, path,
                     sizeof path))
        return;
    char reason[PATH_MAX + 256];
    // The dialog has asked before a file is replaced.
    if (!WriteTexturePng(AppImage(), AppPage(), false, AppState.fileTitle, path, true, reason, sizeof reason))
        ReportSaveFailure(window, kCaption, reason, "the picture");
}
