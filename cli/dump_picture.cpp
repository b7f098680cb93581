// The Graphics view on the command line: the page the window would show at an offset, or every
// texture row to the image's end, written as a PNG file.
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "app/navigation.h"
#include "cli/dump.h"
#include "cli/dump_run.h"
#include "search/offset_conversion.h"
#include "views/graphics.h"
#include "views/texture_png.h"

int DumpPicture(const DumpOptions& options) {
    if (!LoadDumpFile(options, options.file)) return 2;
    AppState.viewMode = kViewGraphics;
    AppState.texelFormat = options.texelFormat;
    AppState.textureWidth = options.textureWidth;
    AppState.rowStride = TextureRowBytes(options.texelFormat, options.textureWidth);
    AppState.hasPalette = options.hasPalette;
    AppState.paletteOffset = options.paletteOffset;
    // The offset dialog's field holds 8 characters; the rest of a longer text is never read.
    char field[9] = {};
    strncpy(field, options.offsetText, sizeof field - 1);
    AppState.topOffset = int32_t(ConvertOffset(field));
    // A page is where the window would put it; every row from the offset is taken as it is.
    if (!options.all) ClampTopOffset();
    char reason[4096 + 256];
    if (!WriteTexturePng(AppImage(), AppPage(), options.all, options.file, options.pngPath, options.force,
                         reason, sizeof reason)) {
        ReportLine(reason);
        return Finish(2);
    }
    return Finish(0);
}
