// View > References... and View > Go to Name... in the real window offscreen, used as a person uses
// them: Ctrl+R and Ctrl+E, the list moved by real keys and clicks, typing in the field, Enter, the
// page shown and Backspace back; the beep when there is nothing to list.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "resources/resource_ids.h"
#include "tests/qt/window_harness.h"

namespace {

// Three tests run the whole program over a 4096-byte image and a symbol file that the fixture
// writes to a temporary folder. RunProgram takes the test as a list of steps: one step sends a
// key, and a later step reads the page that resulted. A step that opens a dialog first hands
// WhenModal the code that will drive it, then presses the shortcut. What the steps see goes into
// locals of the test, which are compared only after the program has ended. Beeps are counted in
// the fixture through an observer set in the first step.
Window* Main() {
    return AppState.mainWindow;
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressKey(Main(), key, modifiers);
}

// Stores the word most significant byte first: k = 0 takes the top eight bits, so 0x0C000100
// becomes the bytes 0C 00 01 00. There is no range check, so offset + 3 must lie inside the
// vector.
void PutWord(std::vector<uint8_t>* logical, uint32_t offset, uint32_t word) {
    for (int k = 0; k < 4; ++k)
        (*logical)[offset + uint32_t(k)] = uint8_t(word >> (24 - 8 * k));
}

// The row at 0x400 called from 0x100, 0x200 and 0xC00, branched to from 0x3F0, its address made by a
// LUI at 0x500 and the ADDIU at 0x504.
std::vector<uint8_t> CallerImage() {
    std::vector<uint8_t> logical(0x1000, 0);
    // A MIPS jump-and-link holds its target divided by four in the low 26 bits: 0x100 * 4 = 0x400.
    // The same word therefore calls the same row from all three places.
    PutWord(&logical, 0x100, 0x0C000100);
    PutWord(&logical, 0x200, 0x0C000100);
    PutWord(&logical, 0xC00, 0x0C000100);
    // A branch counts words from the instruction after it: 0x3F4 + 3 * 4 = 0x400.
    PutWord(&logical, 0x3F0, 0x10000003);
    // The LUI loads a zero upper half and the ADDIU adds 0x400 to the same register. Only the
    // second instruction completes the address, which is why the list is expected to name 0x504
    // and not 0x500.
    PutWord(&logical, 0x500, 0x3C040000);
    PutWord(&logical, 0x504, 0x24840400);
    return logical;
}

// Reads the text from the model, not from the painted view, so rows scrolled out of sight are
// included and the order is that of the list.
std::vector<std::string> ListLines(QListView* list) {
    std::vector<std::string> lines;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        lines.push_back(list->model()->index(row, 0).data().toString().toStdString());
    return lines;
}

// The dialog's controls carry their resource number in decimal as the object name. The result is
// null when the dialog has no such list.
QListView* ListOf(QWidget* dialog, int id) {
    return dialog->findChild<QListView*>(QString::number(id));
}

// Puts the page at offset as the offset dialog would, and repaints.
void ShowPageAt(int32_t offset) {
    AppState.topOffset = offset;
    InvalidateRect(Main(), true);
}

class QtReferencesTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        image = folder.filePath(QStringLiteral("callers.v64"));
        WriteImageFile(image, CallerImage());
        symbols = folder.filePath(QStringLiteral("game.sym"));
        QFile file(symbols);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first two names lie inside the 0x1000-byte image. The third lies far beyond it, so
        // it can be listed but not gone to.
        file.write("func = 0x400;\nFuncTwo = 0x600;\nOutside = 0x90000000;\n");
        file.close();
        beeps = 0;
    }
    // The observer captures this fixture, so it is removed before the fixture is destroyed.
    void TearDown() override { QtSetBeepObserver(nullptr); }
    // RunProgram resets the platform's hooks: the beeps are counted from the first step on.
    void CountBeeps() {
        QtSetBeepObserver([this] { ++beeps; });
    }
    std::vector<std::string> Arguments() const {
        return {"--symbols=" + QFile::encodeName(symbols).toStdString(),
                QFile::encodeName(image).toStdString()};
    }

    QTemporaryDir folder;
    QString image;
    QString symbols;
    int beeps = 0;
};

} // namespace

