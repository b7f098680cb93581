// The window for work on images, used as a person uses it on Qt's offscreen platform: a FILE on the
// command line, every byte order, the header box, Ctrl+C in the message boxes and on the page, the
// Load Address dialog, the open-file dialog's folder and filters, a drop, and the command line of
// the program as a process.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "resources/resource_ids.h"
#include "tests/dump_process.h"
#include "tests/qt/window_harness.h"

namespace {

// Runs the program in the test process with a command line and a list of steps, and compares the
// page in its window, its message boxes and its clipboard with what the dump process prints for
// the same file and options. An answer to a modal box or dialog is arranged before the action that
// opens it, and a step's effect is mostly checked in the step after it. The fixture makes z64 and
// n64 copies of the sample for each test. The WindowProcess tests at the end start the window
// program as a separate process instead and look at its exit code and output.
Window* Main() {
    return AppState.mainWindow;
}

// The checks run inside the loop's steps. If the command opens a box, its answer must already have
// been arranged with WhenModal or CopyFromMessageBox.
void Choose(int commandId) {
    QAction* action = QtMenuActionOf(Main(), commandId);
    ASSERT_NE(action, nullptr);
    action->trigger();
}

// The title belongs to the frame around the window, not to the canvas the page is drawn on.
std::string Title() {
    return QtFrameOf(Main())->windowTitle().toStdString();
}

std::string Clipboard() {
    return QGuiApplication::clipboard()->text().toStdString();
}

// The page as the dump prints it, from the window's cells.
std::string Page() {
    std::string text;
    // Blank lines count as well: each of the 25 gives a newline, so the text can be compared with
    // the dump's output as a whole.
    for (int line = 1; line <= 25; ++line)
        text += WindowLine(line) + "\n";
    return text;
}

// A failed run is reported with the dump's own error text, and the test goes on with whatever was
// printed.
std::string Dump(const std::vector<std::string>& args) {
    const DumpRun run = RunDump(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// What CopyFromMessageBox found. With shown still false the box did not come up, so the tests
// check it along with the texts.
struct BoxSeen {
    bool shown = false;
    std::string text;
    std::string copied;
    QFont font;
};

// Presses Ctrl+C in the next message box titled `caption`, then Return.
void CopyFromMessageBox(const QString& caption, BoxSeen* seen) {
    // The box comes up later, so seen has to stay alive until then; the callback writes through
    // the pointer.
    WhenModal("QMessageBox", caption, [seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen->shown = true;
        seen->text = box->text().toStdString();
        // The name Qt itself gives the label that holds a message box's text.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            seen->font = label->font();
        // Emptied first, so that copied is empty if Ctrl+C does nothing. The clipboard is read
        // before Return closes the box.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        seen->copied = Clipboard();
        QTest::keyClick(box, Qt::Key_Return);
    });
}

// The names the file dialog lists, once it lists at least `atLeast`: it reads the folder in the
// background.
QStringList ListedNames(QFileDialog* dialog, int atLeast) {
    QStringList names;
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (view == nullptr) {
        ADD_FAILURE() << "the dialog has no list";
        return names;
    }
    // Counts anew at each call, because the model gains rows while the folder is being read.
    const auto rows = [view] { return view->model()->rowCount(view->rootIndex()); };
    // Runs the event loop while it waits, which the model needs to deliver its rows. On a timeout
    // the failure is reported and the names found so far are returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() >= atLeast; }));
    for (int r = 0; r < rows(); ++r)
        names.append(view->model()->index(r, 0, view->rootIndex()).data().toString());
    return names;
}

// googletest makes a new fixture for each test, so each one has its own converted files and its
// own dir to add more to.
class ImageWorkTest : public testing::Test {
  protected:
    void SetUp() override {
        // The dump converts the v64 sample into the two other byte orders, so the three files hold
        // the same image and must show the same page.
        for (const char* order : {"z64", "n64"}) {
            const std::string out = dir.File(std::string("sample.") + order);
            Dump({std::string("--convert=") + order, "--output=" + out, sample});
        }
    }
    // "v64" gives the sample itself and not a copy, so a test must not write to that path.
    std::string Sample(const char* order) {
        return std::string(order) == "v64" ? sample : dir.File(std::string("sample.") + order);
    }

    ScratchDir dir;
    std::string sample = Q64_SAMPLE_PATH;
};

TEST_F(ImageWorkTest, AZ64FileOnTheCommandLineStartsInTheConsolesOrderAndTheMenuRereadsIt) {
    // The page of the v64 sample is the reference: the z64 copy, read in its own order, has to
    // give the same text.
    const std::string firstPage = Dump({sample});
    const std::string z64 = Sample("z64");
    const int code = RunProgram(
        {[&] {
             EXPECT_EQ(Title(), "Quorlan 64 - sample.z64 [z64]");
             EXPECT_EQ(Page(), firstPage);
             QAction* detect = QtMenuActionOf(Main(), ID_VIEW_BYTE_ORDER_DETECT);
             // Checked before the group is used below, since a plain check item would have no
             // group.
             ASSERT_NE(detect->actionGroup(), nullptr) << "drawn as a radio item";
             EXPECT_TRUE(detect->actionGroup()->isExclusive());
             EXPECT_TRUE(detect->isChecked());
             Choose(ID_VIEW_BYTE_ORDER_V64);
         },
         [&] {
             // The order tag is gone, as v64 is the order the title does not name.
             EXPECT_EQ(Title(), "Quorlan 64 - sample.z64");
             EXPECT_EQ(Page(), Dump({"--byte-order=v64", z64}));
             // Relies on the menu ids of the byte orders following one another from DETECT to N64.
             for (int item = ID_VIEW_BYTE_ORDER_DETECT; item <= ID_VIEW_BYTE_ORDER_N64; ++item)
                 EXPECT_EQ(QtMenuActionOf(Main(), item)->isChecked(), item == ID_VIEW_BYTE_ORDER_V64) << item;
             // One page is 24 instructions of 4 bytes, that is 96 or 0x60, which is the offset the
             // dump is given in the next step.
             PressKey(Main(), Qt::Key_PageDown);
             Choose(ID_VIEW_BYTE_ORDER_N64);
         },
         [&] {
             EXPECT_EQ(Title(), "Quorlan 64 - sample.z64 [n64]");
             EXPECT_EQ(Page(), Dump({"--byte-order=n64", "--offset=60", z64})) << "the same page offset";
             Choose(ID_VIEW_BYTE_ORDER_DETECT);
         },
         [&] {
             EXPECT_EQ(Title(), "Quorlan 64 - sample.z64 [z64]");
             // Detected again, the file reads as the sample does, still at the offset reached by
             // Page Down.
             EXPECT_EQ(Page(), Dump({"--offset=60", sample}));
             EXPECT_TRUE(QtMenuActionOf(Main(), ID_VIEW_BYTE_ORDER_DETECT)->isChecked());
         }},
        {z64});
    EXPECT_EQ(code, 0);
}

// View > Decoder and View > Register Names are radio groups of their own, Pseudo-instructions a
// check mark; each choice shows the page the dump prints with the same options, and Ctrl+C copies it.
TEST_F(ImageWorkTest, TheProgramViewsReadingIsChosenFromTheViewMenu) {
    // Printed with no options, so the window's settings at the start have to match the dump's
    // defaults.
    const std::string tablePage = Dump({sample});
    const int code =
        RunProgram({[&] {
                        EXPECT_EQ(Page(), tablePage);
                        for (int item : {ID_VIEW_DECODER_TABLE, ID_VIEW_REGISTERS_NUMBERS}) {
                            QAction* action = QtMenuActionOf(Main(), item);
                            ASSERT_NE(action, nullptr);
                            ASSERT_NE(action->actionGroup(), nullptr) << "drawn as a radio item";
                            EXPECT_TRUE(action->isChecked()) << item;
                        }
                        EXPECT_FALSE(QtMenuActionOf(Main(), ID_VIEW_PSEUDO_INSTRUCTIONS)->isChecked());
                        // From here on each step changes one setting, and the dump's options add
                        // up: a choice in one group must leave the others as they were.
                        Choose(ID_VIEW_DECODER_WHOLE);
                    },
                    [&] {
                        EXPECT_EQ(Page(), Dump({"--decoder=whole", sample}));
                        EXPECT_TRUE(QtMenuActionOf(Main(), ID_VIEW_DECODER_WHOLE)->isChecked());
                        EXPECT_FALSE(QtMenuActionOf(Main(), ID_VIEW_DECODER_TABLE)->isChecked());
                        Choose(ID_VIEW_REGISTERS_ABI);
                    },
                    [&] {
                        EXPECT_EQ(Page(), Dump({"--decoder=whole", "--registers=abi", sample}));
                        Choose(ID_VIEW_PSEUDO_INSTRUCTIONS);
                    },
                    [&] {
                        EXPECT_TRUE(QtMenuActionOf(Main(), ID_VIEW_PSEUDO_INSTRUCTIONS)->isChecked());
                        EXPECT_EQ(Page(), Dump({"--decoder=whole", "--registers=abi", "--pseudo", sample}));
                        // Choosing the check mark a second time takes it away again.
                        Choose(ID_VIEW_PSEUDO_INSTRUCTIONS);
                    },
                    [&] {
                        EXPECT_FALSE(QtMenuActionOf(Main(), ID_VIEW_PSEUDO_INSTRUCTIONS)->isChecked());
                        // The two radio groups are put back one after the other, so the last step
                        // can expect the very first page.
                        Choose(ID_VIEW_DECODER_TABLE);
                    },
                    [&] { Choose(ID_VIEW_REGISTERS_NUMBERS); },
                    [&] { EXPECT_EQ(Page(), tablePage) << "the pattern table's page again"; }},
                   {sample});
    EXPECT_EQ(code, 0);
}

TEST_F(ImageWorkTest, TheHeaderBoxShowsHeadersValuesUnderLabelsInTheFixedFontAndCtrlCCopiesIt) {
    const std::string n64 = Sample("n64");
    BoxSeen header;
    BoxSeen info;
    const int code = RunProgram({[&] {
                                     // The answer is set up before the command that opens the box,
                                     // and written into header when the box shows.
                                     CopyFromMessageBox(QStringLiteral("Cartridge Header"), &header);
                                     Choose(ID_ABOUT_CARTRIDGE_HEADER);
                                 },
                                 [&] {
                                     CopyFromMessageBox(QStringLiteral("File Info"), &info);
                                     Choose(ID_ABOUT_FILE_INFO);
                                 }},
                                {n64});
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(header.shown);
    // --header's values, each under the box's label for people, all starting in one column.
    const std::vector<std::string> printed = Lines(Dump({"--header", "--byte-order=auto", n64}));
    // The box's text has no newline at its end; it is added so that Lines splits both texts alike.
    const std::vector<std::string> shown = Lines(header.text + "\n");
    // An ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(shown.size(), printed.size());
    // This is the longest label, and with its blank it is 25 characters, so the values start in
    // column 25. "PI bus configuration:" has 21 and is followed by 4 blanks.
    const size_t column = std::string("Entry point (as booted): ").size();
    for (size_t i = 0; i < printed.size(); ++i) {
        SCOPED_TRACE(printed[i]);
        // The dump's value begins after its first ": ", the box's at the common column.
        EXPECT_EQ(shown[i].substr(column), printed[i].substr(printed[i].find(": ") + 2));
        // The first colon must also be the last character before the column that is no blank, so
        // the label ends in its colon and just padding follows.
        EXPECT_EQ(shown[i].find(':'), shown[i].find_last_not_of(' ', column - 1));
    }
    EXPECT_EQ(shown.front(), "PI bus configuration:    80371240");
    EXPECT_EQ(shown.back(), "Entry point (as booted): 80000400");
    EXPECT_EQ(header.copied, header.text) << "Ctrl+C copies the whole text";
    EXPECT_EQ(header.font.family().toStdString(), QtFixedFont().family().toStdString());
    EXPECT_TRUE(header.font.fixedPitch());
    ASSERT_TRUE(info.shown);
    EXPECT_EQ(info.copied, info.text);
    // The first 22 characters are the whole first line with its newline.
    EXPECT_EQ(info.copied.substr(0, 22), "File Name: sample.n64\n");
    EXPECT_NE(info.font.family(), header.font.family()) << "only the header box is in the fixed font";
}

TEST_F(ImageWorkTest, AFileThatCannotBeLoadedIsReportedInACopyableBoxAndTheWindowStartsEmpty) {
    BoxSeen failure;
    // Arranged before the program is started, because the box comes up while the command line's
    // file is loaded, ahead of the first step.
    CopyFromMessageBox(QStringLiteral("Load Doctor V64 File"), &failure);
    BoxSeen about;
    const int code = RunProgram({[&] {
                                    EXPECT_TRUE(failure.shown) << "shown before the loop took a step";
                                    EXPECT_EQ(Title(), "Quorlan 64 - The Nintendo 64 Hackers Tool");
                                    // No image was loaded, and the first line of the page is blank
                                    // as well.
                                    EXPECT_EQ(AppState.imageBase, nullptr);
                                    EXPECT_EQ(WindowLine(1), "");
                                    CopyFromMessageBox(QStringLiteral("About"), &about);
                                    Choose(ID_ABOUT_ABOUT);
                                }},
                                {dir.File("missing.z64")});
    EXPECT_EQ(code, 0);
    // The message names the file without its folder, followed by the system's reason.
    EXPECT_EQ(failure.copied, "Cannot load missing.z64: No such file or directory");
    ASSERT_TRUE(about.shown);
    EXPECT_EQ(about.copied, about.text);
    EXPECT_EQ(about.copied.substr(0, 10), "Quorlan 64");
}

// The window's title shows a name's control bytes and DEL as '.', so that none reaches the window
// system; a UTF-8 name shows as its characters.
TEST_F(ImageWorkTest, TheTitleShowsANamesControlBytesAsDots) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // In the second name 0x01, the tab, the carriage return and 0x7F each become one dot, and the
    // dot of ".v64" follows the last two, which gives ".tab.here...v64". The third is UTF-8 of
    // two, three and four bytes per character and must pass unchanged.
    const Case cases[] = {
        {"e\x1B[2Jx\nnl.v64", "e.[2Jx.nl.v64"},
        {"\x01tab\there\r\x7F.v64", ".tab.here...v64"},
        {"jeu \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE.v64",
         "jeu \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE.v64"},
    };
    const std::string image = ReadFileBytes(sample);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string path = dir.File(c.name);
        // A real image is stored under each name, so the load succeeds and the title shows the
        // name.
        WriteFileBytes(path, image);
        std::string title;
        // The title is taken inside the loop, while the window exists.
        const int code = RunProgram({[&] { title = Title(); }}, {path});
        EXPECT_EQ(code, 0);
        EXPECT_EQ(title, "Quorlan 64 - " + c.shown);
    }
}

// A FILE whose name is longer than a file can have is refused in a box that keeps the reason: the
// name is shortened in its middle.
TEST_F(ImageWorkTest, TheLoadMessageForANameTooLongForItKeepsTheReason) {
    // 4 + 592 + 4 gives 600 characters, beyond the 255 bytes that common file systems allow for a
    // name. The two ends are marked so that the test can tell that both survive.
    const std::string name = "HEAD" + std::string(600 - 8, 'n') + "TAIL";
    BoxSeen failure;
    CopyFromMessageBox(QStringLiteral("Load Doctor V64 File"), &failure);
    const int code = RunProgram({[&] {
                                    EXPECT_TRUE(failure.shown);
                                    EXPECT_EQ(Title(), "Quorlan 64 - The Nintendo 64 Hackers Tool");
                                }},
                                {dir.File(name)});
    EXPECT_EQ(code, 0);
    // rfind from position 0 finds the text at the very start or not at all.
    EXPECT_EQ(failure.text.rfind("Cannot load HEADn", 0), 0u) << failure.text;
    const std::string end = "nTAIL: File name too long";
    // Without this check the subtraction below could go below zero and wrap round.
    ASSERT_GE(failure.text.size(), end.size());
    EXPECT_EQ(failure.text.substr(failure.text.size() - end.size()), end);
    // The cut lies among the n's and is marked by three dots.
    EXPECT_NE(failure.text.find("n...n"), std::string::npos);
    EXPECT_EQ(failure.copied, failure.text);
}

TEST_F(ImageWorkTest, CtrlCCopiesThePageAsTheDumpPrintsItInEveryView) {
    const std::string z64 = Sample("z64");
    std::string program;
    std::string memory;
    const int code = RunProgram({[&] {
                                     // Emptied first, so that what is read in the next step comes
                                     // from this Ctrl+C.
                                     QGuiApplication::clipboard()->clear();
                                     PressKey(Main(), Qt::Key_C, Qt::ControlModifier);
                                 },
                                 [&] {
                                     program = Clipboard();
                                     // Return changes from the program view to the memory view,
                                     // and the Ctrl+C after it has to copy the new page.
                                     PressKey(Main(), Qt::Key_Return);
                                     PressKey(Main(), Qt::Key_C, Qt::ControlModifier);
                                 },
                                 [&] { memory = Clipboard(); }},
                                {z64});
    EXPECT_EQ(code, 0);
    // The dump is told to detect the byte order, as the window does for a file on its command
    // line.
    EXPECT_EQ(program, Dump({"--byte-order=auto", z64}));
    EXPECT_EQ(memory, Dump({"--byte-order=auto", "--view=memory", z64}));
    // The header's first word 80 37 12 40 in the character column as the dump prints it, where the
    // window draws Ç 7 ↕ @.
    const size_t row = memory.find('\n') + 1;
    EXPECT_TRUE(memory.substr(row, memory.find('\n', row) - row)
                    .starts_with("00000000 80 37 12 40-00 00 00 0F-80 00 04 00-00 00 14 4C .7.@."))
        << memory;
}

TEST_F(ImageWorkTest, TheLoadAddressDialogRefusesWhatIsNoAddressAndShowsWhy) {
    std::vector<std::string> notes;
    std::vector<bool> open;
    const int code =
        RunProgram({[&] {
                        // A single callback makes all three attempts, as the dialog must stay open
                        // after the first two.
                        WhenModal("QDialog", QStringLiteral("Load Address"), [&](QWidget* dialog) {
                            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                            ASSERT_NE(field, nullptr) << "the field has the focus";
                            auto* note = dialog->findChild<QLabel*>(QString::number(IDC_LOAD_ADDRESS_NOTE));
                            ASSERT_NE(note, nullptr);
                            // The first has a letter that is no hex digit, the second is hex but
                            // not a multiple of 4, and the third is the word that stands for the
                            // image's own entry point.
                            for (const char* typed : {"12G4", "80000402", "Entry"}) {
                                field->selectAll();
                                QTest::keyClicks(field, QString::fromLatin1(typed));
                                QTest::keyClick(field, Qt::Key_Return);
                                // Read right after Return: true means that the address was
                                // refused. The note can still be read after the third attempt,
                                // which is why three notes are collected.
                                open.push_back(dialog->isVisible());
                                notes.push_back(note->text().toStdString());
                            }
                        });
                        // Moves the page down one instruction, so its first line is image offset 4
                        // when the load address changes.
                        PressKey(Main(), Qt::Key_Down);
                        Choose(ID_VIEW_LOAD_ADDRESS);
                    },
                    [] {
                        EXPECT_EQ(WindowLine(2).substr(0, 8), "7FFFF404")
                            << "image offset 4, 0x1000 below the entry point";
                        EXPECT_EQ(AppState.loadAddress, 0x7FFFF400u);
                    }},
                   {sample});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(open, (std::vector<bool>{true, true, false}));
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], "Not a load address:\n'G' is not a hex digit");
    EXPECT_EQ(notes[1], "Not a load address:\nnot a multiple of 4");
}

