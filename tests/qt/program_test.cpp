// The program in its real window, used as a person uses it: the keys, the menu, Load through the
// open-file dialog, both dialogs, the message boxes and Exit; what it draws is read back from the
// window's own pixels and cells.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include "app/app_state.h"
#include "app/app_values.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "resources/resource_ids.h"
#include "tests/qt/drawn_cells.h"
#include "tests/qt/window_harness.h"
#include "views/decoder.h"
#include "views/views.h"

namespace {

// Read from AppState at each call and not kept, because a test may run the program several times
// and each run has its own main window.
Window* Main() {
    return AppState.mainWindow;
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressKey(Main(), key, modifiers);
}

// ASSERT_NE returns from this helper only, so a missing menu entry is reported as a failure while
// the calling step goes on.
void Choose(int commandId) {
    QAction* action = QtMenuActionOf(Main(), commandId);
    ASSERT_NE(action, nullptr);
    action->trigger();
}

bool Checked(int commandId) {
    return QtMenuActionOf(Main(), commandId)->isChecked();
}

std::string Title() {
    return QtFrameOf(Main())->windowTitle().toStdString();
}

// A text as the window's line shows it: trailing blanks are not told apart from background.
std::string Trimmed(const char* text) {
    // With no character other than a blank, find_last_not_of gives npos and the result is the
    // empty string. For "AB  " it gives 1, so the first two characters stay.
    std::string s(text);
    const size_t end = s.find_last_not_of(' ');
    return s.substr(0, end == std::string::npos ? 0 : end + 1);
}

// What RecordMessageBox saw of one box. If no box came up the defaults remain, so `shown` tells a
// box that never appeared from one with empty texts.
struct BoxSeen {
    bool shown = false;
    std::string caption;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Only registers the handler, so call it before the key or menu command that opens the box. The
// handler writes through `seen` later, which is why the BoxSeen must live until the run is over.
void RecordMessageBox(BoxSeen* seen) {
    WhenModal("QMessageBox", QString(), [seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen->shown = true;
        seen->caption = box->windowTitle().toStdString();
        seen->text = box->text().toStdString();
        seen->icon = box->icon();
        seen->buttons = static_cast<int>(box->buttons().size());
        // Return presses the default button and closes the box. Without it the modal box would
        // stay open and the command that opened it would not come back.
        QTest::keyClick(box, Qt::Key_Return);
    });
}

// Types `text` into a template dialog titled `title` (after selecting what its field shows) and
// ends it with `finish`; `fieldText` receives what the field showed first and after typing.
void AnswerDialog(const QString& title, const QString& text, Qt::Key finish,
                  std::string* shownFirst = nullptr, std::string* shownTyped = nullptr,
                  std::function<void(QWidget*)> alsoDo = nullptr) {
    // Captured by value, because the handler runs after AnswerDialog has returned: the caller
    // opens the dialog with a key press that follows this call. The strings are copied, but the
    // two result pointers still refer to the caller's variables.
    WhenModal("QDialog", title, [=](QWidget* dialog) {
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(field, nullptr) << "the field has the focus";
        // EXPECT_NE does not return, so the missing field is dealt with here. The dialog has to be
        // closed as well, or it would stay modal and hold up the run.
        if (field == nullptr) {
            dialog->close();
            return;
        }
        if (shownFirst != nullptr) *shownFirst = field->text().toStdString();
        if (alsoDo) alsoDo(dialog);
        // `alsoDo` may click a radio button and so take the focus away; the typing that follows
        // belongs in the field.
        field->setFocus();
        // An empty text leaves the field untouched, which lets a test press OK on the value the
        // dialog itself put there. To empty the field a test types "\b": the backspace deletes the
        // selected content.
        if (!text.isEmpty()) {
            field->selectAll();
            QTest::keyClicks(field, text);
        }
        if (shownTyped != nullptr) *shownTyped = field->text().toStdString();
        // Qt::Key_unknown is no key to press here but the sign for ending the dialog by its close
        // box.
        if (finish == Qt::Key_unknown) {
            dialog->close();
        } else {
            QTest::keyClick(dialog, finish);
        }
    });
}

// Red ink on the header line, black ink on the rows: every pixel that is not background.
struct Ink {
    int red = 0;
    int black = 0;
    int other = 0;
};

Ink InkOfLine(int line) {
    Ink ink;
    const QImage& image = QtContentOf(Main());
    const int height = AppState.lineHeight;
    for (int y = line * height; y < (line + 1) * height && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // White has to be skipped first, because it would also pass the test for red: its red
            // is 255 and its green and blue are equal.
            if (pixel == qRgb(255, 255, 255)) continue;
            // Takes in the paler edge pixels of smoothed letters too: (255, 128, 128) is red on
            // white. In the same way (128, 128, 128) counts as black below, while (200, 100, 100)
            // fits neither and goes to `other`.
            if (qRed(pixel) == 255 && qGreen(pixel) == qBlue(pixel)) {
                ++ink.red;
            } else if (qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)) {
                ++ink.black;
            } else {
                ++ink.other;
            }
        }
    return ink;
}

bool ClientIsBlank() {
    const QImage& image = QtContentOf(Main());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    // A null image has no pixels, so the loops find nothing against it; it must not pass as a
    // blank window.
    return !image.isNull();
}

// A mark drawn where no page cell lies, right of the Memory rows (which end at column 73).
void DrawMark() {
    // Draws straight into the window, outside WM_PAINT, so the program knows nothing of the mark
    // and does not draw it again. It therefore goes only when a repaint erases the background,
    // which is what the tests read from it.
    DeviceContext* dc = GetDC(Main());
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TextOutA(dc, 75 * AppState.charWidth, 2 * AppState.lineHeight, "#", 1);
    ReleaseDC(Main(), dc);
}

bool MarkShown() {
    return DrawnCellAt(Main(), 2, 75).ch == '#';
}

// Gives each test its own temporary folder, removed along with the fixture object. It doesn't
// start the program: a test passes RunProgram a list of steps and gets the exit code back. What a
// step causes to be drawn is read in a later step, after the repaint.
class WindowProgramTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString Image(const char* name, size_t size) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        WriteImageFile(path, FixtureImage(size));
        return path;
    }

    QTemporaryDir folder;
};

