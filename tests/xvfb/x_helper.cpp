// What scripts/xvfb-test.sh needs of another X client: a source to drag a file from onto the window,
// and a reader of the clipboard the window wrote to.
//
//   q64-x-helper drag FILE    shows a window titled "q64 drag source" at (700, 100), 200 x 120; a
//                             mouse press in it starts dragging FILE's URL; when the drop is sent it
//                             prints the action ("copy" or "ignore") and ends 3 seconds later
//   q64-x-helper paste        prints the clipboard's text
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

class DragSource : public QWidget {
  public:
    explicit DragSource(const QString& path) : path_(path) {
        setWindowTitle(QStringLiteral("q64 drag source"));
        setGeometry(700, 100, 200, 120);
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* urls = new QMimeData;
        urls->setUrls({QUrl::fromLocalFile(path_)});
        drag->setMimeData(urls);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("%s\n", done == Qt::CopyAction ? "copy" : "ignore");
        std::fflush(stdout);
        // On X the drag ends when the drop is sent, before the target has asked for the data: the
        // source must still be there to hand it over.
        QTimer::singleShot(3000, [] { QApplication::quit(); });
    }

  private:
    QString path_;
};

int Usage() {
    std::fprintf(stderr, "usage: q64-x-helper drag FILE | paste\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "drag") == 0) {
        DragSource source(QString::fromLocal8Bit(argv[2]));
        source.show();
        return application.exec();
    }
    if (argc == 2 && std::strcmp(argv[1], "paste") == 0) {
        const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    return Usage();
}