TEST_F(ImageWorkTest, TheOpenFileDialogStartsInTheLastFilesFolderWithTheImageFilterFirst) {
    const std::string z64 = Sample("z64");
    // An image with its ending in capitals, which the filter must accept although its patterns are
    // in lower case.
    WriteFileBytes(dir.File("GAME.V64"), ReadFileBytes(sample));
    // A file that none of the image patterns matches and that must stay out of the list.
    WriteFileBytes(dir.File("notes.txt"), "not an image");
    QStringList filters;
    QString selected;
    QString folder;
    QStringList listed;
    const int code =
        RunProgram({[&] {
                       WhenModal("QFileDialog", QString(), [&](QWidget* modal) {
                           auto* dialog = qobject_cast<QFileDialog*>(modal);
                           folder = dialog->directory().absolutePath();
                           selected = dialog->selectedNameFilter();
                           if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                               for (int i = 0; i < types->count(); ++i)
                                   filters.append(types->itemText(i));
                           // Three images are expected. A text file let through by mistake would
                           // show as an extra name in the comparison below.
                           listed = ListedNames(dialog, 3);
                           QTest::keyClick(dialog, Qt::Key_Escape);
                       });
                       PressKey(Main(), Qt::Key_L, Qt::ControlModifier);
                   }},
                   {z64});
    EXPECT_EQ(code, 0);
    // Both sides are made absolute by QDir, so the spelling of the path does not matter.
    EXPECT_EQ(folder.toStdString(), QDir(QString::fromStdString(dir.path)).absolutePath().toStdString());
    EXPECT_EQ(filters, (QStringList{QStringLiteral("N64 images (*.v64 *.z64 *.n64 *.rom *.bin)"),
                                    QStringLiteral("All Files (*.*)")}));
    EXPECT_TRUE(selected.startsWith(QStringLiteral("N64 images"))) << selected.toStdString();
    // Sorted here because the order of the list is not what is tested; capitals come before small
    // letters.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("GAME.V64"), QStringLiteral("sample.n64"),
                                   QStringLiteral("sample.z64")}))
        << "images whatever the case of their names, and no other file";
}

