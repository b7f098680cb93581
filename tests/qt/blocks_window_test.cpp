// The compressed blocks in the real window offscreen, used as a person uses them: View > Blocks...
// with its scan going on in the dialog's own loop, Open, every view of the block as the dump prints
// the unpacked bytes, Search Next, Follow and Backspace inside it and back to the cartridge, Close
// Block grayed and not, a double-click that goes to a block, and the beep of an image without one.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "app/app_state.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "resources/resource_ids.h"
#include "tests/block_cartridge.h"
#include "tests/dump_process.h"
#include "tests/qt/window_harness.h"

namespace {

// Drives the real window through the steps given to RunProgram, which choose menu commands, press
// keys and answer the Blocks dialog, and compares what it shows with the dump's output for the
// same cartridge. Steps record titles, offsets and page text in locals, and the expectations on
// them are checked after the program has ended. What a command did to the page is read in the step
// after it. A dialog must be announced to WhenModal before the command that opens it, because the
// dialog runs its own loop until it closes.
Window* Main() {
    return AppState.mainWindow;
}

// Triggers the menu's own action and insists that it is enabled, so a test cannot choose what a
// user would find grayed. A failed ASSERT leaves only this function; the calling step goes on.
void Choose(int commandId) {
    QAction* action = QtMenuActionOf(Main(), commandId);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << commandId;
    action->trigger();
}

// A command that has no action in the menu counts as not grayed.
bool Grayed(int commandId) {
    QAction* action = QtMenuActionOf(Main(), commandId);
    return action != nullptr && !action->isEnabled();
}

std::string Title() {
    return QtFrameOf(Main())->windowTitle().toStdString();
}

// The page as the dump prints it, from the window's cells.
std::string PageText() {
    std::string text;
    for (int line = 1; line <= 25; ++line)
        text += WindowLine(line) + "\n";
    return text;
}

// getline drops the newline, and a final newline adds no empty line, so the result can be compared
// directly with the rows of a list.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> ListLines(QListView* list) {
    std::vector<std::string> lines;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        lines.push_back(list->model()->index(row, 0).data().toString().toStdString());
    return lines;
}

// The dialog's controls carry their numeric id, in decimal, as object name. The result is null
// when no child has both that name and the type Widget.
template <typename Widget> Widget* ControlOf(QWidget* dialog, int id) {
    return dialog->findChild<Widget*>(QString::number(id));
}

// The note under the list once the scan has ended, the scan going on in the dialog's loop meanwhile.
std::string NoteAtTheEnd(QWidget* dialog) {
    auto* note = ControlOf<QLabel>(dialog, IDC_BLOCK_PROGRESS);
    if (note == nullptr) return "";
    // qWaitFor keeps handling events while it waits, which lets the scan advance. It returns as
    // soon as the note no longer starts with "Scanning", or after ten seconds.
    const bool ended =
        QTest::qWaitFor([note] { return !note->text().startsWith(QStringLiteral("Scanning")); }, 10000);
    // The fallback text equals none of the expected notes, so a scan that never ends fails the
    // comparison instead of hanging the test.
    return ended ? note->text().toStdString() : "still scanning";
}

class QtBlocksTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // encodeName gives the path in the form the system's file functions take, as it is passed
        // on as plain bytes.
        path = QFile::encodeName(folder.filePath(QStringLiteral("cart.z64"))).toStdString();
        const std::vector<uint8_t> logical = BlockCartridgeLogical();
        WriteFileBytes(path, std::string(logical.begin(), logical.end()));
        beeps = 0;
    }
    // The observer holds a pointer to this fixture, so it is removed before the fixture is
    // destroyed.
    void TearDown() override { QtSetBeepObserver(nullptr); }
    void CountBeeps() {
        QtSetBeepObserver([this] { ++beeps; });
    }
    // The byte order is fixed for every run, so that the cartridge and the extracted block are
    // both read in the order in which SetUp writes the logical bytes.
    std::string Dump(const std::vector<std::string>& args) {
        std::vector<std::string> all{"--byte-order=z64"};
        all.insert(all.end(), args.begin(), args.end());
        const DumpRun run = RunDump(all);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    QTemporaryDir folder;
    std::string path;
    int beeps = 0;
};

} // namespace

