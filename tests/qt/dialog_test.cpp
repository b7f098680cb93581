// Dialogs built from a template, the message box and the open-file dialog, driven as a user would.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt/testing/qt_test_hooks.h"
#include "tests/qt/platform_fixture.h"
#include "tests/qt/window_harness.h"

namespace {

using QtDialogTest = PlatformWindowTest;

// The test dialog's procedure: OK ends with 10, Cancel with 20; every command is recorded.
struct DialogLog {
    // Holds the whole wParam of each WM_COMMAND in order of arrival; the control's id is its low
    // word.
    std::vector<uintptr_t> commands;
    Window* dialog = nullptr;
    // The wParam of WM_INITDIALOG, which is a Window* kept as a number and cast back by the test
    // of the tab stops.
    uintptr_t focusControl = 0;
    intptr_t initValue = 0;
    // Has to be set after dialogLog is reset and before the dialog is made. RunTestDialog resets
    // the log itself, so a test that needs this flag calls DialogBoxParamA directly.
    bool endAtOnce = false;
    // Filled on command 1 or 2, like the members after it, and empty if the dialog ended another
    // way.
    char offsetText[16] = {};
    char otherText[64] = {};
    uint32_t hexaChecked = 0;
    uint32_t asciiChecked = 0;
} dialogLog;

intptr_t TestDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_INITDIALOG) {
        dialogLog.dialog = dialog;
        dialogLog.focusControl = wParam;
        dialogLog.initValue = lParam;
        // The result 30 differs from the 10 and 20 of the buttons, so it shows that the dialog
        // ended here.
        if (dialogLog.endAtOnce) EndDialog(dialog, 30);
        // As in Win32, a nonzero answer lets the dialog give the focus to the control named in
        // wParam.
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    // Recorded before the id is looked at, so a click on a radio button is logged too, although
    // the procedure answers 0 to it.
    dialogLog.commands.push_back(wParam);
    const uint32_t id = LowWord(wParam);
    // The controls are read before EndDialog because the tests look at the log after
    // DialogBoxParamA has returned, when the dialog is over.
    if (id == 1 || id == 2) {
        // The size counts the terminating zero: 9 allows the 8 digits of a 32-bit offset, well
        // within the 16 bytes of the buffer.
        GetWindowTextA(GetDlgItem(dialog, 2001), dialogLog.offsetText, 9);
        GetWindowTextA(GetDlgItem(dialog, 2002), dialogLog.otherText, sizeof dialogLog.otherText);
        dialogLog.hexaChecked = IsDlgButtonChecked(dialog, 3002);
        dialogLog.asciiChecked = IsDlgButtonChecked(dialog, 3003);
        EndDialog(dialog, id == 1 ? 10 : 20);
        return 1;
    }
    return 0;
}

// Looks a control up by its Qt object name, which is its dialog id in decimal, such as "2001". The
// result is null when no child has both that name and the type T, and the callers use it
// unchecked.
template <typename T> T* Child(QWidget* dialog, const char* id) {
    return dialog->findChild<T*>(QString::fromLatin1(id));
}

// Runs the test dialog from a step of the loop; `act` drives it once it shows.
intptr_t RunTestDialog(Window* owner, AcceleratorTable* accelerators, std::function<void(QWidget*)> act) {
    // Clears what an earlier run left, since a test may run the dialog several times and expects
    // the commands of the last run alone.
    dialogLog = DialogLog{};
    intptr_t result = 0;
    RunLoop(owner, accelerators, {[&] {
                // Arranged before the dialog is made, because DialogBoxParamA does not return
                // until the dialog has ended.
                WhenModal(act);
                // The 77 arrives as the lParam of WM_INITDIALOG. The name is in lower case here
                // and "TestDialog" in the test that ends at once, so both spellings have to find
                // the template.
                result = DialogBoxParamA(&kTestModule, "testdialog", owner, TestDialogProc, 77);
            }});
    return result;
}

} // namespace