// The literal is split after \x80 because a hexadecimal escape takes in every hex digit that
// follows: "\x807" would be one escape. The right-hand part holds the raw bytes of the row, so 37
// appears as 7 and 40 as @.
const char kMemoryRow0[] = "00000000 80 37 12 40-04 05 06 07-08 09 0A 0B-0C 0D 0E 0F \x80"
                           "7\x12@\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F";

} // namespace

TEST_F(WindowProgramTest, StartsBlankAtItsPlaceWithProgramChecked) {
    const int code = RunProgram({[] {
        EXPECT_EQ(Title(), "Quorlan 64 - The Nintendo 64 Hackers Tool");
        EXPECT_EQ(AppState.charWidth, 8);
        EXPECT_EQ(AppState.lineHeight, 16);
        QMainWindow* frame = QtFrameOf(Main());
        // The outer rectangle, decoration included: 77 * 8 = 616 wide and 29 * 16 = 464 high, with
        // its corner at (32, 32).
        EXPECT_EQ(frame->frameGeometry(), QRect(32, 32, 77 * 8, 29 * 16));
        EXPECT_GE(QtPaintCount(Main()), 1) << "painted before the loop ran";
        EXPECT_TRUE(ClientIsBlank()) << "no header line without an image";
        EXPECT_TRUE(Checked(ID_VIEW_PROGRAM));
        EXPECT_FALSE(Checked(ID_VIEW_MEMORY));
        EXPECT_FALSE(Checked(ID_VIEW_TEXT));
        EXPECT_FALSE(QtMenuActionOf(Main(), ID_FILE_UPLOAD)->isEnabled());
        EXPECT_FALSE(QtMenuActionOf(Main(), ID_FILE_DOWNLOAD)->isEnabled());
        const QList<QAction*> popups = frame->menuBar()->actions();
        // ASSERT rather than EXPECT, since popups[3] below would read past the end of a shorter
        // list.
        ASSERT_EQ(popups.size(), 4);
        EXPECT_EQ(popups[3]->text().toStdString(), "&About");
    }});
    EXPECT_EQ(code, 0);
}