TEST_F(QtReferencesTest, CtrlRListsTheCallersAndEnterGoesToTheChosenOne) {
    std::vector<std::string> lines;
    bool listFocused = false;
    std::string topAfter, topBack;
    const int code = RunProgram({[this] {
                                     CountBeeps();
                                     ShowPageAt(0x400);
                                 },
                                 [&] {
                                     // The title is matched too, so it must give both the address
                                     // of the top row and the symbol defined there.
                                     WhenModal("QDialog", QStringLiteral("References to 00000400 <func>"),
                                               [&](QWidget* dialog) {
                                                   QListView* list = ListOf(dialog, IDC_REFERENCE_LIST);
                                                   ASSERT_NE(list, nullptr);
                                                   lines = ListLines(list);
                                                   listFocused = QApplication::focusWidget() == list;
                                                   // Two steps down from the first row reach the third,
                                                   // the branch at 0x3F0. Neither the first nor the
                                                   // last row would show that the chosen one is used.
                                                   QTest::keyClick(list, Qt::Key_Down);
                                                   QTest::keyClick(list, Qt::Key_Down);
                                                   QTest::keyClick(list, Qt::Key_Return);
                                               });
                                     Key(Qt::Key_R, Qt::ControlModifier);
                                 },
                                 [&] {
                                     topAfter = WindowLine(2).substr(0, 8);
                                     Key(Qt::Key_Backspace);
                                 },
                                 [&] { topBack = WindowLine(2).substr(0, 8); }},
                                Arguments());
    EXPECT_EQ(code, 0);
    // The size must be asserted before the loop, since the two arrays below hold five entries and
    // lines[0] is read later on.
    ASSERT_EQ(lines.size(), 5u);
    // The callers come in order of address, whatever their kind: the call at 0xC00 follows the
    // branch and the pair.
    const char* const starts[] = {"00000100", "00000200", "000003F0", "00000504", "00000C00"};
    const char* const kinds[] = {"  call", "  call", "  branch", "  pair", "  call"};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].substr(0, 8), starts[i]);
        // The kind is compared with the end of the row, so the text between address and kind may
        // vary.
        EXPECT_EQ(lines[i].substr(lines[i].size() - std::strlen(kinds[i])), kinds[i]);
    }
    EXPECT_NE(lines[0].find("<func>"), std::string::npos) << "the rows show their names";
    EXPECT_TRUE(listFocused);
    EXPECT_EQ(topAfter, "000003F0");
    EXPECT_EQ(topBack, "00000400");
    EXPECT_EQ(beeps, 0);
}

TEST_F(QtReferencesTest, ADoubleClickGoesThereAndEscapeOrNoReferenceStays) {
    std::string afterEscape, afterDoubleClick, afterNothing;
    bool dialogForNothing = false;
    int beepsForNothing = -1;
    const int code =
        RunProgram({[this] {
                        CountBeeps();
                        ShowPageAt(0x400);
                    },
                    [&] {
                        WhenModal("QDialog", QString(), [](QWidget* dialog) {
                            // Moving to the last row first gives Escape a choice to discard: had
                            // it been taken, the page would stand at 0xC00 instead of 0x400.
                            QTest::keyClick(ListOf(dialog, IDC_REFERENCE_LIST), Qt::Key_End);
                            QTest::keyClick(dialog, Qt::Key_Escape);
                        });
                        Key(Qt::Key_R, Qt::ControlModifier);
                    },
                    [&] {
                        afterEscape = WindowLine(2).substr(0, 8);
                        WhenModal("QDialog", QString(), [](QWidget* dialog) {
                            QListView* list = ListOf(dialog, IDC_REFERENCE_LIST);
                            // Row 3 counts from zero, so it is the pair at 0x504. visualRect gives
                            // viewport coordinates, which is why the click below is sent to the
                            // viewport and not to the list itself.
                            const QPoint at = list->visualRect(list->model()->index(3, 0)).center();
                            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                        });
                        Key(Qt::Key_R, Qt::ControlModifier);
                    },
                    [&] {
                        afterDoubleClick = WindowLine(2).substr(0, 8);
                        // Nothing in the image calls, branches to or builds the address 0x800, so
                        // the next Ctrl+R has no row to list.
                        ShowPageAt(0x800);
                    },
                    [&] { Key(Qt::Key_R, Qt::ControlModifier); },
                    [&] {
                        // Read one step after the key, when a dialog opened by it would still be
                        // the active modal widget.
                        dialogForNothing = QApplication::activeModalWidget() != nullptr;
                        beepsForNothing = beeps;
                        afterNothing = WindowLine(2).substr(0, 8);
                    }},
                   Arguments());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(afterEscape, "00000400");
    EXPECT_EQ(afterDoubleClick, "00000504");
    EXPECT_FALSE(dialogForNothing);
    // The count runs from the first step, so exactly one also means that the two dialogs before it
    // made no sound.
    EXPECT_EQ(beepsForNothing, 1);
    EXPECT_EQ(afterNothing, "00000800");
}

