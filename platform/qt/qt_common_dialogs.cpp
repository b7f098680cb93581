// The message box and the open-file dialog.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <cstring>

#include "platform/common/open_file_rule.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_glyphs.h"

namespace {

// Message box styles: the low four bits choose the buttons, the next four the icon. The results
// are the ids of the buttons.
constexpr uint32_t kButtonsMask = 0x000F;
constexpr uint32_t kOkCancel = 0x0001;
constexpr uint32_t kYesNoCancel = 0x0003;
constexpr uint32_t kYesNo = 0x0004;
constexpr uint32_t kIconMask = 0x00F0;
constexpr uint32_t kIconError = 0x0010;
constexpr uint32_t kIconQuestion = 0x0020;
constexpr uint32_t kIconWarning = 0x0030;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

QMessageBox::Icon IconOf(uint32_t style) {
    switch (style & kIconMask) {
    case kIconError: return QMessageBox::Critical;
    case kIconQuestion: return QMessageBox::Question;
    case kIconWarning: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A pattern of the platform's filters: "*.*" means every file there, names without a dot too.
QString QtPattern(const char* pattern) {
    QStringList patterns;
    for (const QString& part : QString::fromUtf8(pattern).split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        patterns.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return patterns.join(u' ');
}

// The patterns as the filter's text shows them: "*.v64 *.z64" for "*.v64;*.z64".
QString ShownPattern(const char* pattern) {
    return QString::fromUtf8(pattern).split(u';', Qt::SkipEmptyParts).join(u' ');
}

// A Windows message box copies its text with Ctrl+C; Qt's own box does so only on Windows, so
// this one does it everywhere.
class CopyingMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text());
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

uint32_t lastOpenFileError = 0;

} // namespace

int MessageBoxA(Window* owner, const char* text, int textLength, const char* caption, uint32_t style) {
    if (qApp == nullptr) return 0;
    const char* body = text != nullptr ? text : "";
    const size_t length = textLength < 0 ? std::strlen(body) : static_cast<size_t>(textLength);
    CopyingMessageBox box(OwnerWidget(owner));
    box.setWindowTitle(QString::fromUtf8(caption != nullptr ? caption : "Error"));
    box.setTextFormat(Qt::PlainText);
    box.setText(MessageText(body, length));
    box.setIcon(IconOf(style));
    if ((style & MB_FIXEDFONT) != 0)
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setFont(FaceFont(FixedFace()));
    switch (style & kButtonsMask) {
    case kOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case kYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case kYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    const int answer = box.exec();
    ReactivateOwner(owner);
    switch (answer) {
    case QMessageBox::Cancel: return kIdCancel;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    default: return kIdOk;
    }
}

namespace {

// Qt's own dialog on every machine, so that it looks and behaves the same everywhere. Each filter
// is shown under its own text ("All Files (*.*)") and matches as the platform's pattern does.
int RunFileDialog(OpenFileName* settings, bool save) {
    lastOpenFileError = 0;
    if (!OpenFileCallHasRoom(settings) || qApp == nullptr) return 0;
    const char* fallbackTitle = save ? "Save As" : "Open";
    QFileDialog dialog(OwnerWidget(settings->owner),
                       QString::fromUtf8(settings->title != nullptr ? settings->title : fallbackTitle));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((settings->flags & OFN_FILEMUSTEXIST) != 0 && !save ? QFileDialog::ExistingFile
                                                                           : QFileDialog::AnyFile);
    if (save) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, (settings->flags & OFN_OVERWRITEPROMPT) == 0);
        if (settings->defaultExtension != nullptr)
            dialog.setDefaultSuffix(QString::fromUtf8(settings->defaultExtension));
    }
    if (settings->initialDir != nullptr && settings->initialDir[0] != '\0')
        dialog.setDirectory(QFile::decodeName(settings->initialDir));
    QStringList filters;
    QStringList shownFilters;
    for (const char* entry = settings->filter; entry != nullptr && *entry != '\0';) {
        const char* description = entry;
        const char* pattern = description + std::strlen(description) + 1;
        if (*pattern == '\0') break;
        const QString shown = QString::fromUtf8(description);
        filters.append(shown + QStringLiteral(" (") + QtPattern(pattern) + u')');
        shownFilters.append(shown + QStringLiteral(" (") + ShownPattern(pattern) + u')');
        entry = pattern + std::strlen(pattern) + 1;
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const qsizetype index = settings->filterIndex >= 1 ? settings->filterIndex - 1 : 0;
        if (index < filters.size()) dialog.selectNameFilter(filters.at(index));
        if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count() && i < shownFilters.size(); ++i)
                types->setItemText(i, shownFilters.at(i));
    }
    // The name the caller proposes, after the filter, which would otherwise clear it.
    if (save && settings->file[0] != '\0')
        dialog.selectFile(
            QFile::decodeName(QByteArray(settings->file, qstrnlen(settings->file, settings->maxFile))));
    const int answer = dialog.exec();
    ReactivateOwner(settings->owner);
    if (answer != QDialog::Accepted) return 0;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return 0;
    const QByteArray path = QFile::encodeName(chosen.first());
    return HandBackChosenFile(settings, path.constData(), static_cast<size_t>(path.size()),
                              &lastOpenFileError);
}

} // namespace

int GetOpenFileNameA(OpenFileName* settings) {
    return RunFileDialog(settings, false);
}

int GetSaveFileNameA(OpenFileName* settings) {
    return RunFileDialog(settings, true);
}

uint32_t CommDlgExtendedError() {
    return lastOpenFileError;
}