// Made smaller, the window stops at the size it opens at, so the header, the 24 rows and the scroll bar
// beside them stay in view; made larger, it grows, and it comes back down to that size again. Sizes
// are outer ones, the frame's decoration included, as the window opens at them.
TEST_F(WindowProgramTest, TheWindowCannotBeMadeSmallerThanItOpens) {
    const QString path = Image("game.v64", 0x4000);
    const QSize opening(77 * 8, 29 * 16);
    const auto outer = [] { return QtFrameOf(Main())->frameGeometry().size(); };
    // QWidget::resize takes the size without the frame, so the decoration is subtracted first. If
    // the frame adds 8 by 30 pixels, an outer size of 300 by 120 becomes resize(292, 90).
    const auto resizeOuter = [](QSize size) {
        QMainWindow* frame = QtFrameOf(Main());
        frame->resize(size - (frame->frameGeometry().size() - frame->size()));
    };
    // Run after each change of size. The trace names the stage in the failure message, because the
    // same checks fail on the same lines at every stage.
    const auto expectEverythingShown = [](const char* after) {
        SCOPED_TRACE(after);
        QWidget* canvas = QtCanvasOf(Main());
        QScrollBar* bar = QtScrollBarOf(Main());
        ASSERT_NE(bar, nullptr);
        EXPECT_GE(canvas->height(), (2 + kPageRows) * 16) << "the header and every row";
        // The Program view shows 4 bytes a row, so the last of the 24 rows starts at 23 * 4 = 92,
        // which is 0x5C.
        EXPECT_EQ(WindowLine(2 + kPageRows - 1).substr(0, 8), "0000005C") << "the last row drawn";
        EXPECT_TRUE(bar->isVisible());
        // QRect::right() is the last column inside the rectangle (left + width - 1), hence the
        // comparison with width - 1.
        EXPECT_LE(bar->geometry().right(), canvas->width() - 1) << "the whole bar within the client area";
        EXPECT_GE(bar->geometry().left(), (1 + kRowWidth) * 8) << "right of the rows";
    };
    // Each step checks the size the step before it asked for and then asks for the next one, so
    // the order of the steps matters. Capturing by reference is fine because RunProgram returns
    // before the locals go.
    const int code = RunProgram({LoadFileStep(path),
                                 [&] {
                                     EXPECT_EQ(outer(), opening);
                                     QMainWindow* frame = QtFrameOf(Main());
                                     // minimumSize() leaves the decoration out, so it is added
                                     // before comparing with the outer opening size.
                                     EXPECT_EQ(frame->minimumSize() + (outer() - frame->size()), opening);
                                     expectEverythingShown("opened");
                                     resizeOuter(QSize(300, 120));
                                 },
                                 [&] {
                                     EXPECT_EQ(outer(), opening);
                                     expectEverythingShown("made smaller");
                                     // Keeps the opening width and shrinks the height alone, so
                                     // the lower limit for the height is tested by itself.
                                     resizeOuter(QSize(77 * 8, 100));
                                 },
                                 [&] {
                                     EXPECT_EQ(outer(), opening);
                                     resizeOuter(QSize(900, 700));
                                 },
                                 [&] {
                                     EXPECT_EQ(outer(), QSize(900, 700)) << "larger is free";
                                     expectEverythingShown("made larger");
                                     // The two directions are limited separately: 500 is below the
                                     // opening width of 616, which therefore holds, but above the
                                     // opening height of 464, so the height becomes 500.
                                     resizeOuter(QSize(500, 500));
                                 },
                                 [&] {
                                     EXPECT_EQ(outer(), QSize(77 * 8, 500));
                                     expectEverythingShown("narrower than it opens, taller");
                                 }});
    EXPECT_EQ(code, 0);
}

TEST_F(WindowProgramTest, LoadThroughTheDialogShowsTheFirstPageWithARedHeader) {
    const QString path = Image("game.v64", 4096);
    const int code = RunProgram({LoadFileStep(path),
                                 [] {
                                     EXPECT_EQ(Title(), "Quorlan 64 - game.v64");
                                     // The header constant may end in blanks, which can't be seen
                                     // in the window, so it is trimmed before the comparison.
                                     EXPECT_EQ(WindowLine(1), Trimmed(kProgramHeader));
                                     EXPECT_EQ(WindowLine(2).substr(0, 8), "00000000");
                                     EXPECT_EQ(WindowLine(25).substr(0, 8), "0000005C");
                                     const Ink header = InkOfLine(1);
                                     // The threshold only has to show that text was drawn, without
                                     // tying the test to the exact shapes of the font. The strict
                                     // part is the next check: no pixel of another colour on the
                                     // line.
                                     EXPECT_GT(header.red, 100);
                                     EXPECT_EQ(header.black + header.other, 0);
                                     const Ink row = InkOfLine(2);
                                     EXPECT_GT(row.black, 100);
                                     EXPECT_EQ(row.red + row.other, 0);
                                     // Return switches from the Program view to the Memory view;
                                     // the new row is compared in the next step, once it has been
                                     // painted.
                                     Key(Qt::Key_Return);
                                 },
                                 [] { EXPECT_EQ(WindowLine(2), kMemoryRow0); }});
    EXPECT_EQ(code, 0);
}

