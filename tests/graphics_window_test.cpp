// The Graphics view in the window on the grid: its pixels against the dump's PNG at the page's zoom
// over the backdrop, its header, its keys, its menus, the palette dialog and Copy Page's picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/graphics.h"
#include "app/save_picture.h"
#include "platform/resource_types.h"
#include "resources/resource_ids.h"
#include "tests/dump_process.h"
#include "tests/grid_app_fixture.h"
#include "tests/png_reading.h"
#include "views/graphics.h"

namespace {

constexpr int32_t kPictureX = kGridCharWidth;
constexpr int32_t kPictureY = 2 * kGridLineHeight;

// The window's picture, pixel for pixel, as the dump's PNG of the same page says it must be: each
// texel a square of the zoom, blended over the backdrop, the rest of 592 x 384 the background.
// Gives the first pixel that differs, or "".
std::string FirstDifference(Window* window, const Picture& png, uint32_t zoom) {
    for (uint32_t y = 0; y < kTexturePageHeight; ++y)
        for (uint32_t x = 0; x < kMaxTextureWidth; ++x) {
            uint32_t expected = kGridBackgroundPixel;
            if (x / zoom < png.width && y / zoom < png.height) {
                const uint8_t* t = &png.rgba[(size_t(y / zoom) * png.width + x / zoom) * 4];
                const uint32_t backdrop = BackdropAt(x, y);
                expected = BlendChannel(t[0], t[3], backdrop) << 16 |
                           BlendChannel(t[1], t[3], backdrop) << 8 | BlendChannel(t[2], t[3], backdrop);
            }
            const uint32_t shown = WindowPixel(window, kPictureX + int32_t(x), kPictureY + int32_t(y));
            if (shown != expected) {
                char text[128];
                snprintf(text, sizeof text, "pixel (%u, %u): %06X, expected %06X", x, y, shown, expected);
                return text;
            }
        }
    return "";
}

class GraphicsWindowTest : public GridAppTest {
  protected:
    void SetUp() override {
        GridAppTest::SetUp();
        // Random bytes, with texels of every alpha; the palettes are read from them too.
        std::vector<uint8_t> logical(0x30001);
        uint32_t x = 2463534242u;
        for (uint8_t& b : logical) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = uint8_t(x);
        }
        path = WriteFile("texels.v64", ToFileOrder(logical));
        OpenImageFile(window, path.c_str(), nullptr);
        Pump();
    }

    void PressShifted(uint32_t key) {
        PostKey(key, -1, FSHIFT);
        Pump();
    }

    Picture DumpPicture(const std::vector<std::string>& options) {
        const std::string out = tempDir + "/page.png";
        std::vector<std::string> args = {"--view=graphics", "--force", "--png=" + out};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(path);
        const DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadPng(out);
    }

    std::string path;
};