// A symbol file named on the command line, then File > Load Symbols... through Qt's own dialog with
// the symbol filter first, and a file it refuses: the page is always the dump's with the same names.
TEST_F(ImageWorkTest, SymbolFilesPutTheirNamesOnTheProgramPageAsTheDumpDoes) {
    const std::string first = dir.File("first.sym");
    // One file mixes two forms, an assignment with a comment and a line of address, type letter
    // and name.
    WriteFileBytes(first, "start = 0x0; // rom:0x0\n00000008 T entry_word\n");
    const std::string second = dir.File("second.map");
    WriteFileBytes(second, "000159F4 T far_target\n");
    const std::string bad = dir.File("bad.sym");
    WriteFileBytes(bad, "far_target = 0x159F4;\nfar_target\n");
    const std::string firstPage = Dump({"--symbols=" + first, sample});
    const std::string secondPage = Dump({"--symbols=" + second, sample});
    // If the names changed nothing on the page, the comparisons in the steps below would pass
    // without proving anything.
    ASSERT_NE(firstPage, Dump({sample}));
    ASSERT_NE(secondPage, firstPage);
    QStringList filters;
    BoxSeen refused;
    // The inner lambda copies the path and the two pointers, as it runs when the dialog shows.
    // Either pointer may be null when the caller does not want that part.
    const auto choose = [](const std::string& path, QStringList* seen, BoxSeen* box) {
        WhenModal("QFileDialog", QStringLiteral("Load Symbols"), [=](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (seen != nullptr)
                if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                    for (int i = 0; i < types->count(); ++i)
                        seen->append(types->itemText(i));
            // The refusal comes up after the file dialog is accepted, but within the same command,
            // so its answer has to be arranged here.
            if (box != nullptr) CopyFromMessageBox(QStringLiteral("Load Symbols"), box);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(path));
            QTest::keyClick(name, Qt::Key_Return);
        });
        Choose(ID_FILE_LOAD_SYMBOLS);
    };
    const int code = RunProgram({[&] {
                                     EXPECT_EQ(Page(), firstPage);
                                     choose(second, &filters, nullptr);
                                 },
                                 [&] {
                                     // This page was dumped with the second file alone: loading a
                                     // file replaces the earlier names and does not add to them.
                                     EXPECT_EQ(Page(), secondPage);
                                     choose(bad, nullptr, &refused);
                                 },
                                 [&] { EXPECT_EQ(Page(), secondPage) << "the names before stay"; }},
                                {"--symbols=" + first, sample});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Symbol files (*.txt *.sym *.map)"),
                                    QStringLiteral("All Files (*.*)")}));
    ASSERT_TRUE(refused.shown);
    EXPECT_EQ(refused.copied, bad + ":2: expected '=' after the name");
}

