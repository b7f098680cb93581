// Files dropped on the main window, and the clipboard.
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <cstring>

#include "platform/common/dib.h"
#include "platform/qt/qt_backend.h"

// Carries a file drop from Qt's events to the program and puts text on the clipboard. An accepted
// drop's local paths are stored in a record in drops, whose address travels as the wParam of a
// queued WM_DROPFILES. The receiver reads the paths with DragQueryFileA and then hands the record
// to DragFinish, which frees it.
struct DroppedFiles {
    std::vector<QByteArray> paths; // in the file system's encoding
};

namespace {

// Holding each record by pointer keeps its address fixed while the vector grows, so a queued
// message still points at it.
std::vector<std::unique_ptr<DroppedFiles>> drops;

} // namespace

std::vector<QByteArray> DroppedPaths(const QMimeData* data) {
    std::vector<QByteArray> paths;
    if (data == nullptr || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()));
    return paths;
}

void PostDroppedFiles(Window* window, std::vector<QByteArray> paths) {
    drops.push_back(std::make_unique<DroppedFiles>());
    drops.back()->paths = std::move(paths);
    PostToQueue(window, WM_DROPFILES, reinterpret_cast<uintptr_t>(drops.back().get()), 0);
}

void ResetDrops() {
    drops.clear();
}

// Only a drag that brings a local file is taken; the drop reaches the program as a message.
void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (window_->alive && acceptDrops() && !DroppedPaths(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (window_->alive && acceptDrops() && !DroppedPaths(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    std::vector<QByteArray> paths = DroppedPaths(event->mimeData());
    if (!window_->alive || !acceptDrops() || paths.empty()) return;
    event->acceptProposedAction();
    PostDroppedFiles(window_, std::move(paths));
}

void DragAcceptFiles(Window* window, bool accept) {
    if (IsMainWindow(window)) window->frame->setAcceptDrops(accept);
}

uint32_t DragQueryFileA(DroppedFiles* drop, uint32_t index, char* path, uint32_t size) {
    if (drop == nullptr) return 0;
    if (index == kDragQueryCount) return static_cast<uint32_t>(drop->paths.size());
    if (index >= drop->paths.size()) return 0;
    const QByteArray& chosen = drop->paths[index];
    const uint32_t length = static_cast<uint32_t>(chosen.size());
    if (path == nullptr) return length;
    // With no room even for the terminator nothing is written, and size - 1 below cannot wrap
    // around.
    if (size == 0) return 0;
    // One byte is kept for the terminator: a 10-byte path with size 8 copies 7 bytes, puts the
    // zero at path[7] and returns 7.
    const uint32_t copied = length < size - 1 ? length : size - 1;
    std::memcpy(path, chosen.constData(), copied);
    path[copied] = '\0';
    return copied;
}

void DragFinish(DroppedFiles* drop) {
    // Records are matched by address, so a null pointer is ignored.
    for (auto it = drops.begin(); it != drops.end(); ++it)
        if (it->get() == drop) {
            drops.erase(it);
            return;
        }
}

bool SetClipboardText(Window*, const char* text, size_t length) {
    if (qApp == nullptr || text == nullptr) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    // The length is passed explicitly, so the text needs no terminating zero.
    clipboard->setText(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    return true;
}

// The picture goes to the clipboard as an image with its alpha, which the system offers as PNG and
// the other image types its applications ask for.
bool SetClipboardData(Window*, uint32_t format, const void* data, size_t length) {
    if (qApp == nullptr) return false;
    int32_t width = 0, height = 0;
    bool topDown = false;
    const uint8_t* bits = nullptr;
    if (format != CF_DIB || !ReadPackedDib(data, length, &width, &height, &topDown, &bits)) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) return false;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bits + size_t(topDown ? y : height - 1 - y) * size_t(width) * 4;
        // A 32-bit DIB's pixel is blue, green, red and alpha in memory, whatever the host's order.
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < width; ++x)
            to[x] = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
    }
    clipboard->setImage(image);
    return true;
}