TEST_F(QtBlocksTest, OpenShowsTheBlockInEveryViewAsTheDumpPrintsItsBytesAndBackspaceLeavesIt) {
    const std::string extracted =
        QFile::encodeName(folder.filePath(QStringLiteral("block.bin"))).toStdString();
    // The dump unpacks the block at 0x20001 into a file of its own; dumping that file later gives
    // the pages the window must show inside the block.
    Dump({"--extract=20001", "--output=" + extracted, path});
    const std::vector<std::string> scan = LinesOf(Dump({"--scan", path}));
    std::vector<std::string> listed;
    std::string note, title, titleBack, topBack, afterSearch, afterFollow, afterBack;
    std::string memory, program, text, nextProgram;
    // Each flag starts as the opposite of what is expected, so a step that never ran fails the
    // test.
    bool closeGrayedBefore = false, closeGrayedIn = true, blocksGrayedIn = false, closeGrayedAfter = false;
    const int code = RunProgram({[&] {
                                     CountBeeps();
                                     closeGrayedBefore = Grayed(ID_VIEW_CLOSE_BLOCK);
                                     WhenModal("QDialog", QStringLiteral("Blocks"), [&](QWidget* dialog) {
                                         // The list is read only after the scan has ended, since
                                         // until then it may lack blocks.
                                         note = NoteAtTheEnd(dialog);
                                         auto* list = ControlOf<QListView>(dialog, IDC_BLOCK_LIST);
                                         ASSERT_NE(list, nullptr);
                                         listed = ListLines(list);
                                         auto* open = ControlOf<QPushButton>(dialog, IDC_BLOCK_OPEN);
                                         ASSERT_NE(open, nullptr);
                                         // The first block is chosen.
                                         QTest::mouseClick(open, Qt::LeftButton);
                                     });
                                     Choose(ID_VIEW_BLOCKS);
                                 },
                                 [&] {
                                     title = Title();
                                     closeGrayedIn = Grayed(ID_VIEW_CLOSE_BLOCK);
                                     blocksGrayedIn = Grayed(ID_VIEW_BLOCKS);
                                     program = PageText();
                                     Choose(ID_VIEW_MEMORY);
                                 },
                                 [&] {
                                     memory = PageText();
                                     Choose(ID_VIEW_TEXT);
                                 },
                                 [&] {
                                     text = PageText();
                                     Choose(ID_VIEW_PROGRAM);
                                     // One page down is 24 rows of 4 bytes, 0x60, hence the dump's
                                     // --offset=60 below.
                                     PressKey(Main(), Qt::Key_PageDown);
                                 },
                                 [&] {
                                     nextProgram = PageText();
                                     // The search is set directly in the state, without its
                                     // dialog, so that Ctrl+N has something to look for.
                                     std::strcpy(AppState.searchText, kBlockText);
                                     AppState.searchMode = kSearchAscii;
                                     // Home brings the page back to offset 0, so the search does
                                     // not start from the second page.
                                     PressKey(Main(), Qt::Key_Home);
                                     PressKey(Main(), Qt::Key_N, Qt::ControlModifier);
                                 },
                                 [&] {
                                     afterSearch = WindowLine(2).substr(0, 8);
                                     // Follow has to start from the block's first row again, not
                                     // from the row the search found.
                                     PressKey(Main(), Qt::Key_Home);
                                     PressKey(Main(), Qt::Key_J, Qt::ControlModifier);
                                 },
                                 [&] {
                                     afterFollow = WindowLine(2).substr(0, 8);
                                     // This Backspace undoes the Follow and stays in the block;
                                     // the next one leaves the block. The moves by Search Next and
                                     // Home are expected to add no stops between them.
                                     PressKey(Main(), Qt::Key_Backspace);
                                 },
                                 [&] {
                                     afterBack = WindowLine(2).substr(0, 8);
                                     PressKey(Main(), Qt::Key_Backspace);
                                 },
                                 [&] {
                                     titleBack = Title();
                                     topBack = WindowLine(2).substr(0, 8);
                                     closeGrayedAfter = Grayed(ID_VIEW_CLOSE_BLOCK);
                                 }},
                                {path});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(listed, scan) << "the lines of --scan";
    EXPECT_EQ(note, "3 blocks");
    EXPECT_TRUE(closeGrayedBefore);
    EXPECT_EQ(title, "Quorlan 64 - cart.z64 > Yaz0 at 00020001");
    EXPECT_FALSE(closeGrayedIn);
    EXPECT_TRUE(blocksGrayedIn);
    EXPECT_EQ(program, Dump({extracted}));
    EXPECT_EQ(memory, Dump({"--view=memory", "--raw", extracted}));
    EXPECT_EQ(text, Dump({"--view=text", "--raw", extracted}));
    EXPECT_EQ(nextProgram, Dump({"--offset=60", extracted}));
    EXPECT_EQ(afterSearch, "00000040") << "found in the block, not in the cartridge at 00050000";
    EXPECT_EQ(afterFollow, "00000010");
    EXPECT_EQ(afterBack, "00000000");
    EXPECT_EQ(titleBack, "Quorlan 64 - cart.z64 [z64]");
    EXPECT_EQ(topBack, "00020000") << "the cartridge's page at the block's row";
    EXPECT_TRUE(closeGrayedAfter);
    // Counting began in the first step, so this covers the scan, the search, Follow and both
    // Backspaces.
    EXPECT_EQ(beeps, 0);
}

