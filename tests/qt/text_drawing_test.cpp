// The fixed font, the 256 glyphs and text runs drawn into the window's content and cells.
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <set>

#include "platform/qt/qt_glyphs.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "tests/qt/drawn_cells.h"
#include "tests/qt/platform_fixture.h"

namespace {

using QtTextDrawingTest = PlatformWindowTest;

// The pixels of one cell, row by row.
std::vector<QRgb> CellPixels(const QImage& image, int column, int line) {
    // Only cells wholly inside the image may be asked for, as QImage::pixel needs valid
    // coordinates. Row-major order lets two cells be compared as plain vectors, whatever their
    // places.
    std::vector<QRgb> pixels;
    for (int y = line * kCellHeight; y < (line + 1) * kCellHeight; ++y)
        for (int x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x)
            pixels.push_back(image.pixel(x, y));
    return pixels;
}

// Blank means pure white throughout: one grey edge pixel of a glyph already counts as ink, and
// white text would count as none.
bool CellIsBlank(const QImage& image, int column, int line) {
    for (QRgb pixel : CellPixels(image, column, line))
        if (pixel != qRgb(255, 255, 255)) return false;
    return true;
}

// The ASSERTs leave this helper only, so the calling test goes on after a failure here. The count
// is passed rather than measured because a run may hold a zero byte.
void Draw(Window* window, int column, int line, const char* text, int count, ColorRef color = 0) {
    DeviceContext* dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    SetTextColor(dc, color);
    ASSERT_TRUE(TextOutA(dc, column * kCellWidth, line * kCellHeight, text, count));
    ReleaseDC(window, dc);
}

} // namespace

TEST(QtFixedFontTest, IsDejaVuSansMonoWithAWholePixelAdvanceEqualToItsWidestGlyph) {
    const QFont& font = QtFixedFont();
    // QFontInfo describes the font that was really matched, so a substitute for a missing family
    // shows up here, where the requested QFont would still carry the name asked for.
    const QFontInfo info(font);
    EXPECT_EQ(info.family().toStdString(), "DejaVu Sans Mono");
    EXPECT_TRUE(info.fixedPitch());
    const QFontMetrics metrics(font);
    const QFontMetricsF exact(font);
    // The fractional metrics are needed here: QFontMetrics rounds, so an advance of 7.8 would pass
    // for 8 and a long run would drift off its cells.
    EXPECT_EQ(exact.horizontalAdvance(QLatin1Char('M')), static_cast<qreal>(kCellWidth));
    EXPECT_EQ(metrics.maxWidth(), kCellWidth);
    // Leading is left out of the cell height, since line n starts at pixel row n * kCellHeight
    // with no gap between lines.
    EXPECT_EQ(metrics.ascent() + metrics.descent(), kCellHeight);
}

TEST(QtFixedFontTest, EveryByteHasItsOwnGlyphOfOneCellInTheFont) {
    const QFontMetrics metrics(QtFixedFont());
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char32_t glyph = GlyphOfByte(static_cast<uint8_t>(byte));
        // A character missing from the font could be drawn from another one, with another width
        // and shape.
        EXPECT_TRUE(metrics.inFontUcs4(glyph));
        EXPECT_EQ(metrics.horizontalAdvance(QString::fromUcs4(&glyph, 1)), kCellWidth);
        // insert reports false for a glyph already seen. Were two bytes to share a glyph,
        // ByteOfGlyph could give back only one of them.
        EXPECT_TRUE(seen.insert(glyph).second) << "two bytes share a glyph";
        EXPECT_EQ(ByteOfGlyph(glyph), byte);
        // Printable ASCII stands for itself. 0x7F is outside the range because it has a picture of
        // its own, U+2302, as the next test shows.
        if (byte >= 0x20 && byte <= 0x7E) {
            EXPECT_EQ(glyph, static_cast<char32_t>(byte));
        }
    }
}