TEST_F(WindowProgramTest, AcceleratorsSwitchTheViewsAndMoveTheCheckMark) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint32_t viewMode;
        uint32_t rowStride;
        int checked;
        const char* header;
    };
    // Each case starts in the view the one before it left, and each leads to a different view:
    // Program to Memory, back to Program, Text, Memory, Text. A key that did nothing would
    // therefore be noticed. The Text view is reached both with and without Shift.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, kViewMemory, 16, ID_VIEW_MEMORY, kMemoryHeader},
        {Qt::Key_P, Qt::ControlModifier, kViewProgram, 4, ID_VIEW_PROGRAM, kProgramHeader},
        {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, kViewText, 64, ID_VIEW_TEXT, kTextHeader},
        {Qt::Key_M, Qt::ControlModifier, kViewMemory, 16, ID_VIEW_MEMORY, kMemoryHeader},
        {Qt::Key_T, Qt::ControlModifier, kViewText, 64, ID_VIEW_TEXT, kTextHeader},
    };
    std::vector<Step> steps{LoadFileStep(Image("views.v64", 4096))};
    for (const Case& c : cases) {
        // The case is copied into the step, because the steps run only after this loop has
        // finished.
        steps.push_back([c] { Key(c.key, c.modifiers); });
        steps.push_back([c] {
            SCOPED_TRACE(c.header);
            EXPECT_EQ(AppState.viewMode, c.viewMode);
            EXPECT_EQ(AppState.rowStride, c.rowStride);
            for (int id : {ID_VIEW_MEMORY, ID_VIEW_PROGRAM, ID_VIEW_TEXT})
                EXPECT_EQ(Checked(id), id == c.checked);
            EXPECT_EQ(WindowLine(1), Trimmed(c.header));
        });
    }
    EXPECT_EQ(RunProgram(steps), 0);
}

TEST_F(WindowProgramTest, CtrlShiftLOpensLoadAndCancelChangesNothing) {
    bool asked = false;
    const int code = RunProgram({LoadFileStep(Image("kept.v64", 1024)),
                                 [&] {
                                     WhenModal("QFileDialog", QString(), [&](QWidget* dialog) {
                                         asked =
                                             dialog->windowTitle() == QLatin1String("Load Doctor V64 File");
                                         QTest::keyClick(dialog, Qt::Key_Escape);
                                     });
                                     // Moves the page one row of 4 bytes down, so that the last
                                     // step can tell a page left alone (offset 4) from one that
                                     // was reset to 0.
                                     Key(Qt::Key_Down);
                                     Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
                                 },
                                 [] {
                                     EXPECT_EQ(Title(), "Quorlan 64 - kept.v64");
                                     EXPECT_EQ(AppState.topOffset, 4) << "the page stays";
                                 }});
    // Without this check the test would also pass if the key opened no dialog at all, since
    // nothing would have changed then either.
    EXPECT_TRUE(asked);
    EXPECT_EQ(code, 0);
}

TEST_F(WindowProgramTest, TheMenuChoosesViewsAndShowsTheirCheckMark) {
    // No image is loaded here: the view mode and the check mark must follow the menu all the same,
    // while the client area stays blank.
    const int code = RunProgram({[] { Choose(ID_VIEW_TEXT); },
                                 [] {
                                     EXPECT_TRUE(Checked(ID_VIEW_TEXT));
                                     EXPECT_FALSE(Checked(ID_VIEW_PROGRAM));
                                     EXPECT_EQ(AppState.viewMode, kViewText);
                                     EXPECT_TRUE(ClientIsBlank());
                                     // Qt flips a checkable action outside an exclusive group when
                                     // it is triggered, so a second choice could clear the mark if
                                     // the program did not set it again.
                                     Choose(ID_VIEW_TEXT);
                                 },
                                 [] {
                                     EXPECT_TRUE(Checked(ID_VIEW_TEXT)) << "choosing it again keeps the mark";
                                     // Upload is greyed, so choosing it must leave the view as it
                                     // is.
                                     Choose(ID_FILE_UPLOAD);
                                 },
                                 [] { EXPECT_EQ(AppState.viewMode, kViewText); }});
    EXPECT_EQ(code, 0);
}

TEST_F(WindowProgramTest, MovesBeforeOnePaintAddUpAndAreClampedOnce) {
    // 4096 bytes in the Memory view: pages of 384 bytes, the last one from 0xE80.
    struct Case {
        std::vector<Qt::Key> keys; // pressed before one paint
        const char* firstOffset;
    };
    // The cases run in one session, each from the offset the last one reached. In the third, two
    // pages up and one down from 0 add up to -0x180, which is clamped to 0; clamping after every
    // key would end at 0x180. In the seventh, 0xE80 - 0x180 + 0x10 gives 0xD10.
    const Case cases[] = {
        {{Qt::Key_PageDown}, "00000180"},
        {{Qt::Key_Home}, "00000000"},
        {{Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown}, "00000000"},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, "00000010"},
        {{Qt::Key_End}, "00000E80"},
        {{Qt::Key_Down, Qt::Key_PageDown}, "00000E80"},
        {{Qt::Key_PageUp, Qt::Key_Down}, "00000D10"},
        {{Qt::Key_Left, Qt::Key_Right}, "00000D10"},
    };
    std::vector<Step> steps{LoadFileStep(Image("pages.v64", 4096)), [] { Key(Qt::Key_Return); }};
    for (const Case& c : cases) {
        // All keys of a case go into one step and the check into the next, so that no paint comes
        // between the keys.
        steps.push_back([c] {
            for (Qt::Key key : c.keys)
                Key(key);
        });
        steps.push_back([c] {
            SCOPED_TRACE(c.firstOffset);
            EXPECT_EQ(WindowLine(2).substr(0, 8), c.firstOffset);
        });
    }
    EXPECT_EQ(RunProgram(steps), 0);
}