TEST_F(GraphicsWindowTest, ThePixelsAreTheDumpsPictureAtTheZoomOverTheBackdrop) {
    struct Case {
        int formatCommand; // 0: leave the format
        std::vector<uint32_t> keys;
        bool shift;
        const char* offset;  // typed in the offset dialog
        const char* palette; // typed in the palette dialog, null: leave it
        std::vector<std::string> options;
    };
    // clang-format off
    const Case cases[] = {
        {0,                              {},                       false, "0",     nullptr, {"--width=32"}},
        {ID_VIEW_GRAPHICS_FORMAT_RGBA32, {VK_LEFT},                true,  "1001",  nullptr, {"--format=rgba32", "--width=16", "--offset=1001"}},
        {ID_VIEW_GRAPHICS_FORMAT_IA8,    {VK_RIGHT, VK_RIGHT},     false, "2000",  nullptr, {"--format=ia8", "--width=18", "--offset=2000"}},
        {ID_VIEW_GRAPHICS_FORMAT_IA4,    {VK_RIGHT, VK_RIGHT},     true,  "7",     nullptr, {"--format=ia4", "--width=72", "--offset=7"}},
        {ID_VIEW_GRAPHICS_FORMAT_I4,     {VK_RIGHT},               true,  "100",   nullptr, {"--format=i4", "--width=144", "--offset=100"}},
        {ID_VIEW_GRAPHICS_FORMAT_CI8,    {VK_RIGHT},               true,  "300",   "2FF00", {"--format=ci8", "--width=288", "--offset=300", "--palette=2FF00"}},
        {ID_VIEW_GRAPHICS_FORMAT_CI4,    {VK_RIGHT},               true,  "400",   "none",  {"--format=ci4", "--width=576", "--offset=400"}},
        {ID_VIEW_GRAPHICS_FORMAT_I8,     {VK_RIGHT},               true,  "FFFFF", nullptr, {"--format=i8", "--width=592", "--offset=FFFFF"}},
        {ID_VIEW_GRAPHICS_FORMAT_RGBA16, {VK_LEFT, VK_LEFT, VK_LEFT}, true, "10",  nullptr, {"--width=74", "--offset=10"}},
        {ID_VIEW_GRAPHICS_FORMAT_IA16,   {VK_RIGHT},               false, "20",    nullptr, {"--format=ia16", "--width=75", "--offset=20"}},
    };
    // clang-format on
    Press(VkLetter('G'), CtrlCharacter('G'));
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& o : c.options)
            trace += o + " ";
        SCOPED_TRACE(trace);
        if (c.formatCommand != 0) Command(c.formatCommand);
        for (uint32_t key : c.keys)
            c.shift ? PressShifted(key) : Press(key);
        SetDialogScript([&c](Window* dialog) {
            TypeText(dialog, IDC_OFFSET, c.offset);
            PressEnter(dialog);
        });
        Command(ID_VIEW_ADDRESS_OFFSET);
        if (c.palette != nullptr) {
            SetDialogScript([&c](Window* dialog) {
                TypeText(dialog, IDC_PALETTE_OFFSET, c.palette);
                PressEnter(dialog);
            });
            Command(ID_VIEW_GRAPHICS_PALETTE);
        }
        const Picture png = DumpPicture(c.options);
        ASSERT_EQ(png.width, AppState.textureWidth);
        EXPECT_EQ(FirstDifference(window, png, TextureZoom(png.width)), "");
        // Left of the picture, the window's own background.
        EXPECT_EQ(WindowPixel(window, kPictureX - 1, kPictureY), kGridBackgroundPixel);
    }
}

TEST_F(GraphicsWindowTest, TheHeaderNamesTheOffsetFormatWidthAndPalette) {
    Press(VkLetter('G'), CtrlCharacter('G'));
    EXPECT_EQ(Line(1), " OFFSET 00000000   FORMAT RGBA16   WIDTH 32   PALETTE none");
    EXPECT_EQ(WindowGrid(window).cells[1][1].color, 0x000000FFu);
    Command(ID_VIEW_GRAPHICS_FORMAT_CI4);
    SetDialogScript([](Window* dialog) {
        TypeText(dialog, IDC_PALETTE_OFFSET, "1a2b");
        PressEnter(dialog);
    });
    Command(ID_VIEW_GRAPHICS_PALETTE);
    PressShifted(VK_RIGHT);
    Press(VK_DOWN);
    // A header drawn over a longer one leaves none of it, without erasing.
    EXPECT_EQ(Line(1), " OFFSET 00000020   FORMAT CI4   WIDTH 64   PALETTE 00001A2B");
    PressShifted(VK_LEFT);
    PressShifted(VK_LEFT);
    PressShifted(VK_LEFT);
    EXPECT_EQ(Line(1), " OFFSET 00000020   FORMAT CI4   WIDTH 8   PALETTE 00001A2B");
    // Nothing but the header is text: the rows of the view before are gone.
    for (int line = 2; line < kGridLines; ++line)
        EXPECT_EQ(Line(line), "") << line;
}

