// The Graphics view in the real window on Qt's offscreen platform: its pixels against the dump's
// PNG of the same page at the zoom over the backdrop, and Copy Page's picture on the clipboard.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "resources/resource_ids.h"
#include "tests/dump_process.h"
#include "tests/qt/window_harness.h"
#include "views/graphics.h"

namespace {

// Runs the program with a file of fixed pseudo-random bytes and compares what its window shows
// with the PNG the dump process writes for the same page. The steps given to RunProgram act on the
// window through keys and menu actions, and later steps read the pixels back. FirstDifference
// computes each expected pixel from the PNG, the zoom and the backdrop, and its text is empty when
// all agree. Values seen inside the loop are kept in locals that start out wrong, so a step that
// did not run fails the checks made afterwards.
Window* Main() {
    return AppState.mainWindow;
}

// Goes through the menu's own QAction, as a click does, so the command has to be in the menu and
// enabled to take effect.
void Choose(int commandId) {
    QAction* action = QtMenuActionOf(Main(), commandId);
    ASSERT_NE(action, nullptr);
    action->trigger();
}

// The dump's picture of a page of the file, as 8-bit RGBA, not premultiplied.
QImage DumpPicture(const QString& folder, const std::string& image, const std::vector<std::string>& options) {
    // Each call writes the same page.png again. The image returned was loaded before that and
    // keeps its own pixels.
    const std::string out = (folder + "/page.png").toStdString();
    std::vector<std::string> args = {"--view=graphics", "--force", "--png=" + out};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(image);
    const DumpRun run = RunDump(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // One fixed format lets a whole picture be compared with the one from the clipboard.
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGBA8888);
}

// The window's content against the picture: each texel a square of the zoom, blended over the
// backdrop; the rest of the 592 x 384 pixels the window's background. Gives the first difference.
std::string FirstDifference(const QImage& content, const QImage& png, int32_t left, int32_t top) {
    // With a zoom of 2, window pixels 0 and 1 both show texel 0, and pixel 64 lies beyond a
    // picture 32 texels wide.
    const uint32_t zoom = TextureZoom(uint32_t(png.width()));
    for (uint32_t y = 0; y < kTexturePageHeight; ++y)
        for (uint32_t x = 0; x < kMaxTextureWidth; ++x) {
            QRgb expected = qRgb(255, 255, 255);
            if (x / zoom < uint32_t(png.width()) && y / zoom < uint32_t(png.height())) {
                const QRgb t = png.pixel(int(x / zoom), int(y / zoom));
                const uint32_t a = uint32_t(qAlpha(t));
                // Taken at the window's pixel within the page, not at the texel, so the backdrop's
                // pattern does not grow with the zoom.
                const uint32_t backdrop = BackdropAt(x, y);
                expected = qRgb(int(BlendChannel(uint32_t(qRed(t)), a, backdrop)),
                                int(BlendChannel(uint32_t(qGreen(t)), a, backdrop)),
                                int(BlendChannel(uint32_t(qBlue(t)), a, backdrop)));
            }
            // The alpha byte is forced to FF because qRgb sets it in the expected colour;
            // otherwise the two could differ in a byte that is not shown.
            const QRgb shown = content.pixel(left + int(x), top + int(y)) | 0xFF000000u;
            if (shown != expected) {
                char text[128];
                snprintf(text, sizeof text, "pixel (%u, %u): %08X, expected %08X", x, y, shown, expected);
                return text;
            }
        }
    return "";
}

// An xorshift generator with a fixed seed: each run gets the same bytes, so a difference found
// once can be found again. A state that is not zero never becomes zero, so the bytes do not run
// dry.
std::vector<uint8_t> RandomBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 88172645u;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    return bytes;
}

