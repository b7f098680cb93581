// The fixed font, its glyph cells, device contexts and text output into the window's content.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cstring>

#include "platform/common/dib.h"
#include "platform/common/text_dc.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_glyphs.h"

std::function<void(const QtDrawing&)> drawObserver;

// The fixed font with its cell size and, per text colour, an image of all 256 glyph cells drawn on
// the background, so that a text run is a copy of whole cells: every cell is opaque, sits at its
// own column and never spills into its neighbours.
struct FontFace {
    QFont font;
    int32_t charWidth = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t leading = 0;
    struct Cells {
        ColorRef color;
        QImage image; // 16 x 16 cells, byte b at column b % 16 and row b / 16
    };
    std::vector<Cells> cells;
};

namespace {

// DejaVu Sans Mono from fonts-dejavu-core, pinned to a pixel size with full hinting: its advance is
// then a whole pixel (8 at 14 px) and equal to its widest glyph, and its height (16) matches the
// cell of the character grid.
constexpr const char* kFixedFamily = "DejaVu Sans Mono";
constexpr int kFixedPixelSize = 14;
constexpr ColorRef kDefaultTextColor = 0x00000000;
const QRgb kWindowBackground = qRgb(255, 255, 255); // COLOR_WINDOW

FontFace* MakeFixedFace() {
    auto* face = new FontFace;
    face->font = QFont(QString::fromLatin1(kFixedFamily));
    face->font.setPixelSize(kFixedPixelSize);
    face->font.setStyleHint(QFont::TypeWriter);
    face->font.setFixedPitch(true);
    face->font.setKerning(false);
    face->font.setHintingPreference(QFont::PreferFullHinting);
    // Every glyph comes from this one font: a glyph borrowed from another would have another width.
    face->font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(face->font);
    face->charWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    face->ascent = metrics.ascent();
    face->descent = metrics.descent();
    face->leading = qMax(0, metrics.leading());
    return face;
}

const QImage& CellsFor(FontFace* face, ColorRef color) {
    for (const FontFace::Cells& cells : face->cells)
        if (cells.color == color) return cells.image;
    const int32_t width = face->charWidth;
    const int32_t height = FaceLineHeight(face);
    QImage image(16 * width, 16 * height, QImage::Format_RGB32);
    image.fill(kWindowBackground);
    QPainter painter(&image);
    painter.setFont(face->font);
    painter.setPen(ColorOf(color));
    for (int byte = 0; byte < 256; ++byte) {
        const QRect cell((byte % 16) * width, (byte / 16) * height, width, height);
        painter.setClipRect(cell);
        const char32_t glyph = GlyphOfByte(static_cast<uint8_t>(byte));
        painter.drawText(QPoint(cell.x(), cell.y() + face->ascent), QString::fromUcs4(&glyph, 1));
    }
    painter.end();
    face->cells.push_back(FontFace::Cells{color, image});
    return face->cells.back().image;
}

// A new device context starts with the default font, an object other than the stock fixed font
// but, in this backend, of the same face: it has no other.
Font* FixedFont() {
    static Font* font = new Font{FixedFace()};
    return font;
}

Font* DefaultFont() {
    static Font* font = new Font{FixedFace()};
    return font;
}

void CopyCell(const QImage& cells, uint8_t byte, int32_t width, int32_t height, QImage& target, int32_t x,
              int32_t y) {
    const int32_t sourceX = (byte % 16) * width;
    const int32_t sourceY = (byte / 16) * height;
    const int32_t left = qMax(0, -x);
    const int32_t right = qMin(width, static_cast<int32_t>(target.width()) - x);
    const int32_t top = qMax(0, -y);
    const int32_t bottom = qMin(height, static_cast<int32_t>(target.height()) - y);
    if (left >= right || top >= bottom) return;
    const size_t bytes = static_cast<size_t>(right - left) * sizeof(QRgb);
    for (int32_t row = top; row < bottom; ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(cells.constScanLine(sourceY + row)) + sourceX + left;
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y + row)) + x + left;
        std::memcpy(to, from, bytes);
    }
}

} // namespace

FontFace* FixedFace() {
    static FontFace* face = MakeFixedFace();
    return face;
}

int32_t FaceCharWidth(const FontFace* face) {
    return face->charWidth;
}
int32_t FaceLineHeight(const FontFace* face) {
    return face->ascent + face->descent;
}
const QFont& FaceFont(const FontFace* face) {
    return face->font;
}

QColor ColorOf(ColorRef color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// The content follows the canvas's size; a class with CS_HREDRAW or CS_VREDRAW is erased and
// painted whole after a change, another keeps the pixels that still fit.
void EnsureContentSize(Window* window) {
    if (!IsMainWindow(window)) return;
    const QSize size = window->canvas->size();
    if (window->content.size() == size) return;
    QImage resized(size, QImage::Format_RGB32);
    resized.fill(kWindowBackground);
    const uint32_t redraw = CS_HREDRAW | CS_VREDRAW;
    const bool redrawWhole = (window->windowClass->definition.style & redraw) != 0;
    if (!redrawWhole && !window->content.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, window->content);
    }
    window->content = resized;
    window->invalid = true;
    window->eraseOnPaint = window->eraseOnPaint || redrawWhole;
    ScheduleBlit(window);
}

void EraseContent(Window* window) {
    if (window->windowClass->definition.background != 0) window->content.fill(kWindowBackground);
    if (drawObserver) {
        QtDrawing erase;
        erase.kind = QtDrawing::Kind::Erase;
        erase.window = window;
        drawObserver(erase);
    }
}

