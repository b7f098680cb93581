// The mouse and the scroll bar in the real window, and following the code: wheel turns of every
// size over the rows and over the bar, the thumb's place and size, dragging it and clicking beside
// it, double-clicks and Ctrl+J on branch and jump rows, Back and Forward, and the beeps.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "resources/resource_ids.h"
#include "tests/qt/window_harness.h"

namespace {

Window* Main() {
    return AppState.mainWindow;
}

// The widget that shows the rows. Clicks and wheel turns go to it in its own coordinates, so
// OnLine counts from its top left corner and not from that of the frame.
QWidget* Canvas() {
    return QtCanvasOf(Main());
}

// Looked up anew at each call. The bar exists even while no image is loaded, but is hidden then.
QScrollBar* Bar() {
    return QtScrollBarOf(Main());
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressKey(Main(), key, modifiers);
}

std::string FirstOffset() {
    return WindowLine(2).substr(0, 8);
}

// A point on text line `line` of the page, among the row's cells.
QPoint OnLine(int line) {
    return QPoint(20 * AppState.charWidth, line * AppState.lineHeight + AppState.lineHeight / 2);
}

void WheelOverRows(int turn, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TurnWheel(Canvas(), OnLine(10), turn, modifiers);
}

// The bar's parts as its style lays them out for its present value.
QRect BarPart(QStyle::SubControl part) {
    // The option is filled by hand because QScrollBar's own function for it is protected. The
    // rectangles hold only for the moment, so the tests ask again after the bar has moved.
    QScrollBar* bar = Bar();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// A word and the image offset it is placed at. For the jumps, the target is the low 26 bits times
// 4: 0x0C000080 leads to 0x80 * 4 = 0x200, and 0x08000200 to 0x800.
struct PlacedWord {
    uint32_t offset;
    uint32_t word;
};

// clang-format off
const PlacedWord kCode[] = {
    { 0x010, 0x0C000080 },  // JAL     0x00000200
    { 0x014, 0x00A62021 },  // ADDU    R4,R5,R6         no target
    { 0x018, 0x0FFFFFFF },  // JAL     0x0FFFFFFC       past the image's end
    { 0x200, 0x08000200 },  // J       0x00000800
};
// clang-format on

// An image of zero words (SLL R0,R0,0) with the words above, in the console's order.
std::vector<uint8_t> CodeImage(size_t size) {
    std::vector<uint8_t> logical(size, 0);
    // Each word is written with its highest byte first, so 0x0C000080 becomes 0C 00 00 80. A word
    // that does not fit into the image is left out: an image of 384 bytes goes without the one at
    // 0x200.
    for (const PlacedWord& w : kCode)
        for (int k = 0; k < 4 && w.offset + 4 <= size; ++k)
            logical[w.offset + static_cast<uint32_t>(k)] = static_cast<uint8_t>(w.word >> (24 - 8 * k));
    return logical;
}

class MouseTest : public testing::Test {
  protected:
    // An observer left by an earlier test would count into a fixture that no longer exists, so it
    // is taken away before anything can beep.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QtSetBeepObserver(nullptr);
    }

    QString Image(const char* name, size_t size) {
        // The file lies in the test's temporary folder, which QTemporaryDir removes with its
        // contents when the fixture goes.
        const QString path = folder.filePath(QString::fromLatin1(name));
        WriteImageFile(path, CodeImage(size));
        return path;
    }

    // RunProgram resets the platform's hooks: the beeps are counted from the first step on.
    Step CountBeeps() {
        return [this] { QtSetBeepObserver([this] { ++beeps; }); };
    }

    QTemporaryDir folder;
    // A running total that is not set back within a test, so the expected numbers in the steps
    // grow from one to the next.
    int beeps = 0;
};

TEST_F(MouseTest, TheWheelMovesThreeRowsANotchAPageWithCtrlAndFinerTurnsInProportion) {
    // The cases run in one session, and each starts where the one before it ended. A notch is 120
    // units and three rows of 4 bytes: 0 + 12 = 0x0C, two more make 0x24, one up gives 0x18, and
    // the page of 96 bytes leads to 0x78.
    const struct {
        const char* what;
        std::vector<int> turns;
        Qt::KeyboardModifiers modifiers;
        const char* firstOffset;
    } cases[] = {
        {"a notch down", {-120}, Qt::NoModifier, "0000000C"},
        {"two notches down", {-120, -120}, Qt::NoModifier, "00000024"},
        {"a notch up", {120}, Qt::NoModifier, "00000018"},
        {"a notch down with Ctrl: a page", {-120}, Qt::ControlModifier, "00000078"},
        {"a fine wheel's quarter notches", {-30, -30, -30, -30}, Qt::NoModifier, "00000084"},
        {"a touchpad's small steps: no partial row", {-15, -15}, Qt::NoModifier, "00000084"},
        {"and the rest of the row", {-10}, Qt::NoModifier, "00000088"},
        {"up past the start", {2400}, Qt::NoModifier, "00000000"},
    };
    std::vector<Step> steps{LoadFileStep(Image("wheel.v64", 0x4000))};
    // One row takes 40 units. Two turns of 15 make 30 and move nothing, but they are remembered,
    // and the 10 that follow complete the row from 0x84 to 0x88. The turn of 2400 upwards would be
    // 60 rows, more than the 34 above, and stops at 0.
    for (const auto& c : cases) {
        // The turns and the check are separate steps, so the page is painted between them. Both
        // keep a reference into the table, which lives until RunProgram returns.
        steps.push_back([&c] {
            for (int turn : c.turns)
                WheelOverRows(turn, c.modifiers);
        });
        steps.push_back([&c] {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(FirstOffset(), c.firstOffset);
        });
    }
    // Over the scroll bar the wheel turns the page the same way, not the bar by its own steps.
    steps.push_back([] { TurnWheel(Bar(), QPoint(Bar()->width() / 2, 40), -120); });
    // The case before ended at offset 0, so three rows down is 0x0C again.
    steps.push_back([] { EXPECT_EQ(FirstOffset(), "0000000C"); });
    EXPECT_EQ(RunProgram(steps), 0);
}

TEST_F(MouseTest, TheBarStandsRightOfTheRowsAndItsThumbShowsThePage) {
    const int code = RunProgram({
        [] {
            ASSERT_NE(Bar(), nullptr);
            EXPECT_FALSE(Bar()->isVisible()) << "no image, no bar";
        },
        LoadFileStep(Image("pages.v64", 384)), // four Program pages
        [] {
            QScrollBar* bar = Bar();
            ASSERT_TRUE(bar->isVisible());
            EXPECT_TRUE(bar->isEnabled());
            // The widest row ends at column 75: the bar takes the strip after it, to the right edge.
            const QRect strip = bar->geometry();
            // Checked against the width of a character and not in fixed pixels, so it holds for
            // whichever font size is in use.
            EXPECT_GE(strip.left(), 75 * AppState.charWidth);
            EXPECT_EQ(strip.right(), Canvas()->width() - 1);
            EXPECT_EQ(strip.top(), 0);
            EXPECT_EQ(strip.height(), Canvas()->height());
            EXPECT_GT(strip.width(), 8) << "wide enough to take hold of";
            // A bar that took the focus would take the arrow and page keys away from the rows.
            EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(bar->minimum(), 0);
            // The bar counts rows: 384 bytes are 96 rows, and the last page starts 24 rows before
            // the end, at 72. Maximum and page step together make the whole image, which sets the
            // size of the thumb.
            EXPECT_EQ(bar->maximum(), 72);
            EXPECT_EQ(bar->pageStep(), 24);
            EXPECT_EQ(bar->value(), 0);
            const QRect groove = BarPart(QStyle::SC_ScrollBarGroove);
            const QRect thumb = BarPart(QStyle::SC_ScrollBarSlider);
            EXPECT_NEAR(thumb.height(), groove.height() / 4.0, 1.0) << "a page is a quarter of the image";
            EXPECT_EQ(thumb.top(), groove.top());
            Key(Qt::Key_PageDown);
        },
        [] {
            EXPECT_EQ(Bar()->value(), 24);
            const QRect groove = BarPart(QStyle::SC_ScrollBarGroove);
            const QRect thumb = BarPart(QStyle::SC_ScrollBarSlider);
            // The thumb can travel the height of the groove less its own. Row 24 of 72 is a third
            // of that way, give or take one pixel for rounding.
            EXPECT_NEAR(thumb.top() - groove.top(), (groove.height() - thumb.height()) / 3.0, 1.0);
            Key(Qt::Key_End);
        },
        [] {
            // The End key shows the last full page, and the thumb must touch the lower end of the
            // groove there with no gap left.
            EXPECT_EQ(Bar()->value(), 72);
            EXPECT_EQ(BarPart(QStyle::SC_ScrollBarSlider).bottom(),
                      BarPart(QStyle::SC_ScrollBarGroove).bottom());
        },
    });
    EXPECT_EQ(code, 0);
}

TEST_F(MouseTest, DraggingTheThumbAndClickingBesideItMoveThePage) {
    int dragged = 0;
    const int code = RunProgram({
        LoadFileStep(Image("drag.v64", 0x2000)), // 2048 rows
        [] {
            // Below the thumb: a page down.
            const QRect thumb = BarPart(QStyle::SC_ScrollBarSlider);
            // 20 pixels below the thumb is still in the groove, where a click moves by the page
            // step: 24 rows, which is 0x60 bytes.
            QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(Bar()->width() / 2, thumb.bottom() + 20));
        },
        [] {
            EXPECT_EQ(FirstOffset(), "00000060");
            EXPECT_EQ(Bar()->value(), 24);
            // Above it: a page up.
            const QRect thumb = BarPart(QStyle::SC_ScrollBarSlider);
            QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(Bar()->width() / 2, thumb.top() - 2));
        },
        [] {
            EXPECT_EQ(FirstOffset(), "00000000");
            // The thumb dragged halfway down its groove.
            const QRect groove = BarPart(QStyle::SC_ScrollBarGroove);
            // The thumb is grabbed at its middle and moved by half of its free way, the groove
            // less the thumb. Its position should then be half of the maximum.
            const QPoint from = BarPart(QStyle::SC_ScrollBarSlider).center();
            const QPoint to(from.x(),
                            from.y() + (groove.height() - BarPart(QStyle::SC_ScrollBarSlider).height()) / 2);
            QTest::mousePress(Bar(), Qt::LeftButton, Qt::NoModifier, from);
            // The way is made in two moves with the button held, as a hand would do it. The button
            // stays down at the end of the step, so the next one sees the page during the drag.
            QTest::mouseMove(Bar(), QPoint(from.x(), (from.y() + to.y()) / 2));
            QTest::mouseMove(Bar(), to);
        },
        [] {
            // The page follows the thumb while it is held.
            const int position = Bar()->sliderPosition();
            // 2048 rows less the 24 on the page leave 2024 as the maximum. One pixel stands for
            // several rows, hence the wide margin.
            EXPECT_NEAR(position, 1012, 30) << "half of the 2024 positions";
            char expected[16];
            // The offset is worked out from where the thumb really stopped, 4 bytes to a row:
            // position 1012 would give 00000FD0.
            std::snprintf(expected, sizeof expected, "%08X", position * 4);
            EXPECT_EQ(FirstOffset(), expected);
            // Let go at the middle of the thumb where it now is, so that the release itself does
            // not drag it further.
            QTest::mouseRelease(Bar(), Qt::LeftButton, Qt::NoModifier,
                                QPoint(Bar()->width() / 2, BarPart(QStyle::SC_ScrollBarSlider).center().y()));
        },
        [&dragged] {
            EXPECT_EQ(AppState.topOffset, Bar()->value() * 4);
            // The bar took no keyboard focus: the keys still turn the page.
            EXPECT_TRUE(Canvas()->hasFocus());
            // Where exactly the drag ended depends on the pixels, so the row is kept for the next
            // step, which expects the one after it.
            dragged = Bar()->value();
            Key(Qt::Key_Down);
        },
        [&dragged] {
            EXPECT_EQ(Bar()->value(), dragged + 1);
            char expected[16];
            std::snprintf(expected, sizeof expected, "%08X", (dragged + 1) * 4);
            EXPECT_EQ(FirstOffset(), expected);
        },
    });
    EXPECT_EQ(code, 0);
}