TEST_F(GraphicsWindowTest, LeftAndRightStepHalveAndDoubleTheWidthWithinTheFormatsWidths) {
    struct Case {
        TexelFormat format;
        uint32_t width;
        uint32_t key;
        bool shift;
        uint32_t expected;
    };
    const TexelFormat rgba16 = TexelFormat::Rgba16;
    const TexelFormat i4 = TexelFormat::I4;
    // clang-format off
    const Case cases[] = {
        {rgba16, 32,  VK_LEFT,  false, 31},  {rgba16, 32,  VK_RIGHT, false, 33},
        {rgba16, 1,   VK_LEFT,  false, 1},   {rgba16, 592, VK_RIGHT, false, 592},
        {rgba16, 33,  VK_LEFT,  true,  16},  {rgba16, 300, VK_RIGHT, true,  592},
        {rgba16, 1,   VK_LEFT,  true,  1},   {rgba16, 296, VK_RIGHT, true,  592},
        {i4,     32,  VK_LEFT,  false, 30},  {i4,     32,  VK_RIGHT, false, 34},
        {i4,     2,   VK_LEFT,  false, 2},   {i4,     592, VK_RIGHT, false, 592},
        {i4,     34,  VK_LEFT,  true,  16},  {i4,     2,   VK_LEFT,  true,  2},
        {i4,     297, VK_RIGHT, true,  592}, {i4,     6,   VK_LEFT,  true,  2},
        {i4,     32,  VK_UP,    false, 32},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << TexelFormatOf(c.format).name << " " << c.width << " key " << c.key
                                        << (c.shift ? " with Shift" : ""));
        EXPECT_EQ(SteppedTextureWidth(c.width, c.format, c.key, c.shift), c.expected);
    }
}