void DeliverPaint(Window* window) {
    EnsureContentSize(window);
    ++window->paints;
    window->windowClass->definition.windowProc(window, WM_PAINT, 0, 0);
    // A procedure that did not begin painting leaves the window valid all the same.
    if (window->alive) window->invalid = false;
    if (window->alive && !window->inPaintEvent) ScheduleBlit(window);
}

DeviceContext* PrepareDeviceContext(Window* window, DeviceContext* dc) {
    *dc = DeviceContext{};
    dc->window = window;
    dc->font = DefaultFont();
    dc->textColor = kDefaultTextColor;
    return dc;
}

// ---- Device contexts ---------------------------------------------------------------------------
DeviceContext* GetDC(Window* window) {
    if (!IsMainWindow(window)) return nullptr;
    return PrepareDeviceContext(window, &window->clientDc);
}

void ReleaseDC(Window* window, DeviceContext*) {
    if (IsMainWindow(window)) ScheduleBlit(window);
}

DeviceContext* BeginPaint(Window* window, PaintRecord* paint) {
    if (!IsMainWindow(window) || paint == nullptr) return nullptr;
    EnsureContentSize(window);
    paint->erase = window->eraseOnPaint;
    if (window->eraseOnPaint) EraseContent(window);
    window->eraseOnPaint = false;
    window->invalid = false;
    paint->dc = PrepareDeviceContext(window, &window->paintDc);
    return paint->dc;
}

void EndPaint(Window* window, const PaintRecord*) {
    if (IsMainWindow(window) && !window->inPaintEvent) ScheduleBlit(window);
}

Font* GetStockObject(int object) {
    return object == SYSTEM_FIXED_FONT ? FixedFont() : nullptr;
}

Font* SelectObject(DeviceContext* dc, Font* font) {
    if (dc == nullptr || font == nullptr) return nullptr;
    Font* previous = dc->font;
    dc->font = font;
    return previous;
}

bool GetTextMetricsA(DeviceContext* dc, TextMetrics* metrics) {
    if (dc == nullptr || metrics == nullptr || dc->font == nullptr) return false;
    const FontFace* face = dc->font->face;
    *metrics = TextMetrics{};
    metrics->tmAscent = face->ascent;
    metrics->tmDescent = face->descent;
    metrics->tmHeight = face->ascent + face->descent;
    metrics->tmExternalLeading = face->leading;
    metrics->tmAveCharWidth = face->charWidth;
    metrics->tmMaxCharWidth = face->charWidth;
    return true;
}

ColorRef SetTextColor(DeviceContext* dc, ColorRef color) {
    if (dc == nullptr) return CLR_INVALID;
    const ColorRef previous = dc->textColor;
    dc->textColor = color & 0x00FFFFFF;
    return previous;
}

DeviceContext* CreateTextDC(TextSurface* surface) {
    DeviceContext made;
    PrepareDeviceContext(nullptr, &made);
    if (!StartTextDC(&made.text, surface)) return nullptr;
    return new DeviceContext(made);
}

bool DeleteDC(DeviceContext* dc) {
    if (dc == nullptr || !IsTextDC(dc->text)) return false;
    delete dc;
    return true;
}

// Each byte is one cell at its own column, drawn whole on the background; cells past the run keep
// what they show.
bool TextOutA(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count) {
    if (dc == nullptr || text == nullptr || count < 0 || dc->font == nullptr) return false;
    if (IsTextDC(dc->text)) {
        const FontFace* face = dc->font->face;
        // Lines are a height plus the external leading apart, as the system places them.
        return DrawTextDCRun(dc->text, x, y, face->charWidth, FaceLineHeight(face) + face->leading, text,
                             count);
    }
    Window* window = dc->window;
    if (!IsMainWindow(window)) return false;
    FontFace* face = dc->font->face;
    const int32_t width = face->charWidth;
    const int32_t height = FaceLineHeight(face);
    if (!window->content.isNull()) {
        const QImage& cells = CellsFor(face, dc->textColor);
        for (int i = 0; i < count; ++i)
            CopyCell(cells, static_cast<uint8_t>(text[i]), width, height, window->content, x + i * width, y);
    }
    if (drawObserver) {
        QtDrawing run;
        run.kind = QtDrawing::Kind::Text;
        run.window = window;
        run.x = x;
        run.y = y;
        run.text = text;
        run.count = count;
        run.color = dc->textColor;
        run.charWidth = width;
        // Lines are a height plus the external leading apart, as the system places them.
        run.lineStep = height + face->leading;
        drawObserver(run);
    }
    return true;
}

// The bitmap's pixels go straight into the content's scan lines, opaque: the content is what the
// canvas shows.
int SetDIBitsToDevice(DeviceContext* dc, int32_t xDest, int32_t yDest, uint32_t w, uint32_t h, int32_t xSrc,
                      int32_t ySrc, uint32_t startScan, uint32_t lines, const void* bits,
                      const BitmapInfo* info, uint32_t colorUse) {
    if (dc == nullptr || info == nullptr || colorUse != DIB_RGB_COLORS || IsTextDC(dc->text)) return 0;
    Window* window = dc->window;
    if (!IsMainWindow(window) || window->content.isNull()) return 0;
    PixelSurface surface;
    surface.pixels = reinterpret_cast<uint32_t*>(window->content.bits());
    surface.width = window->content.width();
    surface.height = window->content.height();
    surface.stride = int32_t(window->content.bytesPerLine() / 4);
    surface.opaque = 0xFF000000;
    return CopyDibToSurface(surface, xDest, yDest, w, h, xSrc, ySrc, startScan, lines, bits, *info);
}
