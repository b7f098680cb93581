// A random walk of the Graphics view's commands and keys through the main window on the grid, over
// images in memory that end at a guard page: after every paint the page start lies within the image's
// last full page, the width is one the format can have, the row stride is its texture row, and no
// painter, palette read or Copy Page has read past the image.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "platform/resource_types.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"
#include "views/graphics.h"

namespace {

constexpr int kSteps = 10000;
constexpr uint32_t kSeed = 0x6A7E21u;

class GraphicsWalk : public GridAppTest {
  protected:
    uint32_t Pick(uint32_t count) { return static_cast<uint32_t>(random() % count); }

    void CheckAfterPaint() {
        ++paintsChecked;
        if (!violation.empty() || AppState.viewMode != kViewGraphics || AppState.imageBase == nullptr) return;
        ++graphicsPaints;
        const TexelFormat format = AppState.texelFormat;
        const uint32_t width = AppState.textureWidth;
        const int64_t pageBytes = int64_t(TexturePageRows(width)) * TextureRowBytes(format, width);
        const int64_t limit = std::max<int64_t>(0, int64_t(LogicalSize()) - pageBytes);
        const int64_t top = AppState.topOffset;
        char text[200];
        if (TextureWidthRefusal(format, width) != nullptr)
            std::snprintf(text, sizeof text, "width %u in %s", width, TexelFormatOf(format).name);
        else if (AppState.rowStride != TextureRowBytes(format, width))
            std::snprintf(text, sizeof text, "row stride %u for %u texels of %s", AppState.rowStride, width,
                          TexelFormatOf(format).name);
        else if (top < 0 || top > limit)
            std::snprintf(text, sizeof text, "topOffset 0x%X for %u logical bytes, a page of %lld",
                          uint32_t(top), LogicalSize(), static_cast<long long>(pageBytes));
        else {
            if (top == limit && limit > 0) ++lastPagePaints;
            if ((top & 1) != 0) ++oddPaints;
            return;
        }
        violation = std::string(text) + " at step " + std::to_string(step);
    }

    void InstallInMemoryImage() {
        ReleaseImage();
        AppState.imageFile = kNoFile;
        AppState.imageMapping = nullptr;
        guarded[Pick(uint32_t(guarded.size()))]->Install();
        AppState.topOffset = 0;
        InvalidateRect(window, true);
    }

    void PressKey() {
        const uint32_t keys[] = {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
        PostKey(keys[Pick(std::size(keys))], -1, Pick(3) == 0 ? FSHIFT : 0);
    }

    void Scroll() {
        switch (Pick(3)) {
        case 0:
            PostWindowMessage(WM_MOUSEWHEEL, uintptr_t(uint16_t(int16_t(Pick(481)) - 240)) << 16 |
                                                 (Pick(3) == 0 ? MK_CONTROL : 0));
            break;
        case 1:
            PostWindowMessage(WM_VSCROLL, uintptr_t(SB_THUMBTRACK) | uintptr_t(Pick(0x10000)) << 16);
            break;
        default: PostWindowMessage(WM_VSCROLL, Pick(8)); break;
        }
    }

    // The offset and the palette as the dialogs' fields take them: anywhere in the image, past it,
    // near the top of the 32-bit range.
    std::string OffsetText() {
        char text[32];
        switch (Pick(5)) {
        case 0: std::snprintf(text, sizeof text, "%X", static_cast<uint32_t>(random())); break;
        case 1: std::snprintf(text, sizeof text, "%X", Pick(AppState.imageSize + 4000)); break;
        case 2: std::snprintf(text, sizeof text, "%X", 0xFFFFFE00u + Pick(0x200)); break;
        case 3: std::snprintf(text, sizeof text, "none"); break;
        default: text[0] = '\0'; break;
        }
        return text;
    }

    void OpenDialog(int command, int field) {
        const std::string text = OffsetText();
        SetDialogScript([text, field](Window* dialog) {
            TypeText(dialog, field, text.c_str());
            PressEnter(dialog);
        });
        PostCommand(command);
    }

    void TakeStep() {
        const uint32_t choice = Pick(100);
        if (choice < 45)
            PressKey();
        else if (choice < 60)
            Scroll();
        else if (choice < 70)
            PostCommand(ID_VIEW_GRAPHICS_FORMAT_RGBA16 + int(Pick(kTexelFormatCount)));
        else if (choice < 76)
            OpenDialog(ID_VIEW_ADDRESS_OFFSET, IDC_OFFSET);
        else if (choice < 82)
            OpenDialog(ID_VIEW_GRAPHICS_PALETTE, IDC_PALETTE_OFFSET);
        else if (choice < 88)
            PostKey(VkLetter('C'), CtrlCharacter('C'));
        else if (choice < 91)
            InstallInMemoryImage();
        else if (choice < 95)
            PostKey(VkLetter('G'), CtrlCharacter('G'));
        else
            PostCommand(Pick(2) == 0 ? ID_VIEW_MEMORY : ID_VIEW_PROGRAM);
    }

    std::mt19937 random{kSeed};
    std::vector<std::unique_ptr<GuardedImage>> guarded;
    int step = 0;
    long paintsChecked = 0, graphicsPaints = 0, lastPagePaints = 0, oddPaints = 0;
    std::string violation;
};

TEST_F(GraphicsWalk, KeepsThePageWithinTheImageAndTheWidthOneTheFormatHas) {
    // Shorter than any page, about a page, and a few pages, odd sizes among them.
    for (size_t size : {1u, 2u, 3u, 97u, 1535u, 2048u, 18433u, 65536u, 200001u}) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        guarded.push_back(std::make_unique<GuardedImage>(bytes));
        ASSERT_TRUE(guarded.back()->ok());
    }
    SetPaintHook([this](Window*) { CheckAfterPaint(); });
    InstallInMemoryImage();
    PostKey(VkLetter('G'), CtrlCharacter('G'));
    for (step = 0; step < kSteps && violation.empty(); ++step) {
        TakeStep();
        ASSERT_TRUE(PumpProgram()) << "quit at step " << step << ": "
                                   << (FirstFailedCall() != nullptr ? FirstFailedCall() : "no failed call");
    }
    EXPECT_EQ(violation, "") << "seed " << kSeed;
    EXPECT_EQ(FirstFailedCall(), nullptr);
    // What the walk reached, so that a walk that stopped doing anything cannot pass unseen.
    EXPECT_GT(graphicsPaints, kSteps / 4);
    EXPECT_GT(lastPagePaints, kSteps / 100);
    EXPECT_GT(oddPaints, kSteps / 200);
    EXPECT_GT(ClipboardPictureWrites(), kSteps / 50);
    std::printf("paints %ld, of the Graphics view %ld: last page %ld, odd offsets %ld; pictures copied %d\n",
                paintsChecked, graphicsPaints, lastPagePaints, oddPaints, ClipboardPictureWrites());
}

} // namespace