TEST(QtGraphics, TheWindowShowsTheDumpsPictureAndCopiesItAsAPicture) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + "/texels.v64";
    WriteImageFile(path, RandomBytes(0x20000));
    const std::string image = path.toStdString();
    struct Seen {
        std::string first = "not seen", second = "not seen";
        QImage copied;
    } seen;
    const int code = RunProgram(
        {[] { PressKey(Main(), Qt::Key_G, Qt::ControlModifier); },
         [&] {
             // The page's corner is one character in and two text lines down from the corner of
             // the content.
             seen.first = FirstDifference(QtContentOf(Main()), DumpPicture(folder.path(), image, {}),
                                          AppState.charWidth, 2 * AppState.lineHeight);
             Choose(ID_VIEW_GRAPHICS_FORMAT_IA4);
         },
         [] { PressKey(Main(), Qt::Key_Right, Qt::ShiftModifier); }, [] { PressKey(Main(), Qt::Key_Right); },
         [] { PressKey(Main(), Qt::Key_Down); },
         [&] {
             // The format command and the three keys before this step must together arrive at the
             // state these options name: IA4, width 66, offset 21.
             seen.second = FirstDifference(
                 QtContentOf(Main()),
                 DumpPicture(folder.path(), image, {"--format=ia4", "--width=66", "--offset=21"}),
                 AppState.charWidth, 2 * AppState.lineHeight);
             // Emptied first, so that a picture left from before cannot pass for the copied one.
             QGuiApplication::clipboard()->clear();
             PressKey(Main(), Qt::Key_C, Qt::ControlModifier);
         },
         [&] { seen.copied = QGuiApplication::clipboard()->image(); }},
        {image});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen.first, "");
    EXPECT_EQ(seen.second, "");
    const QImage expected = DumpPicture(folder.path(), image, {"--format=ia4", "--width=66", "--offset=21"});
    // The copy has the PNG's own size, one pixel per texel, with neither the zoom nor the backdrop
    // of the window.
    ASSERT_EQ(seen.copied.size(), expected.size());
    EXPECT_TRUE(seen.copied.convertToFormat(QImage::Format_RGBA8888) == expected);
}

// The palette dialog in the real window: its field takes 8 characters in upper case as the offset
// dialog's does, "none" takes the palette away, and the page then reads its indices through it.
TEST(QtGraphics, ThePaletteDialogSetsWhereCi8ReadsItsPalette) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + "/texels.v64";
    WriteImageFile(path, RandomBytes(0x20000));
    const std::string image = path.toStdString();
    // Gets two entries for each time the dialog opens: the field's text as found and as it reads
    // after typing.
    std::vector<std::string> shown;
    std::string difference = "not seen";
    // Starts as true, so the last check can pass only if the final step ran and found no palette.
    bool paletteAfterNone = true;
    const auto typeInPalette = [&shown](const char* typed) {
        // Arranged before the menu command below, which opens the dialog.
        WhenModal("QDialog", QStringLiteral("Graphics Palette"), [&shown, typed](QWidget* dialog) {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(field, nullptr) << "the field has the focus";
            shown.push_back(field->text().toStdString());
            // Selects the old text so that the typing replaces it.
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(typed));
            shown.push_back(field->text().toStdString());
            ASSERT_NE(dialog->findChild<QLabel*>(), nullptr);
            QTest::keyClick(field, Qt::Key_Return);
        });
        Choose(ID_VIEW_GRAPHICS_PALETTE);
    };
    const int code = RunProgram(
        {[] { Choose(ID_VIEW_GRAPHICS_FORMAT_CI8); }, [&] { typeInPalette("0001f0000"); },
         [&] {
             difference = FirstDifference(
                 QtContentOf(Main()),
                 DumpPicture(folder.path(), image, {"--format=ci8", "--palette=1F000", "--width=32"}),
                 AppState.charWidth, 2 * AppState.lineHeight);
         },
         [&] { typeInPalette("none"); }, [&] { paletteAfterNone = AppState.hasPalette; }},
        {image});
    EXPECT_EQ(code, 0);
    // The ninth character of "0001f0000" is refused, leaving 0001F000. The dialog opens again with
    // that palette as 1F000, without leading zeros.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "0001F000", "1F000", "NONE"}));
    EXPECT_EQ(difference, "");
    EXPECT_FALSE(paletteAfterNone);
}

} // namespace