TEST_F(GraphicsWindowTest, TheKeysMoveTheTopByTextureRowsAndPages) {
    Press(VkLetter('G'), CtrlCharacter('G'));
    Command(ID_VIEW_GRAPHICS_FORMAT_I8);
    PressShifted(VK_LEFT);
    PressShifted(VK_LEFT);
    Press(VK_RIGHT); // i8, 9 texels a row: 9 bytes, zoom 8, 48 rows a page
    ASSERT_EQ(AppState.textureWidth, 9u);
    const uint32_t size = 0x30000; // the V64 file's whole half-words
    struct Step {
        uint32_t key;
        int32_t top;
    };
    const Step steps[] = {
        {VK_DOWN, 9},  {VK_DOWN, 18}, {VK_NEXT, 18 + 9 * 48},           {VK_UP, 9 + 9 * 48},
        {VK_PRIOR, 9}, {VK_PRIOR, 0}, {VK_END, int32_t(size - 9 * 48)}, {VK_DOWN, int32_t(size - 9 * 48)},
        {VK_HOME, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        Press(s.key);
        EXPECT_EQ(AppState.topOffset, s.top);
    }
    // The wheel: a notch moves as many rows as fill 48 pixels at the zoom, here 6.
    PostWindowMessage(WM_MOUSEWHEEL, uintptr_t(uint16_t(-WHEEL_DELTA)) << 16);
    Pump();
    EXPECT_EQ(AppState.topOffset, 6 * 9);
    // With Ctrl, a page a notch.
    PostWindowMessage(WM_MOUSEWHEEL, uintptr_t(uint16_t(-WHEEL_DELTA)) << 16 | MK_CONTROL);
    Pump();
    EXPECT_EQ(AppState.topOffset, 6 * 9 + 48 * 9);
    // The scroll bar's line and page steps are the keys'.
    PostWindowMessage(WM_VSCROLL, SB_LINEUP);
    Pump();
    EXPECT_EQ(AppState.topOffset, 5 * 9 + 48 * 9);
    // The bar counts texture rows: the last page's first row and a page of 48 rows.
    const GridScrollBar bar = ScrollBarOf(window);
    const int32_t lastRow = int32_t((size - 9 * 48) / 9);
    EXPECT_EQ(bar.info.max, lastRow + 48 - 1);
    EXPECT_EQ(bar.info.page, 48u);
    EXPECT_EQ(bar.info.pos, 53);
    // The thumb dragged to the end shows the last page, and elsewhere the rows of its place.
    PostWindowMessage(WM_VSCROLL, uintptr_t(SB_THUMBTRACK) | uintptr_t(bar.info.max - 47) << 16);
    Pump();
    EXPECT_EQ(AppState.topOffset, int32_t(size - 9 * 48));
    PostWindowMessage(WM_VSCROLL, uintptr_t(SB_THUMBPOSITION) | uintptr_t(1000) << 16);
    Pump();
    EXPECT_EQ(AppState.topOffset, 9000);
}

TEST_F(GraphicsWindowTest, OnlyTheGraphicsItemIsCheckedWhileItShowsAndTheOtherViewsComeBackAsTheyWere) {
    const std::string programLine = Line(2);
    Press(VkLetter('G'), CtrlCharacter('G'));
    EXPECT_EQ(AppState.viewMode, kViewGraphics);
    EXPECT_EQ(MenuItemCheck(window, ID_VIEW_GRAPHICS), int(MF_CHECKED));
    for (int item : {ID_VIEW_MEMORY, ID_VIEW_PROGRAM, ID_VIEW_TEXT})
        EXPECT_EQ(MenuItemCheck(window, item), int(MF_UNCHECKED)) << item;
    // Up and Down move by texture rows here and by the view's rows again once it is left.
    Press(VK_DOWN);
    EXPECT_EQ(AppState.topOffset, 64);
    Press(VkLetter('P'), CtrlCharacter('P'));
    EXPECT_EQ(MenuItemCheck(window, ID_VIEW_GRAPHICS), int(MF_UNCHECKED));
    EXPECT_EQ(MenuItemCheck(window, ID_VIEW_PROGRAM), int(MF_CHECKED));
    Press(VK_UP);
    EXPECT_EQ(AppState.topOffset, 60);
    Press(VK_HOME);
    EXPECT_EQ(Line(2), programLine);
    // The picture is erased with the view: no pixel left of it.
    EXPECT_EQ(WindowPixel(window, kPictureX + 3, kPictureY + 3), kGridBackgroundPixel);
    // Left and Right do nothing to the page of another view.
    Press(VK_RIGHT);
    EXPECT_EQ(AppState.textureWidth, 32u);
    EXPECT_EQ(AppState.topOffset, 0);
    // A format chosen in another view shows the Graphics view in it, with the radio mark moved.
    Command(ID_VIEW_GRAPHICS_FORMAT_IA4);
    EXPECT_EQ(AppState.viewMode, kViewGraphics);
    EXPECT_EQ(AppState.texelFormat, TexelFormat::Ia4);
    EXPECT_EQ(MenuItemCheck(window, ID_VIEW_GRAPHICS_FORMAT_IA4), int(MF_CHECKED));
    EXPECT_EQ(MenuItemCheck(window, ID_VIEW_GRAPHICS_FORMAT_RGBA16), int(MF_UNCHECKED));
    // An odd width becomes the even one after it in a 4-bit format.
    Command(ID_VIEW_GRAPHICS_FORMAT_I8);
    Press(VK_RIGHT);
    Command(ID_VIEW_GRAPHICS_FORMAT_CI4);
    EXPECT_EQ(AppState.textureWidth, 34u);
    EXPECT_EQ(AppState.rowStride, 17u);
}

TEST_F(GraphicsWindowTest, ThePaletteFieldTakesTheOffsetDialogsTextAndNoneOrNothingForNone) {
    struct Case {
        const char* typed;
        bool hasPalette;
        uint32_t offset;
        const char* shownNext; // the field's text when the dialog opens again
    };
    const Case cases[] = {
        {"2000", true, 0x2000, "2000"}, {"", false, 0, ""},
        {"none", false, 0, ""},         {"NoNe", false, 0, ""},
        {"0x1F", true, 0x1F, "1F"},     {"12345678FF", true, 0x12345678, "12345678"},
        {"nonsense", true, 0, "0"},     {"0", true, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetDialogScript([&c](Window* dialog) {
            TypeText(dialog, IDC_PALETTE_OFFSET, c.typed);
            PressEnter(dialog);
        });
        Command(ID_VIEW_GRAPHICS_PALETTE);
        EXPECT_EQ(AppState.hasPalette, c.hasPalette);
        EXPECT_EQ(AppState.paletteOffset, c.offset);
        std::string shown = "unread";
        SetDialogScript([&shown](Window* dialog) {
            shown = ControlText(dialog, IDC_PALETTE_OFFSET);
            PressEscape(dialog);
        });
        Command(ID_VIEW_GRAPHICS_PALETTE);
        EXPECT_EQ(shown, c.shownNext);
        EXPECT_EQ(AppState.hasPalette, c.hasPalette) << "Cancel keeps the palette";
    }
}

TEST_F(GraphicsWindowTest, CopyPagePutsThePageOnTheClipboardAtOnePixelATexel) {
    Press(VkLetter('G'), CtrlCharacter('G'));
    Command(ID_VIEW_GRAPHICS_FORMAT_IA16);
    Press(VK_RIGHT);
    Press(VK_DOWN);
    Press(VkLetter('C'), CtrlCharacter('C'));
    ASSERT_EQ(ClipboardPictureWrites(), 1);
    EXPECT_EQ(ClipboardWrites(), 0) << "no text for a picture";
    const std::string& dib = ClipboardPicture();
    ASSERT_GE(dib.size(), sizeof(BitmapInfoHeader));
    BitmapInfoHeader header;
    memcpy(&header, dib.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 33);
    EXPECT_EQ(header.biHeight, -48) << "top-down";
    EXPECT_EQ(header.biBitCount, 32);
    ASSERT_EQ(dib.size(), sizeof header + 33u * 48 * 4);
    const Picture png = DumpPicture({"--format=ia16", "--width=33", "--offset=42"});
    ASSERT_EQ(png.rgba.size(), 33u * 48 * 4);
    for (size_t i = 0; i < png.rgba.size(); i += 4) {
        const uint8_t* bgra = reinterpret_cast<const uint8_t*>(dib.data()) + sizeof header + i;
        ASSERT_EQ(std::vector<uint8_t>({bgra[2], bgra[1], bgra[0], bgra[3]}),
                  std::vector<uint8_t>(png.rgba.begin() + long(i), png.rgba.begin() + long(i) + 4))
            << "texel " << i / 4;
    }
    // In the other views Copy Page copies the text as before.
    Press(VkLetter('M'), CtrlCharacter('M'));
    Press(VkLetter('C'), CtrlCharacter('C'));
    EXPECT_EQ(ClipboardWrites(), 1);
    EXPECT_EQ(ClipboardPictureWrites(), 1);
}

TEST_F(GraphicsWindowTest, SearchNextMovesThePageToTheMatchAtAnyByte) {
    Press(VkLetter('G'), CtrlCharacter('G'));
    // The bytes at 0x12345 in the console's order, searched for from the page.
    const std::vector<uint8_t> file = [this] {
        std::vector<uint8_t> bytes(0x30001);
        FILE* in = fopen(path.c_str(), "rb");
        EXPECT_NE(in, nullptr);
        if (in != nullptr) {
            EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), in), bytes.size());
            fclose(in);
        }
        return bytes;
    }();
    char text[16];
    snprintf(text, sizeof text, "%.2X%.2X%.2X%.2X", file[0x12345 ^ 1], file[0x12346 ^ 1], file[0x12347 ^ 1],
             file[0x12348 ^ 1]);
    strcpy(AppState.searchText, text);
    AppState.searchMode = kSearchHexa;
    Command(ID_SEARCH_NEXT);
    EXPECT_EQ(AppState.topOffset, 0x12345);
    EXPECT_EQ(Line(1).substr(0, 16), " OFFSET 00012345");
}