TEST_F(QtDialogTest, ControlsArePlacedByDialogUnitsOfTheDialogFont) {
    QRect offsetField, okButton, groupBox, client, dialogGeometry;
    QString caption;
    QFont font;
    // The dialog's frame is in screen coordinates, so its place is compared relative to the corner
    // of the owner's canvas.
    const QPoint clientOrigin = QtCanvasOf(window)->mapToGlobal(QPoint());
    RunTestDialog(window, accelerators, [&](QWidget* dialog) {
        // Geometries are copied out while the dialog is up, as its widgets cannot be asked after
        // it has ended. A control's geometry is relative to the dialog's client area.
        offsetField = Child<QLineEdit>(dialog, "2001")->geometry();
        okButton = Child<QPushButton>(dialog, "1")->geometry();
        groupBox = Child<QWidget>(dialog, "-1")->geometry();
        client = dialog->geometry();
        // The frame gives the dialog's position and the client geometry its size: the template's
        // size does not include the title bar and border.
        dialogGeometry = dialog->frameGeometry();
        caption = dialog->windowTitle();
        font = dialog->font();
        dialog->close();
    });
    EXPECT_EQ(caption.toStdString(), "Test Dialog");
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "DejaVu Sans");
    // Dialog base units: the average width of the 52 letters, rounded, and the font's height;
    // a dialog unit is a quarter of the one and an eighth of the other.
    const QFontMetrics metrics(font);
    // Dividing by 26 gives twice the average, so adding 1 and halving rounds it. A width of 338
    // for the 52 letters gives 13, then 14 / 2 = 7 for an average of 6.5.
    const int baseX =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
             26 +
         1) /
        2;
    const int baseY = metrics.height();
    // The positions expected below come from the same two numbers, so these bounds are what
    // catches a font of quite another size.
    EXPECT_GE(baseX, 5);
    EXPECT_LE(baseX, 8);
    EXPECT_GE(baseY, 11);
    EXPECT_LE(baseY, 16);
    // Adding half the divisor rounds to the nearest pixel. With baseX 7, 67 units are (469 + 2) /
    // 4 = 117; with baseY 13, 7 units are (91 + 4) / 8 = 11.
    const auto x = [baseX](int units) { return (units * baseX + 2) / 4; };
    const auto y = [baseY](int units) { return (units * baseY + 4) / 8; };
    // Width and height are converted on their own, not as the difference of two converted edges,
    // which can come out one pixel apart.
    EXPECT_EQ(offsetField, QRect(x(67), y(7), x(50), y(14)));
    EXPECT_EQ(okButton, QRect(x(9), y(74), x(50), y(14)));
    EXPECT_EQ(groupBox.topLeft(), QPoint(x(4), y(40)));
    EXPECT_EQ(client.size(), QSize(x(124), y(94)));
    EXPECT_EQ(dialogGeometry.topLeft() - clientOrigin, QPoint(x(16), y(16)));
}

TEST_F(QtDialogTest, TheProcedureIsInitialisedAndTheFirstTabStopHasTheFocus) {
    QWidget* focused = nullptr;
    Window* firstStop = nullptr;
    std::vector<std::string> tabOrder;
    RunTestDialog(window, accelerators, [&](QWidget* dialog) {
        // Fetched while the dialog exists. Afterwards the pointer is just compared with the one
        // the procedure was given, not followed.
        firstStop = GetDlgItem(dialogLog.dialog, 2001);
        focused = QApplication::focusWidget();
        QWidget* widget = focused;
        // Six steps for five stops: the sixth has to be back at 2001, which shows that Tab wraps
        // round. Each Tab goes to the widget that has the focus at that moment.
        for (int i = 0; i < 6 && widget != nullptr; ++i) {
            tabOrder.push_back(widget->objectName().toStdString());
            QTest::keyClick(widget, Qt::Key_Tab);
            widget = QApplication::focusWidget();
        }
        dialog->close();
    });
    EXPECT_EQ(dialogLog.initValue, 77);
    EXPECT_EQ(reinterpret_cast<Window*>(dialogLog.focusControl), firstStop);
    ASSERT_NE(focused, nullptr);
    // Of the two radio buttons just 3002 appears, since the group is a single tab stop and the
    // arrow keys move within it.
    EXPECT_EQ(tabOrder, (std::vector<std::string>{"2001", "2002", "3002", "1", "2", "2001"}));
}