TEST_F(WindowProgramTest, AKeyRepaintKeepsUndrawnCellsAndACommandErasesThem) {
    const int code = RunProgram({LoadFileStep(Image("marks.v64", 4096)), [] { Key(Qt::Key_Return); },
                                 [] {
                                     DrawMark();
                                     // Left doesn't move the page here, but it does cause a
                                     // repaint, so the mark can only vanish through erasing.
                                     Key(Qt::Key_Left);
                                 },
                                 [] {
                                     EXPECT_TRUE(MarkShown()) << "a key repaints without erasing";
                                     // The Memory view is already showing, so the command changes
                                     // no mode; the erasing repaint is its one effect that the
                                     // mark can reveal.
                                     Key(Qt::Key_M, Qt::ControlModifier);
                                 },
                                 [] { EXPECT_FALSE(MarkShown()) << "a command repaints with erasing"; }});
    EXPECT_EQ(code, 0);
}

TEST_F(WindowProgramTest, TheOffsetDialogMovesThePageToTheTypedOffset) {
    struct Case {
        const char* typed;
        Qt::Key finish; // Qt::Key_unknown: the close box
        const char* firstOffset;
    };
    // From the second page (0x180) of 4096 bytes in the Memory view.
    const Case cases[] = {
        {"1f0", Qt::Key_Return, "000001F0"},  {"-10", Qt::Key_Return, "00000000"},
        {"", Qt::Key_Return, "00000180"},     {"\b", Qt::Key_Return, "00000000"},
        {"ffff", Qt::Key_Return, "00000E80"}, {"123", Qt::Key_Return, "00000122"},
        {"300", Qt::Key_Escape, "00000180"},  {"300", Qt::Key_unknown, "00000180"},
    };
    // Every case is a run of its own, starting at 0x180. "123" ends at 0x122 because offsets are
    // rounded down to even, "ffff" at the last page start 0xE80, and "-10" and an emptied field at
    // 0. Escape and the close box leave 0x180 as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed \"" << c.typed << "\" then " << c.finish);
        std::string shownFirst, shownTyped;
        const int code =
            RunProgram({LoadFileStep(Image("offset.v64", 4096)), [] { Key(Qt::Key_Return); },
                        [] { Key(Qt::Key_PageDown); },
                        [&] {
                            // Drawn before the dialog opens, so the check afterwards covers the
                            // repaint that follows it. That repaint is expected to erase in the
                            // cancelled cases too.
                            DrawMark();
                            AnswerDialog(QStringLiteral("View Address Offset"), QString::fromLatin1(c.typed),
                                         c.finish, &shownFirst, &shownTyped);
                            // The key comes last, because its handling opens the dialog that the
                            // handler registered above has to answer.
                            Key(Qt::Key_A, Qt::ControlModifier);
                        },
                        [&] {
                            EXPECT_EQ(WindowLine(2).substr(0, 8), c.firstOffset);
                            EXPECT_FALSE(MarkShown()) << "repainted with erasing";
                        }});
        EXPECT_EQ(code, 0);
        EXPECT_EQ(shownFirst, "180");
        // The only case typed with a lower-case letter, so the only one that shows the field
        // turning letters into capitals.
        if (std::string(c.typed) == "1f0") {
            EXPECT_EQ(shownTyped, "1F0");
        }
    }
}