TEST_F(QtBlocksTest, ADoubleClickGoesToTheBlockAndCloseBlockReturnsFromAnOpenedOne) {
    std::string afterGo, afterBack, inBlock, afterClose;
    const int code =
        RunProgram({[&] {
                        WhenModal("QDialog", QStringLiteral("Blocks"), [&](QWidget* dialog) {
                            // Called only for its wait: the second row must be listed before it
                            // can be clicked.
                            NoteAtTheEnd(dialog);
                            auto* list = ControlOf<QListView>(dialog, IDC_BLOCK_LIST);
                            ASSERT_NE(list, nullptr);
                            const QRect row = list->visualRect(list->model()->index(1, 0));
                            // visualRect answers in the viewport's coordinates, so the click goes
                            // to the viewport and not to the list itself.
                            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
                        });
                        Choose(ID_VIEW_BLOCKS);
                    },
                    [&] {
                        afterGo = WindowLine(2).substr(0, 8);
                        PressKey(Main(), Qt::Key_Backspace);
                    },
                    [&] {
                        afterBack = WindowLine(2).substr(0, 8);
                        WhenModal("QDialog", QStringLiteral("Blocks"), [&](QWidget* dialog) {
                            NoteAtTheEnd(dialog);
                            auto* list = ControlOf<QListView>(dialog, IDC_BLOCK_LIST);
                            ASSERT_NE(list, nullptr);
                            // End moves the choice to the last block, so Open does not take the
                            // first one.
                            QTest::keyClick(list, Qt::Key_End);
                            QTest::mouseClick(ControlOf<QPushButton>(dialog, IDC_BLOCK_OPEN), Qt::LeftButton);
                        });
                        Choose(ID_VIEW_BLOCKS);
                    },
                    [&] {
                        inBlock = Title();
                        Choose(ID_VIEW_CLOSE_BLOCK);
                    },
                    [&] { afterClose = Title() + " " + WindowLine(2).substr(0, 8); }},
                   {path});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(afterGo, "00040000");
    EXPECT_EQ(afterBack, "00000000");
    EXPECT_EQ(inBlock, "Quorlan 64 - cart.z64 > Yay0 at 00108000");
    // Closing lands on the row of the block that was open, not on offset 0, where the dialog was
    // called up.
    EXPECT_EQ(afterClose, "Quorlan 64 - cart.z64 [z64] 00108000");
}

TEST_F(QtBlocksTest, AnImageWithoutBlocksBeepsAndTheDialogSaysSo) {
    const std::string none = QFile::encodeName(folder.filePath(QStringLiteral("none.z64"))).toStdString();
    const std::vector<uint8_t> logical = BlockCartridgeLogical(false);
    WriteFileBytes(none, std::string(logical.begin(), logical.end()));
    std::string note, closeText;
    // Zero rows is the expected answer, so -1 tells an empty list from a dialog that never
    // appeared.
    int beepsAtEnd = -1;
    int rows = -1;
    const int code =
        RunProgram({[&] {
                        // Counting must start before the dialog opens, or the beep at the end of
                        // the scan would be missed.
                        CountBeeps();
                        WhenModal("QDialog", QStringLiteral("Blocks"), [&](QWidget* dialog) {
                            note = NoteAtTheEnd(dialog);
                            // Taken before Enter is pressed, to keep the scan's own beep apart
                            // from the one that Enter causes.
                            beepsAtEnd = beeps;
                            rows = ControlOf<QListView>(dialog, IDC_BLOCK_LIST)->model()->rowCount();
                            auto* close = ControlOf<QPushButton>(dialog, IDCANCEL);
                            closeText = close->text().toStdString();
                            // With no row to go to, Enter only adds the second beep; the click on
                            // Close is what ends the dialog and lets Choose return.
                            QTest::keyClick(dialog, Qt::Key_Return);
                            QTest::mouseClick(close, Qt::LeftButton);
                        });
                        Choose(ID_VIEW_BLOCKS);
                    },
                    [] {}},
                   {none});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(note, "No compressed blocks in this image");
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(beepsAtEnd, 1);
    EXPECT_EQ(beeps, 2) << "and Enter with nothing to go to";
    EXPECT_EQ(closeText, "Close");
}