// Qt's offscreen platform has no drag and drop of its own: the drop is sent to the frame as the
// window system would deliver it (scripts/xvfb-test.sh drops a file through X for real).
TEST_F(ImageWorkTest, DroppingFilesLoadsTheFirstAndAWebAddressIsNotTaken) {
    const std::string n64 = Sample("n64");
    // Starts as true, so that the false expected at the end must come from the event.
    bool enterAccepted = true;
    const int code = RunProgram(
        {[&] {
             QMainWindow* frame = QtFrameOf(Main());
             EXPECT_TRUE(frame->acceptDrops());
             QMimeData web;
             // A drag that holds just a web address has no local file to load, so the frame must
             // not accept it.
             web.setUrls({QUrl(QStringLiteral("https://example.invalid/game.z64"))});
             QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(frame, &enter);
             enterAccepted = enter.isAccepted();
             QMimeData files;
             // Two files at once, the n64 copy first; the next step expects that one in the title.
             files.setUrls({QUrl::fromLocalFile(QString::fromStdString(n64)),
                            QUrl::fromLocalFile(QString::fromStdString(sample))});
             QDragEnterEvent filesEnter(QPoint(100, 100), Qt::CopyAction, &files, Qt::LeftButton,
                                        Qt::NoModifier);
             QApplication::sendEvent(frame, &filesEnter);
             EXPECT_TRUE(filesEnter.isAccepted());
             QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
             // sendEvent handles the event before it returns, so the mime data on the stack lives
             // long enough.
             QApplication::sendEvent(frame, &drop);
             EXPECT_TRUE(drop.isAccepted());
         },
         [] {
             EXPECT_EQ(Title(), "Quorlan 64 - sample.n64 [n64]");
             // The first word of the image, read in n64 order, gives the instruction the other
             // orders give too.
             EXPECT_EQ(WindowLine(2), "00000000  80371240  LB      R23,0x1240(R1)");
         }});
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(enterAccepted);
}