TEST_F(WindowProgramTest, TheOffsetFieldTakesTheEightDigitsItReads) {
    // A sparse image past 0x10000000: a page start of eight digits survives OK unchanged.
    const QString path = folder.filePath(QStringLiteral("large.v64"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file without writing to it sets the length to 0x10001000 (about 256 MiB)
        // and, where the file system supports sparse files, takes hardly any disk space. The
        // surrounding block closes the file before the program loads it.
        ASSERT_TRUE(file.resize(0x10001000));
    }
    std::string shownTyped, shownAgain, widest;
    const int code = RunProgram(
        {LoadFileStep(path), [] { Key(Qt::Key_Return); },
         [&] {
             // A ninth digit is refused: the field shows what OK reads.
             AnswerDialog(QStringLiteral("View Address Offset"), QStringLiteral("100000109"), Qt::Key_Return,
                          nullptr, &shownTyped);
             Key(Qt::Key_A, Qt::ControlModifier);
         },
         [&] {
             // The page start is not clamped: a page of 0x180 bytes can start as late as
             // 0x10000E80 in this image.
             EXPECT_EQ(WindowLine(2).substr(0, 8), "10000010");
             // Types nothing and presses OK, so the field's own text is read back. If it had been
             // cut to fewer than eight digits, the page would jump.
             AnswerDialog(QStringLiteral("View Address Offset"), QString(), Qt::Key_Return, &shownAgain);
             Key(Qt::Key_A, Qt::ControlModifier);
         },
         [&] {
             EXPECT_EQ(WindowLine(2).substr(0, 8), "10000010");
             // The field does not scroll sideways, and its width holds eight of the widest digit.
             AnswerDialog(QStringLiteral("View Address Offset"), QStringLiteral("ddddddddd"), Qt::Key_Escape,
                          nullptr, &widest);
             Key(Qt::Key_A, Qt::ControlModifier);
         }});
    EXPECT_EQ(shownTyped, "10000010");
    EXPECT_EQ(shownAgain, "10000010");
    EXPECT_EQ(widest, "DDDDDDDD");
    EXPECT_EQ(code, 0);
}

// Typing more hexadecimal digits than the field's width shows keeps every one of them, in order:
// the field scrolls sideways, up to the 63 characters searchText keeps.
TEST_F(WindowProgramTest, TheSearchFieldKeepsEveryCharacterTyped) {
    // The 16 bytes 0x40 to 0x4F stand first at logical 0x40, just past the header.
    const QString digits = QStringLiteral("404142434445464748494A4B4C4D4E4F");
    QString tooMany;
    // Makes 70 characters, seven more than the 63 that are kept.
    for (int i = 0; i < 7; ++i)
        tooMany += QStringLiteral("0123456789");
    struct Typed {
        QString shown;
        bool widerThanTheField = false;
    };
    Typed first, second;
    // A helper of its own beside AnswerDialog, because the width can only be measured while the
    // field exists. It does not select the old text first: the second call expects just the new
    // characters, although the dialog opens with the previous search string.
    const auto typeInto = [](const QString& text, Typed* typed) {
        WhenModal("QDialog", QStringLiteral("Search"), [text, typed](QWidget* dialog) {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(field, nullptr);
            QTest::keyClicks(field, text);
            typed->shown = field->text();
            // Measures the text in the field's own font. Only if it is wider than the field does
            // the test prove that typing goes on beyond the visible part.
            typed->widerThanTheField = field->fontMetrics().horizontalAdvance(field->text()) > field->width();
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        Key(Qt::Key_S, Qt::ControlModifier);
    };
    const int code = RunProgram({LoadFileStep(Image("typed.v64", 4096)), [] { Key(Qt::Key_Return); },
                                 [&] { typeInto(digits, &first); },
                                 [&] {
                                     EXPECT_STREQ(AppState.searchText, digits.toLatin1().constData());
                                     // The search finds the sixteen typed bytes at 0x40, so all
                                     // the digits were used, not just those that fit in the field.
                                     EXPECT_EQ(WindowLine(2).substr(0, 8), "00000040");
                                     typeInto(tooMany, &second);
                                 },
                                 [&] { EXPECT_EQ(AppState.searchText, tooMany.left(63).toStdString()); }});
    EXPECT_EQ(first.shown, digits);
    EXPECT_TRUE(first.widerThanTheField) << "the field had to scroll";
    EXPECT_EQ(second.shown, tooMany.left(63)) << "the first 63 are kept, the rest refused";
    EXPECT_EQ(code, 0);
}

TEST_F(WindowProgramTest, TheSearchDialogStoresItsStringAndModeAndSearches) {
    // "QT FIXTURE" stands at logical 0x20 in the header; bytes 0x30 0x31 follow each other at 0x130.
    const QString path = Image("search.v64", 4096);
    std::string firstShown, secondShown;
    bool hexaFirst = false, asciiSecond = false;
    const int code = RunProgram(
        {LoadFileStep(path), [] { Key(Qt::Key_Return); },
         [&] {
             AnswerDialog(QStringLiteral("Search"), QStringLiteral("FIXTURE"), Qt::Key_Return, &firstShown,
                          nullptr, [&](QWidget* dialog) {
                              // The radio buttons are found by object name, which is the control
                              // id as text: 3002 for HEXA and 3003 for ASCII.
                              auto* hexa = dialog->findChild<QRadioButton*>(QStringLiteral("3002"));
                              hexaFirst = hexa != nullptr && hexa->isChecked();
                              QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("3003")),
                                                Qt::LeftButton);
                          });
             Key(Qt::Key_S, Qt::ControlModifier);
         },
         [&] {
             EXPECT_EQ(AppState.searchMode, kSearchAscii);
             EXPECT_STREQ(AppState.searchText, "FIXTURE");
             // "FIXTURE" comes three characters into "QT FIXTURE", so the match is at 0x20 + 3 =
             // 0x23.
             EXPECT_EQ(AppState.topOffset, 0x22) << "the match at 0x23, rounded down to even";
             // HEXA pattern 3031: the bytes 0x30 0x31 at logical 0x130, 0x230, ...
             AnswerDialog(QStringLiteral("Search"), QStringLiteral("3031"), Qt::Key_Return, &secondShown,
                          nullptr, [&](QWidget* dialog) {
                              auto* ascii = dialog->findChild<QRadioButton*>(QStringLiteral("3003"));
                              // Read before the click on HEXA below, so it shows that the dialog
                              // opened with the mode of the previous search.
                              asciiSecond = ascii != nullptr && ascii->isChecked();
                              QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("3002")),
                                                Qt::LeftButton);
                          });
             Key(Qt::Key_S, Qt::ControlModifier);
         },
         [] {
             EXPECT_EQ(AppState.searchMode, kSearchHexa);
             EXPECT_EQ(WindowLine(2).substr(0, 8), "00000130");
             // Search Next has to go past the match at the top of the page; starting again at the
             // same offset would find 0x130 once more.
             Key(Qt::Key_N, Qt::ControlModifier);
         },
         [] {
             EXPECT_EQ(WindowLine(2).substr(0, 8), "00000230") << "Search Next";
             // Switching the mode and cancelling keeps the old mode.
             AnswerDialog(QStringLiteral("Search"), QString(), Qt::Key_Escape, nullptr, nullptr,
                          [](QWidget* dialog) {
                              QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("3003")),
                                                Qt::LeftButton);
                          });
             Key(Qt::Key_S, Qt::ControlModifier);
         },
         [] {
             // The step before clicked ASCII and then pressed Escape, so the dialog may store the
             // mode only when it is confirmed.
             EXPECT_EQ(AppState.searchMode, kSearchHexa);
             EXPECT_STREQ(AppState.searchText, "3031");
         }});
    // The flags are set inside the dialog handlers and start as false, so these checks also fail
    // if a dialog never opened.
    EXPECT_TRUE(hexaFirst) << "HEXA is checked before the first search";
    EXPECT_EQ(firstShown, "");
    EXPECT_EQ(secondShown, "FIXTURE");
    EXPECT_TRUE(asciiSecond);
    EXPECT_EQ(code, 0);
}