// A bitmap the platform could not draw posts the quit request, as a text run that fails does, and the
// rest of the page is still drawn.
TEST_F(GraphicsWindowTest, AFailedBitmapDrawQuitsAndTheOtherRowsAreDrawn) {
    Press(VkLetter('G'), CtrlCharacter('G'));
    const Picture png = DumpPicture({});
    FailCalls("SetDIBitsToDevice", 1, 2);
    InvalidateRect(window, true);
    PumpProgram();
    ASSERT_NE(FirstFailedCall(), nullptr);
    EXPECT_STREQ(FirstFailedCall(), "SetDIBitsToDevice");
    // The third texture row (pixels 16 to 23 at zoom 8) was not drawn, the fourth was.
    const auto shownAt = [&png](uint32_t row) {
        const uint8_t* t = &png.rgba[size_t(row) * png.width * 4];
        const uint32_t backdrop = BackdropAt(0, row * 8);
        return BlendChannel(t[0], t[3], backdrop) << 16 | BlendChannel(t[1], t[3], backdrop) << 8 |
               BlendChannel(t[2], t[3], backdrop);
    };
    ASSERT_NE(shownAt(2), kGridBackgroundPixel) << "a texel that would show";
    EXPECT_EQ(WindowPixel(window, kPictureX, kPictureY + 2 * 8), kGridBackgroundPixel);
    EXPECT_EQ(WindowPixel(window, kPictureX, kPictureY + 3 * 8), shownAt(3));
}

} // namespace