TEST_F(MouseTest, ADoubleClickFollowsAJumpAndTheBackAndForwardKeysReturn) {
    const int code = RunProgram({
        CountBeeps(),
        LoadFileStep(Image("follow.v64", 0x1000)),
        [] { QTest::mouseDClick(Canvas(), Qt::LeftButton, Qt::NoModifier, OnLine(6)); }, // JAL at 0x10
        [this] {
            EXPECT_EQ(FirstOffset(), "00000200");
            // The bar counts rows and not bytes: 0x200 / 4 = 128.
            EXPECT_EQ(Bar()->value(), 128) << "the bar follows the jump";
            EXPECT_EQ(beeps, 0);
            QTest::mouseDClick(Canvas(), Qt::LeftButton, Qt::NoModifier, OnLine(2)); // J at 0x200
        },
        [] {
            EXPECT_EQ(FirstOffset(), "00000800");
            Key(Qt::Key_Backspace);
        },
        [] {
            EXPECT_EQ(FirstOffset(), "00000200");
            // Backspace and Alt+Left do the same: each goes back one more place, first to 0x200
            // and then to the start.
            Key(Qt::Key_Left, Qt::AltModifier);
        },
        [] {
            EXPECT_EQ(FirstOffset(), "00000000");
            Key(Qt::Key_Right, Qt::AltModifier);
        },
        [] {
            EXPECT_EQ(FirstOffset(), "00000200");
            Key(Qt::Key_Right, Qt::AltModifier);
        },
        [this] {
            EXPECT_EQ(FirstOffset(), "00000800");
            EXPECT_EQ(beeps, 0);
            // The forward way ended at 0x800, so this press has nowhere to go, beeps once and
            // leaves the page alone.
            Key(Qt::Key_Right, Qt::AltModifier); // nothing further
        },
        [this] {
            EXPECT_EQ(FirstOffset(), "00000800");
            EXPECT_EQ(beeps, 1);
            // Begins again at offset 0. Four rows down from there bring the JAL at 0x10 to the
            // top.
            Key(Qt::Key_Home);
            // Ctrl+J follows the top row, which Down brings there.
            for (int i = 0; i < 4; ++i)
                Key(Qt::Key_Down);
            Key(Qt::Key_J, Qt::ControlModifier);
        },
        [] {
            EXPECT_EQ(FirstOffset(), "00000200");
            Key(Qt::Key_Backspace);
        },
        [] { EXPECT_EQ(FirstOffset(), "00000010") << "back to where Ctrl+J was pressed"; },
    });
    EXPECT_EQ(code, 0);
}