TEST_F(QtDialogTest, EnterEscTheCloseBoxAndTheButtonsSendTheirCommands) {
    struct Case {
        const char* action;
        std::function<void(QWidget*)> act;
        intptr_t result;
        uintptr_t command;
    };
    // Esc and the close box have no button of their own; both have to arrive as the Cancel command
    // 2, and Return as the OK command 1.
    const Case cases[] = {
        {"Enter", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }, 10, 1},
        {"Esc", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, 20, 2},
        {"close box", [](QWidget* d) { d->close(); }, 20, 2},
        {"Cancel", [](QWidget* d) { QTest::mouseClick(Child<QPushButton>(d, "2"), Qt::LeftButton); }, 20, 2},
        {"OK", [](QWidget* d) { QTest::mouseClick(Child<QPushButton>(d, "1"), Qt::LeftButton); }, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(RunTestDialog(window, accelerators, c.act), c.result);
        // Exactly one command: closing the dialog after OK must not send a Cancel as well. It is
        // an ASSERT because the next line indexes the vector.
        ASSERT_EQ(dialogLog.commands.size(), 1u);
        EXPECT_EQ(LowWord(dialogLog.commands[0]), c.command);
    }
}

TEST_F(QtDialogTest, AcceleratorsDoNotReachIntoADialog) {
    RunTestDialog(window, accelerators, [](QWidget* d) {
        // Ctrl+L goes to the focused field of the dialog while the owner's accelerators are in
        // force. Neither a command nor the key itself may turn up among the messages the test
        // window received.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(Received(WM_COMMAND).empty());
    EXPECT_TRUE(Received(WM_KEYDOWN).empty());
}

TEST_F(QtDialogTest, TheRadioButtonsOfAGroupExcludeEachOther) {
    RunTestDialog(window, accelerators, [](QWidget* d) {
        Window* dialog = dialogLog.dialog;
        // Checks 3003 and clears the rest of the range 3002 to 3003, so the click below starts
        // from the opposite state.
        EXPECT_TRUE(CheckRadioButton(dialog, 3002, 3003, 3003));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 3003), 1u);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 3002), 0u);
        QTest::mouseClick(Child<QRadioButton>(d, "3002"), Qt::LeftButton);
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_EQ(dialogLog.hexaChecked, 1u);
    EXPECT_EQ(dialogLog.asciiChecked, 0u);
    // The click and the Return give the two commands. CheckRadioButton sent none, as a change made
    // by the program is not a click.
    ASSERT_EQ(dialogLog.commands.size(), 2u);
    EXPECT_EQ(dialogLog.commands[0], 3002u) << "a click is a command of the button";
}