// The program as a process: what needs no window answers before one, even where there is no display.
struct ProcessRun {
    // Stays -1 if the program did not end in time, and is -1 for a crash as well, so neither can
    // match an expected code.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// With no display at all: no DISPLAY, no WAYLAND_DISPLAY, and QT_QPA_PLATFORM only when platform is
// not empty.
ProcessRun RunWindowProgram(const QStringList& args, const QString& platform) {
    QProcess process;
    // Starts from the test's own environment and changes just the variables that choose a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (platform.isEmpty())
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(Q64_WINDOW_PATH), args);
    // Closes the program's standard input, so that a read from it ends at once instead of waiting.
    process.closeWriteChannel();
    ProcessRun run;
    // After 20 seconds the process is killed and waited for, so that none is left running when the
    // QProcess goes out of scope.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "quorlan64 did not end";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(WindowProcess, ARefusedCommandLineEndsWithTwoAndTheUsageLine) {
    const struct {
        QStringList args;
        const char* err;
    } cases[] = {
        {{QStringLiteral("--bogus")}, "quorlan64: --bogus: unknown option\n"},
        {{QStringLiteral("a.z64"), QStringLiteral("b.z64")},
         "quorlan64: b.z64: only one FILE can be given\n"},
        // Qt's own options are Qt's: taken out before the program reads the rest.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("a"), QStringLiteral("b")},
         "quorlan64: b: only one FILE can be given\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const ProcessRun run = RunWindowProgram(c.args, QStringLiteral("offscreen"));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // Searched for and not compared as a whole, since Qt may write messages of its own to the
        // same stream.
        EXPECT_NE(run.err.find(std::string(c.err) +
                               "Usage: quorlan64 [--help | --version] [--symbols=FILE] [FILE]\n"),
                  std::string::npos)
            << run.err;
    }
}