TEST_F(QtReferencesTest, CtrlEFiltersTheNamesAsTypedAndEnterGoesToTheName) {
    std::vector<std::string> opened, filtered;
    bool fieldFocused = false;
    bool stayedForOutside = false;
    int beepsForOutside = -1;
    std::string topAfter, topBack;
    const int code = RunProgram({[this] {
                                     CountBeeps();
                                     ShowPageAt(0x40);
                                 },
                                 [&] {
                                     WhenModal("QDialog", QStringLiteral("Go to Name"), [&](QWidget* dialog) {
                                         QListView* list = ListOf(dialog, IDC_NAME_LIST);
                                         ASSERT_NE(list, nullptr);
                                         opened = ListLines(list);
                                         // The field is taken from the focus and not looked up by
                                         // name, which proves that a user can type at once without
                                         // clicking.
                                         auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                                         fieldFocused = field != nullptr;
                                         ASSERT_NE(field, nullptr);
                                         // The odd capitals check that the filter ignores case:
                                         // this must still find Outside, at 0x90000000.
                                         QTest::keyClicks(field, "outSIDE");
                                         QTest::keyClick(field, Qt::Key_Return);
                                         // Taken before anything else is typed, so the visible
                                         // dialog and the single beep belong to this Enter alone.
                                         stayedForOutside = dialog->isVisible();
                                         beepsForOutside = beeps;
                                         // With the old text selected, the next typing replaces
                                         // it. Otherwise the filter would be "outSIDEtwo" and
                                         // match no name.
                                         field->selectAll();
                                         QTest::keyClicks(field, "two");
                                         filtered = ListLines(list);
                                         QTest::keyClick(field, Qt::Key_Return);
                                     });
                                     Key(Qt::Key_E, Qt::ControlModifier);
                                 },
                                 [&] {
                                     topAfter = WindowLine(2).substr(0, 8);
                                     Key(Qt::Key_Backspace);
                                 },
                                 [&] { topBack = WindowLine(2).substr(0, 8); }},
                                Arguments());
    EXPECT_EQ(code, 0);
    // With an empty field all three symbols are listed, the unreachable one included.
    EXPECT_EQ(opened, (std::vector<std::string>{"00000400  func", "00000600  FuncTwo", "90000000  Outside"}));
    EXPECT_TRUE(fieldFocused);
    EXPECT_TRUE(stayedForOutside) << "a name outside the image keeps the dialog open";
    EXPECT_EQ(beepsForOutside, 1);
    // "two" matches the end of FuncTwo, so the filter looks inside names and not just at their
    // start; func does not contain it and drops out.
    EXPECT_EQ(filtered, (std::vector<std::string>{"00000600  FuncTwo"}));
    EXPECT_EQ(topAfter, "00000600");
    // Backspace returns to 0x40, the page from before the dialog: the refused name left no entry
    // of its own in between.
    EXPECT_EQ(topBack, "00000040");
}