TEST_F(MouseTest, RowsWithoutATargetInTheImageAndFailedSearchesBeepAndLeaveThePage) {
    // Answers the Search dialog with the given text. The handler is set before Ctrl+S opens the
    // dialog, and it keeps only the pointer, which is enough for the string literals passed to it.
    const auto answerSearch = [](const char* text) {
        WhenModal("QDialog", QStringLiteral("Search"), [text](QWidget* dialog) {
            // Typed into the widget that has the focus, so the dialog must put the focus into its
            // text field by itself.
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        Key(Qt::Key_S, Qt::ControlModifier);
    };
    const int code = RunProgram({
        CountBeeps(),
        LoadFileStep(Image("beeps.v64", 0x1000)),
        [] { QTest::mouseDClick(Canvas(), Qt::LeftButton, Qt::NoModifier, OnLine(7)); }, // ADDU
        [this] {
            EXPECT_EQ(beeps, 1);
            // The target is 0x3FFFFFF * 4 = 0x0FFFFFFC, far past an image of 0x1000 bytes. The row
            // does hold a jump, but it cannot be followed.
            QTest::mouseDClick(Canvas(), Qt::LeftButton, Qt::NoModifier, OnLine(8)); // JAL past the end
        },
        [this] {
            EXPECT_EQ(beeps, 2);
            QTest::mouseDClick(Canvas(), Qt::LeftButton, Qt::NoModifier, OnLine(1)); // the header
        },
        [this] {
            EXPECT_EQ(beeps, 3);
            // The three double-clicks before this went nowhere and must not have been noted as
            // places to return to, so Back has nothing to do and beeps.
            Key(Qt::Key_Backspace); // nowhere to go back to
        },
        [this] {
            EXPECT_EQ(beeps, 4);
            EXPECT_EQ(FirstOffset(), "00000000");
        },
        [answerSearch] { answerSearch("DEADBEEF"); },
        [this] {
            EXPECT_EQ(beeps, 5) << "a Search that finds nothing";
            // Ctrl+N repeats the last search, here for DEADBEEF, which fails a second time.
            Key(Qt::Key_N, Qt::ControlModifier);
        },
        [this, answerSearch] {
            EXPECT_EQ(beeps, 6) << "a Search Next that finds nothing";
            EXPECT_EQ(FirstOffset(), "00000000");
            answerSearch("0C000080");
        },
        [this] {
            // The word found stands at 0x10, and its row becomes the top of the page.
            EXPECT_EQ(FirstOffset(), "00000010");
            EXPECT_EQ(beeps, 6) << "a search that finds says nothing";
            Key(Qt::Key_Return); // the Memory view: no instruction to follow
            // In the Memory view a row is bytes and no instruction, so the double-click beeps
            // although the same offset holds the JAL that could be followed in the Program view.
            QTest::mouseDClick(Canvas(), Qt::LeftButton, Qt::NoModifier, OnLine(2));
        },
        [this] {
            EXPECT_EQ(beeps, 7);
            EXPECT_EQ(FirstOffset(), "00000010");
        },
    });
    EXPECT_EQ(code, 0);
}

// Before a load, Copy Page and the header box beep, by their keys or their menu items, and Search,
// the offset dialog and File Info keep the window's defined silence; nothing opens either way.
TEST_F(MouseTest, WithoutAnImageCopyPageAndTheHeaderBoxBeepAndNothingOpens) {
    const auto choose = [](int commandId) {
        QAction* action = QtMenuActionOf(Main(), commandId);
        ASSERT_NE(action, nullptr);
        action->trigger();
    };
    const auto nothingOpen = [this](int expectedBeeps) {
        EXPECT_EQ(beeps, expectedBeeps);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    };
    const int code = RunProgram({
        CountBeeps(),
        [] { Key(Qt::Key_S, Qt::ControlModifier); },
        [&] {
            nothingOpen(0);
            Key(Qt::Key_A, Qt::ControlModifier);
        },
        [&] {
            nothingOpen(0);
            Key(Qt::Key_C, Qt::ControlModifier);
        },
        [&] {
            nothingOpen(1);
            choose(ID_ABOUT_FILE_INFO);
        },
        [&] {
            nothingOpen(1);
            choose(ID_ABOUT_CARTRIDGE_HEADER);
        },
        [&] {
            nothingOpen(2);
            choose(ID_SEARCH_SEARCH);
            choose(ID_VIEW_ADDRESS_OFFSET);
            choose(ID_VIEW_COPY_PAGE);
        },
        [&] { nothingOpen(3); },
    });
    EXPECT_EQ(code, 0);
}

TEST_F(MouseTest, LoadForgetsWhereBackWouldGo) {
    const QString first = Image("first.v64", 0x1000);
    const QString second = Image("second.v64", 0x1000);
    const int code = RunProgram({
        CountBeeps(),
        LoadFileStep(first),
        [] { QTest::mouseDClick(Canvas(), Qt::LeftButton, Qt::NoModifier, OnLine(6)); },
        [] { EXPECT_EQ(FirstOffset(), "00000200"); },
        LoadFileStep(second),
        [] {
            EXPECT_EQ(FirstOffset(), "00000000");
            Key(Qt::Key_Backspace);
        },
        [this] {
            // The jump was made from the page at offset 0, so a Back that still remembered it
            // would show this offset too. It is the beep on the next line that tells a forgotten
            // place from a remembered one.
            EXPECT_EQ(FirstOffset(), "00000000");
            EXPECT_EQ(beeps, 1);
        },
    });
    EXPECT_EQ(code, 0);
}

} // namespace