TEST_F(WindowProgramTest, CommandsThatNeedAnImageDoNothingWithoutOne) {
    bool opened = false;
    const int code = RunProgram({[&] {
                                     // Given no class or title, so that a dialog or message box of
                                     // whatever kind is noticed. It is closed at once to let the
                                     // run go on to the check.
                                     WhenModal([&](QWidget* modal) {
                                         opened = true;
                                         modal->close();
                                     });
                                     Key(Qt::Key_A, Qt::ControlModifier);
                                     Key(Qt::Key_S, Qt::ControlModifier);
                                     Key(Qt::Key_N, Qt::ControlModifier);
                                 },
                                 [] { Choose(ID_ABOUT_FILE_INFO); },
                                 [] {
                                     Key(Qt::Key_End);
                                     Key(Qt::Key_M, Qt::ControlModifier);
                                 },
                                 [&] {
                                     EXPECT_FALSE(opened);
                                     // Ctrl+M still changes the mode without an image; only the
                                     // commands that need data are without effect. End has no last
                                     // page to go to, so the offset stays 0.
                                     EXPECT_EQ(AppState.viewMode, kViewMemory);
                                     EXPECT_EQ(AppState.topOffset, 0);
                                     EXPECT_TRUE(ClientIsBlank());
                                 }});
    EXPECT_EQ(code, 0);
}

TEST_F(WindowProgramTest, AFailedLoadNamesTheFileAndReasonAndKeepsThePreviousImage) {
    const QString good = Image("good.v64", 4096);
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* reason;
    };
    // Each case makes its own unusable file and names a word the message has to contain. Opening a
    // pipe for reading normally waits until someone writes to it, so a load that treated it like a
    // regular file could hang.
    const Case cases[] = {
        {"empty.v64",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly);
         },
         "empty"},
        {"pipe.v64",
         [](const QString& path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "regular"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.make(bad));
        BoxSeen box;
        const uint8_t* imageBefore = nullptr;
        // Page Down moves 24 rows of 4 bytes, so the page stands at 0x60 when the load fails. A
        // position other than 0 shows that the failure did not reset the view.
        const int code = RunProgram({LoadFileStep(good), [] { Key(Qt::Key_PageDown); },
                                     [&] {
                                         imageBefore = AppState.imageBase;
                                         // Both handlers are registered before the key, since the
                                         // one command opens first the file dialog and then the
                                         // message box.
                                         AnswerFileDialog(bad);
                                         RecordMessageBox(&box);
                                         Key(Qt::Key_L, Qt::ControlModifier);
                                     },
                                     [&] {
                                         EXPECT_EQ(Title(), "Quorlan 64 - good.v64");
                                         // The same address means the program still shows the
                                         // image it had, and did not load the good file a second
                                         // time into another buffer.
                                         EXPECT_EQ(AppState.imageBase, imageBefore);
                                         EXPECT_EQ(WindowLine(2).substr(0, 8), "00000060");
                                         Key(Qt::Key_PageDown);
                                     },
                                     [] {
                                         EXPECT_EQ(WindowLine(2).substr(0, 8), "000000C0")
                                             << "the keys reach the window again once the box is closed";
                                     }});
        EXPECT_EQ(code, 0) << "a refused file is no failure of the program";
        EXPECT_TRUE(box.shown);
        // Looks for the name and the reason as parts of the text, which leaves the rest of the
        // wording free to change.
        EXPECT_NE(box.text.find(c.name), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
        EXPECT_EQ(box.buttons, 1);
    }
}