TEST(QtGlyphTextTest, FieldTextAndMessageTextConvertBytes) {
    const char bytes[] = {'A', '\0', '\x82', '\x7F', '\n'};
    // The explicit length carries the conversion past the zero at index 1, and the line feed
    // becomes a glyph here instead of breaking the line.
    EXPECT_EQ(GlyphText(bytes, 5), QString::fromUtf8("A\u25E6\u00E9\u2302\u25D9"));
    char back[8] = {};
    // U+4E00 belongs to no byte and comes back as '?', so six characters fill six of the eight
    // bytes.
    EXPECT_EQ(BytesOfGlyphText(QString::fromUtf8("A\u25E6\u00E9\u2302\u25D9\u4E00"), back, sizeof back), 6u);
    EXPECT_EQ(std::string(back, 6), std::string("A\0\x82\x7F\n?", 6));
    // A line feed breaks the line; a file name's UTF-8 shows as its characters; a lone high byte
    // and a zero show as their glyphs.
    const char message[] = "File Name: \xC3\xA9t\xC3\xA9.v64\n\nName: \x82\x00!";
    // Two routes lead to the same letter: the pair C3 A9 is decoded as UTF-8, while the lone 82
    // gives its glyph. Subtracting 1 drops the literal's own terminator but keeps the zero written
    // inside it.
    EXPECT_EQ(MessageText(message, sizeof message - 1),
              QString::fromUtf8("File Name: \u00E9t\u00E9.v64\n\nName: \u00E9\u25E6!"));
}

// The failure value differs by operation: null for handles, false for drawing and window calls,
// CLR_INVALID for the colour, -1 for the menu item and the dialog box, 0 for the file dialog.
// Callers must test for the right one.
TEST(QtFailureValueTest, OperationsGiveTheirFailureValues) {
    EXPECT_EQ(GetDC(nullptr), nullptr);
    PaintRecord paint;
    EXPECT_EQ(BeginPaint(nullptr, &paint), nullptr);
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(SYSTEM_FIXED_FONT)), nullptr);
    EXPECT_EQ(GetStockObject(SYSTEM_FIXED_FONT + 1), nullptr);
    TextMetrics metrics;
    EXPECT_FALSE(GetTextMetricsA(nullptr, &metrics));
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
    EXPECT_FALSE(InvalidateRect(nullptr, true));
    EXPECT_FALSE(UpdateWindow(nullptr));
    EXPECT_FALSE(MoveWindow(nullptr, 0, 0, 1, 1, true));
    EXPECT_FALSE(SetWindowTextA(nullptr, "x"));
    EXPECT_EQ(GetMenu(nullptr), nullptr);
    EXPECT_EQ(CheckMenuItem(nullptr, 201, MF_CHECKED), -1);
    EXPECT_EQ(DialogBoxParamA(&kTestModule, "NoSuchDialog", nullptr, nullptr, 0), -1);
    EXPECT_EQ(LoadAcceleratorsA(&kTestModule, "NoSuchTable"), nullptr);
    EXPECT_EQ(CreateWindowExA("NoSuchClass", "x", 0, 0, 1, 1, &kTestModule), nullptr);
    OpenFileName settings;
    EXPECT_EQ(GetOpenFileNameA(&settings), 0);
}

TEST_F(QtTextDrawingTest, MetricsOfTheSelectedFontGiveTheCell) {
    DeviceContext* dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    // Selecting gives back the object that was replaced; null is the failure value.
    EXPECT_NE(SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT)), nullptr);
    TextMetrics metrics;
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    EXPECT_EQ(metrics.tmMaxCharWidth, kCellWidth);
    EXPECT_EQ(metrics.tmHeight, kCellHeight);
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
    EXPECT_GE(metrics.tmExternalLeading, 0);
    ReleaseDC(window, dc);
}