namespace {

// File > Save Picture... writes the page the view shows as the dump's --png writes it; elsewhere it
// beeps, and the image's own file, or a folder that is not there, is told and left alone.
TEST_F(GraphicsWindowTest, SavePictureWritesThePageAsTheDumpsPngWritesIt) {
    const std::string stored = ReadFileBytes(path);
    const int beeps = GridBeepCount();
    Command(ID_FILE_SAVE_PICTURE);
    EXPECT_EQ(GridBeepCount(), beeps + 1) << "the Program view has no picture";
    EXPECT_TRUE(SaveFileCalls().empty());

    Press(VkLetter('G'), CtrlCharacter('G'));
    Command(ID_VIEW_GRAPHICS_FORMAT_CI8);
    Press(VK_DOWN);
    SetDialogScript([](Window* dialog) {
        TypeText(dialog, IDC_PALETTE_OFFSET, "2FF00");
        PressEnter(dialog);
    });
    Command(ID_VIEW_GRAPHICS_PALETTE);
    const std::string saved = tempDir + "/saved.png";
    SetSaveFileAnswer(saved.c_str());
    Command(ID_FILE_SAVE_PICTURE);
    EXPECT_TRUE(MessageBoxes().empty()) << MessageBoxes()[0].text;
    ASSERT_EQ(SaveFileCalls().size(), 1u);
    EXPECT_EQ(SaveFileCalls()[0].title, "Save Picture");
    EXPECT_EQ(SaveFileCalls()[0].initialFile, "texels-00000020.png");
    EXPECT_EQ(SaveFileCalls()[0].defaultExtension, "png");
    EXPECT_EQ(SaveFileCalls()[0].flags & OFN_OVERWRITEPROMPT, OFN_OVERWRITEPROMPT);
    const std::string dumped = tempDir + "/page.png";
    DumpPicture({"--format=ci8", "--width=32", "--offset=20", "--palette=2FF00"});
    EXPECT_EQ(ReadFileBytes(saved), ReadFileBytes(dumped));

    const std::string missing = tempDir + "/no/such/folder/p.png";
    struct Case {
        std::string answer;
        std::string text;
    };
    const Case cases[] = {
        {path, "Cannot save " + path + ": it is the image shown, which is never written"},
        {missing, "Cannot save " + missing + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const size_t boxes = MessageBoxes().size();
        SetSaveFileAnswer(c.answer.c_str());
        Command(ID_FILE_SAVE_PICTURE);
        ASSERT_EQ(MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(MessageBoxes().back().caption, "Save Picture");
        EXPECT_EQ(MessageBoxes().back().text, c.text);
    }
    EXPECT_EQ(ReadFileBytes(path), stored) << "the image is never written";
}

TEST(PictureName, TheProposedNameIsTheTitlesStemAndTheOffset) {
    const std::pair<const char*, const char*> cases[] = {
        {"game.z64", "game-00A3C2F0.png"},
        {"game", "game-00A3C2F0.png"},
        {".hidden", ".hidden-00A3C2F0.png"},
        {"a.b.v64", "a.b-00A3C2F0.png"},
    };
    for (const auto& [title, name] : cases) {
        char proposed[64];
        ProposePictureName(title, 0xA3C2F0, proposed, sizeof proposed);
        EXPECT_STREQ(proposed, name) << title;
    }
}

} // namespace