// The open-file dialog hands over any path the system can open, up to PATH_MAX bytes with the zero.
TEST_F(WindowProgramTest, AFileDeepInFoldersLoadsThroughTheDialog) {
    // PATH_MAX counts the terminating zero, so PATH_MAX - 1 is the longest path that fits. The
    // length 300 is already beyond the 260 characters of the Win32 MAX_PATH.
    for (const int length : {300, PATH_MAX - 1}) {
        SCOPED_TRACE(length);
        const QString name = QStringLiteral("deep%1.v64").arg(length);
        QString folders = folder.path();
        while (folders.size() + 1 + name.size() < length) {
            // The characters still to be filled, the slash of the next folder included. Up to 201
            // are used up by one last folder. Otherwise a folder gets at most 200 letters and
            // leaves at least 2, enough for a slash and one letter: with 202 left it takes 199,
            // and "/d" remains. Taking 200 would leave room for a slash alone.
            const qsizetype left = length - folders.size() - 1 - name.size();
            folders += u'/' + QString(left <= 201 ? left - 1 : qMin<qsizetype>(200, left - 3), u'd');
        }
        ASSERT_TRUE(QDir().mkpath(folders));
        const QString path = folders + u'/' + name;
        // Counts encoded bytes, not characters, because the limit applies to bytes. It also stops
        // the test if the loop has missed the wanted length.
        ASSERT_EQ(QFile::encodeName(path).size(), length);
        WriteImageFile(path, FixtureImage(1024));
        const int code = RunProgram({LoadFileStep(path), [&] {
                                         // The title shows the bare file name, however long the
                                         // path in front of it is.
                                         EXPECT_EQ(Title(), "Quorlan 64 - " + name.toStdString());
                                         EXPECT_EQ(AppState.imageSize, 1024u);
                                     }});
        EXPECT_EQ(code, 0);
    }
}

TEST_F(WindowProgramTest, FileInfoAndAboutShowTheirBoxes) {
    BoxSeen info, about;
    // Each box gets a step and a record of its own, so that the second cannot overwrite what was
    // seen of the first.
    const int code = RunProgram({LoadFileStep(Image("info.v64", 1024)),
                                 [&] {
                                     RecordMessageBox(&info);
                                     Choose(ID_ABOUT_FILE_INFO);
                                 },
                                 [&] {
                                     RecordMessageBox(&about);
                                     Choose(ID_ABOUT_ABOUT);
                                 }});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(info.caption, "File Info");
    // The cartridge name keeps the blanks that pad it in the header, so the text has to match with
    // them.
    EXPECT_EQ(info.text, "File Name: info.v64\n\nCartridge Name: QT FIXTURE          \n\nCountry Code: E\n\n"
                         "Cartridge ID: QX\n\nManufacturer Code: N");
    EXPECT_EQ(info.icon, QMessageBox::Information);
    EXPECT_EQ(info.buttons, 1);
    EXPECT_EQ(about.caption, "About");
    // The wording of the About text is left open; it only has to be there and to stay on one line.
    EXPECT_FALSE(about.text.empty());
    EXPECT_EQ(about.text.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(about.icon, QMessageBox::Information);
    EXPECT_EQ(about.buttons, 1);
}

TEST_F(WindowProgramTest, ExitAndTheCloseBoxEndTheProgramWithCodeZero) {
    // The second step must not run: choosing Exit has to end the message loop before its turn
    // comes.
    const int byExit = RunProgram({LoadFileStep(Image("exit.v64", 1024)), [] { Choose(ID_FILE_EXIT); },
                                   [] { ADD_FAILURE() << "the program went on after Exit"; }});
    EXPECT_EQ(byExit, 0);
    // AppState still holds the pointer from the finished run. It is used only to ask for the
    // frame, and null is the answer for a destroyed window.
    EXPECT_EQ(QtFrameOf(AppState.mainWindow), nullptr) << "the window is destroyed";
    // A second run in the same process, so it also shows that the program can start again after
    // Exit.
    const int byCloseBox = RunProgram({[] { QtFrameOf(Main())->close(); },
                                       [] { ADD_FAILURE() << "the program went on after the close box"; }});
    EXPECT_EQ(byCloseBox, 0);
}