TEST_F(QtTextDrawingTest, EveryByteDrawsInkInsideItsOwnCellOnly) {
    // The reference is taken before anything is drawn and read afterwards, so the test relies on
    // it being the window's live image, not a snapshot.
    const QImage& image = QtContentOf(window);
    ASSERT_GE(image.width(), 66 * kCellWidth);
    ASSERT_GE(image.height(), 18 * kCellHeight);
    // Each byte in a cell of its own with blank cells around it.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        Draw(window, 1 + 2 * (byte % 32), 2 + 2 * (byte / 32), &c, 1);
    }
    for (int line = 1; line <= 17; ++line)
        for (int column = 0; column <= 65; ++column) {
            // Drawn cells have an even line and an odd column up to 63; the rest form the blank
            // surround that would catch ink spilling over.
            const bool drawn = line % 2 == 0 && column % 2 == 1 && column <= 63;
            const int byte = (column - 1) / 2 + 32 * ((line - 2) / 2);
            SCOPED_TRACE(testing::Message() << "line " << line << " column " << column);
            EXPECT_EQ(CellIsBlank(image, column, line), !drawn || byte == 0x20);
        }
}

TEST_F(QtTextDrawingTest, ARunDrawsEachCellAtItsOwnColumn) {
    const char text[] = "MiW.|\xB0\xDB\x01";
    const int count = static_cast<int>(sizeof text - 1);
    Draw(window, 1, 3, text, count);
    for (int i = 0; i < count; ++i)
        Draw(window, 1 + i, 5, text + i, 1);
    const QImage& image = QtContentOf(window);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CellPixels(image, 1 + i, 3), CellPixels(image, 1 + i, 5));
    }
}

TEST_F(QtTextDrawingTest, ARunIsOpaqueAndKeepsTheCellsAfterItsEnd) {
    Draw(window, 1, 4, "XXXXXXXX", 8);
    Draw(window, 1, 4, "ab", 2);
    Draw(window, 1, 6, "abXXXXXX", 8);
    const QImage& image = QtContentOf(window);
    for (int column = 1; column <= 8; ++column)
        EXPECT_EQ(CellPixels(image, column, 4), CellPixels(image, column, 6));
    EXPECT_EQ(DrawnLine(window, 4), "abXXXXXX");
    EXPECT_EQ(DrawnLine(window, 6), "abXXXXXX");
}

TEST_F(QtTextDrawingTest, TheColourWordIsBlueGreenRed) {
    struct Case {
        ColorRef color;
        QRgb ink;
    };
    const Case cases[] = {
        {0x000000FF, qRgb(255, 0, 0)}, {0x00000000, qRgb(0, 0, 0)}, {0x00FF0000, qRgb(0, 0, 255)}};
    int line = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        Draw(window, 1, line, "\xDB", 1, c.color); // the full block: every pixel is ink
        const QImage& image = QtContentOf(window);
        // Any point inside the cell would do, because the full block inks all of it.
        EXPECT_EQ(image.pixel(kCellWidth + 3, line * kCellHeight + 8), c.ink);
        EXPECT_EQ(DrawnCellAt(window, line, 1).color, c.color);
        line += 2;
    }
}

TEST_F(QtTextDrawingTest, RunsReachingPastTheEdgesAreClipped) {
    const QImage& image = QtContentOf(window);
    const int columns = image.width() / kCellWidth;
    DeviceContext* dc = GetDC(window);
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    // A, B and C fall in columns -3 to -1, so D lands in column 0 and E in column 1.
    EXPECT_TRUE(TextOutA(dc, -3 * kCellWidth, 2 * kCellHeight, "ABCDE", 5));
    EXPECT_TRUE(TextOutA(dc, (columns - 2) * kCellWidth, 3 * kCellHeight, "ABCDE", 5));
    EXPECT_TRUE(TextOutA(dc, kCellWidth, image.height() - 4, "ABCDE", 5));
    // A run wholly below the image still counts as a success: clipping is no failure.
    EXPECT_TRUE(TextOutA(dc, kCellWidth, 100000, "ABCDE", 5));
    ReleaseDC(window, dc);
    EXPECT_FALSE(CellIsBlank(image, 0, 2)); // "DE" of the first run
    EXPECT_FALSE(CellIsBlank(image, 1, 2));
    EXPECT_TRUE(CellIsBlank(image, 2, 2));
    // Only A and B have whole cells inside the image, yet the record of drawn cells keeps all five
    // characters.
    EXPECT_EQ(DrawnLine(window, 3, columns - 2), "ABCDE");
}
