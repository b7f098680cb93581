// The save-file dialog in the real window offscreen, driven as a user would: the name it proposes,
// the default extension, the prompt before an existing file is replaced, and Cancel.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt/testing/qt_test_hooks.h"
#include "tests/qt/platform_fixture.h"
#include "tests/qt/window_harness.h"

namespace {

using QtSaveFileDialogTest = PlatformWindowTest;

// SaveFile opens the dialog inside a running window loop and collects everything a test may check
// in one SaveChoice. WhenModal is given its code before GetSaveFileNameA is called, because that
// call returns only once the dialog is closed. While the dialog is open, the title and the
// proposed name are noted and the test's own `act` answers it. Then the result, the error and the
// two name buffers are complete. A prompt over an existing file is a second modal inside the
// first, so its answer must be arranged before the name is entered.
struct SaveChoice {
    int result = 0;
    uint32_t error = 0;
    char file[512] = {};
    char fileTitle[256] = {};
    QString title;
    QString proposed; // the name field as the dialog opened
    bool prompted = false;
};

// Runs the save dialog proposing `proposed` in `folder`; `act` answers it.
SaveChoice SaveFile(Window* owner, AcceleratorTable* accelerators, const QString& folder,
                    const char* proposed, uint32_t flags,
                    std::function<void(QFileDialog*, SaveChoice*)> act) {
    SaveChoice choice;
    // Kept in a variable of its own because initialDir only points into these bytes, which must
    // last as long as the dialog.
    const QByteArray folderBytes = QFile::encodeName(folder);
    RunLoop(owner, accelerators, {[&] {
                WhenModal("QFileDialog", QString(), [&](QWidget* modal) {
                    auto* dialog = qobject_cast<QFileDialog*>(modal);
                    ASSERT_NE(dialog, nullptr);
                    // Noted before `act` runs, since `act` may change the name field or close the
                    // dialog.
                    choice.title = dialog->windowTitle();
                    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        choice.proposed = name->text();
                    act(dialog, &choice);
                });
                OpenFileName settings;
                settings.owner = owner;
                // Pairs of label and pattern, each string ended by a zero. The literal's own
                // closing zero follows the last one and forms the double zero that ends the list.
                settings.filter = "Images\0*.z64\0All Files\0*.*\0";
                // Counted from one, so this is the Images filter.
                settings.filterIndex = 1;
                // The buffer serves both ways: it brings the proposed name in and takes the chosen
                // path out. The proposal must fit its 512 bytes with the closing zero.
                std::strcpy(choice.file, proposed);
                settings.file = choice.file;
                settings.maxFile = sizeof choice.file;
                settings.fileTitle = choice.fileTitle;
                settings.maxFileTitle = sizeof choice.fileTitle;
                settings.title = "Save Fixed Copy";
                settings.flags = flags;
                settings.initialDir = folderBytes.constData();
                settings.defaultExtension = "z64";
                choice.result = GetSaveFileNameA(&settings);
                // Read straight after the call, as it tells a cancelled dialog (zero) from one
                // that failed; both return 0 as the result.
                choice.error = CommDlgExtendedError();
            }});
    return choice;
}

void EnterName(QFileDialog* dialog, const QString& name) {
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    // setText replaces whatever name was proposed, so the Enter below accepts exactly `name`.
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
}

// The prompt about an existing file, answered with `button`, when it comes.
void AnswerPrompt(SaveChoice* choice, QMessageBox::StandardButton button) {
    // Only arranges the answer and returns. `choice` must outlive the dialog, and `prompted` stays
    // false if no prompt comes.
    WhenModal("QMessageBox", QString(), [choice, button](QWidget* modal) {
        choice->prompted = true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    });
}

} // namespace

TEST_F(QtSaveFileDialogTest, TheProposedNameIsShownAndANameWithoutExtensionGetsTheDefault) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SaveChoice proposed = SaveFile(
        window, accelerators, folder.path(), "game.fixed.z64", OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
        [](QFileDialog* d, SaveChoice*) { QTest::keyClick(d, Qt::Key_Return); });
    EXPECT_EQ(proposed.title.toStdString(), "Save Fixed Copy");
    EXPECT_EQ(proposed.proposed.toStdString(), "game.fixed.z64");
    EXPECT_EQ(proposed.result, 1);
    // The file buffer holds the full path in the file system's encoding, while the title buffer
    // holds the bare name.
    EXPECT_EQ(std::string(proposed.file), QFile::encodeName(folder.filePath("game.fixed.z64")).toStdString());
    EXPECT_STREQ(proposed.fileTitle, "game.fixed.z64");
    EXPECT_FALSE(proposed.prompted) << "a new file needs no prompt";

    const SaveChoice typed =
        SaveFile(window, accelerators, folder.path(), "", OFN_OVERWRITEPROMPT,
                 [](QFileDialog* d, SaveChoice*) { EnterName(d, QStringLiteral("copy")); });
    EXPECT_EQ(typed.result, 1);
    // The typed "copy" has no extension, so the default "z64" is added after a dot.
    EXPECT_STREQ(typed.fileTitle, "copy.z64");
    // Choosing a name makes no file.
    EXPECT_FALSE(QFile::exists(folder.filePath("copy.z64")));
    EXPECT_FALSE(QFile::exists(folder.filePath("game.fixed.z64")));
}

TEST_F(QtSaveFileDialogTest, AnExistingFileIsReplacedOnlyAfterThePromptWhenOneIsAsked) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath("old.z64");
    WriteImageFile(existing, FixtureImage(64));
    const QByteArray existingBytes = QFile::encodeName(existing);
    struct Case {
        const char* what;
        uint32_t flags;
        QMessageBox::StandardButton answer;
        bool prompted;
        int result;
    };
    // The same existing name is entered in each case; only the flag and the answer differ.
    // NoButton means that no answer is arranged.
    const Case cases[] = {
        {"prompted, yes", OFN_OVERWRITEPROMPT, QMessageBox::Yes, true, 1},
        {"prompted, no: the dialog stays and is cancelled", OFN_OVERWRITEPROMPT, QMessageBox::No, true, 0},
        {"no prompt asked", 0, QMessageBox::NoButton, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SaveChoice choice =
            SaveFile(window, accelerators, folder.path(), "", c.flags, [&](QFileDialog* d, SaveChoice* out) {
                // Must come before EnterName: the prompt opens while Enter is being handled, and
                // the key click returns only after it is answered.
                if (c.answer != QMessageBox::NoButton) AnswerPrompt(out, c.answer);
                EnterName(d, QStringLiteral("old.z64"));
                if (c.answer == QMessageBox::No) {
                    EXPECT_TRUE(d->isVisible());
                    // Refusing the prompt leads back to the open dialog, so it has to be cancelled
                    // here or GetSaveFileNameA would not return.
                    d->reject();
                }
            });
        EXPECT_EQ(choice.prompted, c.prompted);
        EXPECT_EQ(choice.result, c.result);
        EXPECT_EQ(choice.error, 0u);
        // After a cancel the buffer is expected to be empty, not to hold the refused path.
        EXPECT_EQ(std::string(choice.file), c.result == 1 ? existingBytes.toStdString() : "");
        // This holds even after Yes, because the dialog only chooses a name and writes nothing.
        EXPECT_EQ(QFileInfo(existing).size(), 64) << "the existing file is left as it was";
    }
}