TEST_F(QtDialogTest, TheUppercaseFieldTurnsLettersIntoCapitals) {
    QString shown;
    RunTestDialog(window, accelerators, [&](QWidget* d) {
        // No setFocus is needed, because 2001 has the focus when the dialog opens. The x stays, so
        // the field changes the case of letters but does not refuse those that are no hex digits.
        TypeText(QStringLiteral("1f0x"));
        shown = Child<QLineEdit>(d, "2001")->text();
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_EQ(shown.toStdString(), "1F0X");
    EXPECT_STREQ(dialogLog.offsetText, "1F0X");
}

TEST_F(QtDialogTest, AFieldWithoutSidewaysScrollingTakesOnlyWhatItShows) {
    int offsetLength = 0;
    int otherLength = 0;
    bool fits = false;
    RunTestDialog(window, accelerators, [&](QWidget* d) {
        auto* offset = Child<QLineEdit>(d, "2001");
        // Forty digits are more than the field is wide, so it has to refuse some of them.
        TypeText(QString(40, u'8'));
        offsetLength = static_cast<int>(offset->text().size());
        fits = offset->fontMetrics().horizontalAdvance(offset->text()) < offset->width();
        auto* other = Child<QLineEdit>(d, "2002");
        // The second field is given the same forty digits, so the difference in length comes from
        // its style.
        other->setFocus();
        TypeText(QString(40, u'8'));
        otherLength = static_cast<int>(other->text().size());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_GE(offsetLength, 8) << "a 32-bit offset's 8 digits fit";
    EXPECT_LT(offsetLength, 40);
    EXPECT_TRUE(fits);
    EXPECT_EQ(otherLength, 40) << "ES_AUTOHSCROLL scrolls";
}

// A field given a limit takes the characters typed up to it and refuses the rest, whether it
// scrolls sideways or not; a text set into it is cut to the limit as well.
TEST_F(QtDialogTest, AFieldTakesNoMoreCharactersThanItsLimit) {
    QString offset, other, set;
    RunTestDialog(window, accelerators, [&](QWidget* d) {
        // The limits are set before anything is typed: 3 characters for 2001 and 5 for 2002.
        SendMessageA(GetDlgItem(dialogLog.dialog, 2001), EM_LIMITTEXT, 3, 0);
        SendMessageA(GetDlgItem(dialogLog.dialog, 2002), EM_LIMITTEXT, 5, 0);
        TypeText(QStringLiteral("1f0x"));
        offset = Child<QLineEdit>(d, "2001")->text();
        Child<QLineEdit>(d, "2002")->setFocus();
        TypeText(QStringLiteral("abcdefg"));
        other = Child<QLineEdit>(d, "2002")->text();
        // Backspace leaves "abcd", so x becomes the fifth character and y is refused.
        QTest::keyClick(Child<QLineEdit>(d, "2002"), Qt::Key_Backspace);
        TypeText(QStringLiteral("xy"));
        // Six characters set by the program into a field limited to 3 have to come out as "123".
        SetWindowTextA(GetDlgItem(dialogLog.dialog, 2001), "123456");
        set = Child<QLineEdit>(d, "2001")->text();
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_EQ(offset.toStdString(), "1F0");
    EXPECT_EQ(other.toStdString(), "abcde");
    EXPECT_STREQ(dialogLog.otherText, "abcdx") << "room made by Backspace takes one more";
    EXPECT_EQ(set.toStdString(), "123");
}

TEST_F(QtDialogTest, FieldTextsAreBytesShownAsTheirGlyphs) {
    char read[64] = {};
    int count = 0;
    QString shown;
    RunTestDialog(window, accelerators, [&](QWidget* d) {
        Window* field = GetDlgItem(dialogLog.dialog, 2002);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(GetDlgItem(dialogLog.dialog, 4444), nullptr);
        // Byte 0x82 shows as é and byte 0x01 as a smiling face, as in code page 437, so a control
        // byte is visible in the field too.
        EXPECT_TRUE(SetWindowTextA(field, "ab\x82\x01"));
        shown = Child<QLineEdit>(d, "2002")->text();
        // A size of 4 leaves room for three characters and the zero, and the count returned leaves
        // the zero out.
        count = GetWindowTextA(field, read, 4);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(shown, QString::fromUtf8("ab\u00E9\u263A"));
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(read, "ab\x82");
    // The procedure read the field on Esc and got the bytes that were set, so showing them as
    // glyphs loses nothing.
    EXPECT_STREQ(dialogLog.otherText, "ab\x82\x01");
}

TEST_F(QtDialogTest, EndingDuringInitialisationNeverShowsTheDialog) {
    dialogLog = DialogLog{};
    dialogLog.endAtOnce = true;
    // Called with no loop and no WhenModal: nothing here would answer a dialog, so the call has to
    // return by itself.
    EXPECT_EQ(DialogBoxParamA(&kTestModule, "TestDialog", window, TestDialogProc, 0), 30);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtDialogTest, AMessageBoxShowsCaptionTextIconAndOneOk) {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    int result = 0;
    RunLoop(window, accelerators, {[&] {
                WhenModal([&](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_NE(box, nullptr);
                    caption = box->windowTitle();
                    text = box->text();
                    icon = box->icon();
                    buttons = static_cast<int>(box->buttons().size());
                    QTest::keyClick(box, Qt::Key_Return);
                });
                // The zero inside the text is why the length is passed: sizeof is 20 and less the
                // final zero 19, which reaches past "Name: A" to the end of "Next line".
                const char message[] = "Name: A\0B\nNext line";
                result =
                    MessageBoxA(window, message, sizeof message - 1, "File Info", MB_OK | MB_ICONINFORMATION);
            }});
    EXPECT_EQ(caption.toStdString(), "File Info");
    // The zero byte is drawn as a small circle, while the newline still breaks the line.
    EXPECT_EQ(text, QString::fromUtf8("Name: A\u25E6B\nNext line"));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(result, 1);
}

namespace {

// What one run of the open-file dialog gave. The two buffers start zeroed, so the dialog begins
// with no file name and a buffer left alone reads as "".
struct FileChoice {
    int result = 0;
    uint32_t error = 0; // CommDlgExtendedError() after it
    char file[256] = {};
    char fileTitle[256] = {};
    QString title;
    QString filterShown;
};

// Runs the open-file dialog; `act` answers it. maxFile and maxFileTitle limit the buffers.
FileChoice ChooseFile(Window* owner, AcceleratorTable* accelerators, uint32_t maxFile,
                      std::function<void(QFileDialog*)> act, uint32_t maxFileTitle = 256) {
    FileChoice choice;
    RunLoop(owner, accelerators, {[&] {
                WhenModal([&](QWidget* modal) {
                    auto* dialog = qobject_cast<QFileDialog*>(modal);
                    ASSERT_NE(dialog, nullptr);
                    choice.title = dialog->windowTitle();
                    // The name is the one Qt's own file dialog gives its list of types; without
                    // that list filterShown stays empty.
                    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                        choice.filterShown = types->currentText();
                    act(dialog);
                });
                OpenFileName settings;
                settings.owner = owner;
                // Pairs of label and pattern, each ended by a zero. The zero the compiler adds to
                // the literal closes the list.
                settings.filter = "All Files\0*.*\0";
                settings.filterIndex = 1;
                // The settings point into choice, which outlives them: it is returned after the
                // loop has ended.
                settings.file = choice.file;
                settings.maxFile = maxFile;
                settings.fileTitle = choice.fileTitle;
                settings.maxFileTitle = maxFileTitle;
                settings.title = "Load Doctor V64 File";
                settings.flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
                choice.result = GetOpenFileNameA(&settings);
                // Read straight after the call, as the code belongs to the last common dialog.
                choice.error = CommDlgExtendedError();
            }});
    return choice;
}

// Types the whole path into the name field, so the folder the dialog shows does not matter, and
// accepts it with Return.
void EnterName(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

} // namespace

TEST_F(QtDialogTest, TheOpenFileDialogGivesThePathAndTheNameOfAFileWithoutADot) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("CARTRIDGE"));
    // The file has to exist, as OFN_FILEMUSTEXIST refuses a name without one.
    WriteImageFile(path, FixtureImage(64));
    const FileChoice choice =
        ChooseFile(window, accelerators, 256, [&](QFileDialog* dialog) { EnterName(dialog, path); });
    EXPECT_EQ(choice.result, 1);
    EXPECT_EQ(std::string(choice.file), QFile::encodeName(path).toStdString());
    EXPECT_STREQ(choice.fileTitle, "CARTRIDGE");
    EXPECT_EQ(choice.title.toStdString(), "Load Doctor V64 File");
    EXPECT_EQ(choice.filterShown.toStdString(), "All Files (*.*)");
}

// A choice that does not fit its buffers is refused, and said to be so: the caller can tell it from
// Cancel, and the name, as far as it fits, names the file.
TEST_F(QtDialogTest, CancelAndAChoiceLongerThanItsBuffersChooseNothing) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a-rather-long-file-name.v64"));
    WriteImageFile(path, FixtureImage(64));
    const auto enter = [&](QFileDialog* d) { EnterName(d, path); };
    // Counted in encoded bytes, as the buffer is, and without the terminating zero.
    const uint32_t pathLength = static_cast<uint32_t>(QFile::encodeName(path).size());
    struct Case {
        const char* what;
        uint32_t maxFile, maxFileTitle;
        bool cancel;
        int result;
        uint32_t error;
        const char* fileTitle;
    };
    // The name has 27 characters, so 28 bytes just hold it, and 10 bytes hold "a-rather-" and the
    // zero. A maxFile of pathLength lacks room for the zero; the path is then left empty, but the
    // name is still given.
    const Case cases[] = {
        {"Cancel", 256, 256, true, 0, 0, ""},
        {"the path and its zero need one more byte", pathLength, 256, false, 0, FNERR_BUFFERTOOSMALL,
         "a-rather-long-file-name.v64"},
        {"the name does not fit", 256, 10, false, 0, FNERR_BUFFERTOOSMALL, "a-rather-"},
        {"both fit", pathLength + 1, 28, false, 1, 0, "a-rather-long-file-name.v64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The conversion to std::function gives both arms of the conditional one type, as two
        // lambdas have none in common.
        const FileChoice choice = ChooseFile(
            window, accelerators, c.maxFile,
            c.cancel ? std::function<void(QFileDialog*)>([](QFileDialog* d) { d->reject(); }) : enter,
            c.maxFileTitle);
        EXPECT_EQ(choice.result, c.result);
        EXPECT_EQ(choice.error, c.error);
        EXPECT_STREQ(choice.fileTitle, c.fileTitle);
        EXPECT_EQ(std::string(choice.file), c.result == 1 ? QFile::encodeName(path).toStdString() : "");
    }
}