// Where Qt would find no display to open, the command line is still read before it starts: a line
// refused ends with 2 and the usage line, with Qt's options and their values left out of it, and a
// line for the window ends with 1 and says why, not with Qt's abort.
TEST(WindowProcess, WithNoDisplayTheLineIsReadFirstAndTheWindowEndsWithOne) {
    const std::string usage = "Usage: quorlan64 [--help | --version] [--symbols=FILE] [FILE]\n";
    const std::string noDisplay = "quorlan64: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                                  "quorlan64-dump prints the pages without one\n";
    const std::string sample = std::string(Q64_SAMPLE_PATH);
    // Covers Qt options with a separate value, with the value after '=', with two dashes and with
    // no value. -sessionx merely begins like Qt's -session, so it is the program's to refuse.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"a", "b"}, 2, "quorlan64: b: only one FILE can be given\n" + usage},
        {{"--bogus"}, 2, "quorlan64: --bogus: unknown option\n" + usage},
        {{"-style", "fusion", "a", "b"}, 2, "quorlan64: b: only one FILE can be given\n" + usage},
        {{"--style=fusion", "-reverse", "a", "b"}, 2, "quorlan64: b: only one FILE can be given\n" + usage},
        {{"-qwindowgeometry", "640x480", "--platformtheme", "x", "--bogus"},
         2,
         "quorlan64: --bogus: unknown option\n" + usage},
        {{"-platform", "offscreen", "a", "b"}, 2, "quorlan64: b: only one FILE can be given\n" + usage},
        // After -- every argument is the program's, Qt's names too.
        {{"--", "-style", "a"}, 2, "quorlan64: a: only one FILE can be given\n" + usage},
        {{"-sessionx", "a"}, 2, "quorlan64: -sessionx: unknown option\n" + usage},
        {{sample}, 1, noDisplay},
        {{"-style", "fusion", sample}, 1, noDisplay},
        {{}, 1, noDisplay},
    };
    for (const auto& c : cases) {
        QStringList args;
        std::string shown;
        for (const std::string& arg : c.args) {
            args << QString::fromStdString(arg);
            shown += " " + arg;
        }
        SCOPED_TRACE("quorlan64" + shown);
        // The empty platform takes QT_QPA_PLATFORM out of the environment, so no variable names a
        // platform or a display.
        const ProcessRun run = RunWindowProgram(args, QString());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        // Compared as a whole: one line from Qt here would mean that Qt had been started before
        // the command line was settled.
        EXPECT_EQ(run.err, c.err);
    }
}

// A platform Qt cannot start, named or with its display missing, ends as a failed window system does:
// Qt's warnings name the cause, then one line, exit 1.
TEST(WindowProcess, APlatformThatCannotStartEndsWithOne) {
    const QString sample = QStringLiteral(Q64_SAMPLE_PATH);
    // An unknown platform named by the variable, then xcb named by Qt's option and by the
    // variable, in both cases with no DISPLAY to connect to.
    const struct {
        QStringList args;
        QString platform;
    } cases[] = {
        {{sample}, QStringLiteral("no-such-platform")},
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), sample}, QString()},
        {{sample}, QStringLiteral("xcb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " QT_QPA_PLATFORM=" + c.platform.toStdString());
        const ProcessRun run = RunWindowProgram(c.args, c.platform);
        EXPECT_EQ(run.exitCode, 1);
        const std::string line = "quorlan64: the window system could not start\n";
        ASSERT_GE(run.err.size(), line.size()) << run.err;
        // Just the end is compared, as Qt's warnings come before it and their wording is Qt's.
        EXPECT_EQ(run.err.substr(run.err.size() - line.size()), line);
    }
}

TEST(WindowProcess, HelpAndVersionNeedNoDisplay) {
    // xcb cannot start without a display, so an exit code of 0 shows that the answer came before
    // Qt was started.
    const ProcessRun help = RunWindowProgram({QStringLiteral("--help")}, QStringLiteral("xcb"));
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.substr(0, 41), "Usage: quorlan64 [--symbols=FILE] [FILE]\n");
    EXPECT_EQ(help.err, "");
    // The option comes after a FILE and still wins: x is not opened, or its absence would have
    // been reported.
    const ProcessRun version =
        RunWindowProgram({QStringLiteral("x"), QStringLiteral("--version")}, QStringLiteral("xcb"));
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "quorlan64 " Q64_VERSION "\n");
}

} // namespace
