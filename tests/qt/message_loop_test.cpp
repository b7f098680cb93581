// Qt's events as the messages of the window's procedure: keys, characters, accelerators, menu
// commands, painting with and without erasing, the close box and the quit request.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "platform/qt/testing/qt_test_hooks.h"
#include "tests/qt/drawn_cells.h"
#include "tests/qt/platform_fixture.h"
#include "tests/qt/window_harness.h"

namespace {

using QtMessageLoopTest = PlatformWindowTest;

// The text starts one cell in from the left, so its first character lands in column 1 and a string
// of n characters ends in column n. The pixel check in the erasing test counts on that offset.
void DrawLine(DeviceContext* dc, int line, const char* text) {
    TextOutA(dc, kCellWidth, line * kCellHeight, text, static_cast<int>(std::strlen(text)));
}

} // namespace

TEST_F(QtMessageLoopTest, CreationIsDeliveredDuringCreateAndTheFirstPaintByUpdate) {
    // The fixture has already created the window, so the messages are there before the test runs a
    // loop of its own. The assertion has to come first, because front() on an empty list is
    // undefined.
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.front().message, WM_CREATE);
    EXPECT_TRUE(recorder.createdDuringCreation);
    // UpdateWindow painted before any loop ran.
    EXPECT_EQ(Received(WM_PAINT).size(), 1u);
    EXPECT_EQ(QtPaintCount(window), 1);
}

// Class names match by the resources' rule: ASCII letters fold, no other byte does.
TEST_F(QtMessageLoopTest, ClassNamesMatchWithoutRegardToAsciiCaseOnly) {
    WindowClass windowClass;
    windowClass.windowProc = RecordingWindowProc;
    windowClass.instance = &kTestModule;
    windowClass.className = "TESTCLASS";
    EXPECT_EQ(RegisterClassExA(&windowClass), 0) << "the fixture's class in other letters";
    // 0xC9 and 0xE9 differ only by 0x20, the same distance as between an ASCII capital and its
    // small letter. A fold that touched bytes above 0x7F would take the two names for one and
    // refuse the second registration with 0.
    windowClass.className = "Caf\xC9";
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
    windowClass.className = "CAF\xE9";
    EXPECT_NE(RegisterClassExA(&windowClass), 0) << "two names that differ beyond ASCII";
}

TEST_F(QtMessageLoopTest, KeysArriveAsVirtualKeysFollowedByTheirCharacters) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint32_t virtualKey;
        // A Ctrl chord gives the letter's low five bits: 'L' is 0x4C, and 0x4C & 0x1F is 12. Shift
        // changes nothing in that, so both Ctrl+L rows expect the same character.
        int character; // -1: no character message
    };
    const Case cases[] = {
        {Qt::Key_PageUp, Qt::NoModifier, 0x21, -1},
        {Qt::Key_PageDown, Qt::NoModifier, 0x22, -1},
        {Qt::Key_End, Qt::NoModifier, 0x23, -1},
        {Qt::Key_Home, Qt::NoModifier, 0x24, -1},
        {Qt::Key_Left, Qt::NoModifier, 0x25, -1},
        {Qt::Key_Up, Qt::NoModifier, 0x26, -1},
        {Qt::Key_Right, Qt::NoModifier, 0x27, -1},
        {Qt::Key_Down, Qt::NoModifier, 0x28, -1},
        {Qt::Key_PageDown, Qt::KeypadModifier, 0x22, -1},
        {Qt::Key_L, Qt::ControlModifier, 'L', 12},
        {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, 'L', 12},
        {Qt::Key_M, Qt::ControlModifier, 'M', 13},
        {Qt::Key_Return, Qt::NoModifier, 0x0D, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D, 13},
        {Qt::Key_A, Qt::NoModifier, 'A', 'a'},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B, 27},
        {Qt::Key_Tab, Qt::NoModifier, 0x09, 9},
        {Qt::Key_F5, Qt::NoModifier, 0x74, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << c.key << " modifiers " << c.modifiers);
        recorder.messages.clear();
        // No accelerator table is passed here. With one, Ctrl+L and Enter would become commands
        // and their WM_CHAR would not be dispatched, so the character checks below would fail.
        RunLoop(window, nullptr, {[&] { PressKey(window, c.key, c.modifiers); }});
        // Shift and Ctrl are keys of their own (0x10, 0x11) and come down first.
        auto downs = Received(WM_KEYDOWN);
        ASSERT_FALSE(downs.empty());
        // The last key down is the key itself, and whatever precedes it must be a modifier.
        // Ctrl+Shift+L may thus bring 0x10 and 0x11 in either order before 'L'. Writing i + 1 <
        // size leaves out the last entry without subtracting from an unsigned size.
        for (size_t i = 0; i + 1 < downs.size(); ++i)
            EXPECT_TRUE(downs[i].wParam == 0x10 || downs[i].wParam == 0x11);
        EXPECT_EQ(downs.back().wParam, c.virtualKey);
        const auto characters = Received(WM_CHAR);
        if (c.character < 0) {
            EXPECT_TRUE(characters.empty());
        } else {
            ASSERT_EQ(characters.size(), 1u);
            EXPECT_EQ(characters[0].wParam, static_cast<uintptr_t>(c.character));
        }
    }
}

TEST_F(QtMessageLoopTest, AltWithALetterOpensTheMenuAndSendsTheWindowNothing) {
    QMenu* opened = nullptr;
    // The menu is looked up one step after the press that opens it, and closed there so that Alt+L
    // meets the window with no menu up. Neither title, &File or &View, has L as its letter, so
    // that press must open nothing and still not reach the window as a key, a character or a
    // command.
    RunLoop(window, accelerators,
            {[&] { PressKey(window, Qt::Key_V, Qt::AltModifier); },
             [&] {
                 opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 if (opened != nullptr) opened->close();
             },
             [&] { PressKey(window, Qt::Key_L, Qt::AltModifier); }});
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->title().toStdString(), "&View");
    EXPECT_TRUE(Received(WM_KEYDOWN).empty());
    EXPECT_TRUE(Received(WM_CHAR).empty());
    EXPECT_TRUE(Received(WM_COMMAND).empty());
}

// Qt's menu bar keeps the keyboard after Esc closes its menu, and after Alt pressed alone, with no
// sign of it in this style: Page Down would do nothing and Enter would open the menu again.
TEST_F(QtMessageLoopTest, AMenuClosedWithEscOrAnAltAloneLeaveTheKeysToTheWindow) {
    QMenuBar* bar = QtFrameOf(window)->menuBar();
    const auto clickView = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->actionGeometry(bar->actions()[1]).center());
    };
    // With no popup open this does nothing, so a case whose menu failed to open shows up in
    // menuSeen rather than as a crash.
    const auto escape = [] {
        if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    };
    struct Case {
        const char* how;
        std::vector<Step> steps;
        const char* menuSeen; // the menu that was open at the second step, "" for none
        uint32_t chosen;      // the item chosen in it, 0 for none
    };
    const auto altV = [&] { PressKey(window, Qt::Key_V, Qt::AltModifier); };
    // The key is captured by value because the returned step runs after this call has ended. The
    // step needs an open popup when it runs, so it can only follow a step that opens one.
    const auto inMenu = [](Qt::Key key) {
        return [key] { QTest::keyClick(QApplication::activePopupWidget(), key); };
    };
    const Case cases[] = {
        {"Alt+V, Esc", {altV, escape}, "&View", 0},
        {"a click on View, Esc", {clickView, escape}, "&View", 0},
        {"Alt+V, Left, Esc", {altV, inMenu(Qt::Key_Left), escape}, "&View", 0},
        {"Alt alone", {[&] { PressKey(window, Qt::Key_Alt); }, [] {}}, "", 0},
        {"Alt+V, Down, Enter", {altV, inMenu(Qt::Key_Down), inMenu(Qt::Key_Return)}, "&View", 202},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        recorder.messages.clear();
        std::string menuSeen;
        std::vector<Step> steps = c.steps;
        // The look at the menu goes in directly after the opening step, before the case's own
        // second step can change it. That is why "Alt+V, Left, Esc" still expects &View. Each case
        // therefore needs at least one step, and "Alt alone" has an empty second one.
        steps.insert(steps.begin() + 1, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                menuSeen = menu->title().toStdString();
        });
        // From here on the keys go to the window rather than to a popup. Page Down and Enter are
        // the two keys that a menu bar still holding the keyboard would swallow.
        steps.push_back([&] {
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            PressKey(window, Qt::Key_PageDown);
        });
        steps.push_back([&] { PressKey(window, Qt::Key_Return); });
        // A popup that Enter did open is reported and then closed, so that it does not stay up
        // into the next case.
        steps.push_back([&] {
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Enter opened a menu";
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        RunLoop(window, accelerators, steps);
        EXPECT_EQ(menuSeen, c.menuSeen);
        // Alt's own key down (0x12) is left out, since it may or may not arrive depending on how
        // the menu was opened. Keys pressed inside the menu must not appear here. Enter's 0x0D
        // does, although its character goes on to become a command.
        std::vector<uintptr_t> keys;
        for (const Message& m : Received(WM_KEYDOWN))
            if (m.wParam != 0x12) keys.push_back(m.wParam);
        EXPECT_EQ(keys, (std::vector<uintptr_t>{VK_NEXT, 0x0D}));
        std::vector<uintptr_t> commands, expected;
        for (const Message& m : Received(WM_COMMAND))
            commands.push_back(m.wParam);
        // A menu choice carries the bare item id, while an accelerator sets the high word to 1.
        // The last case thus expects 202 and then 65536 + 201 = 65737, in that order.
        if (c.chosen != 0) expected.push_back(c.chosen);
        expected.push_back((1u << 16) | 201u); // Enter is the accelerator of 201
        EXPECT_EQ(commands, expected);
        EXPECT_EQ(QApplication::focusWidget(), QtCanvasOf(window));
        EXPECT_EQ(bar->activeAction(), nullptr) << "no title is left current";
    }
}

TEST_F(QtMessageLoopTest, AcceleratorsTurnCharactersIntoCommandsOfTheWindow) {
    // Two keys match the table and two do not. Ctrl+Shift+L still gives character 12 and so
    // command 101, and Enter gives 201. Plain L stays the character 'l', and Ctrl+N stays 14.
    RunLoop(window, accelerators,
            {[&] { PressKey(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier); },
             [&] { PressKey(window, Qt::Key_Return); }, [&] { PressKey(window, Qt::Key_L); },
             [&] { PressKey(window, Qt::Key_N, Qt::ControlModifier); }});
    const auto commands = Received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam, (1u << 16) | 101u);
    EXPECT_EQ(commands[1].wParam, (1u << 16) | 201u);
    // A matched character is not dispatched; the others are.
    const auto characters = Received(WM_CHAR);
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0].wParam, static_cast<uintptr_t>('l'));
    EXPECT_EQ(characters[1].wParam, 14u);
}

TEST_F(QtMessageLoopTest, MenuItemsShowTheirTextsShortcutsAndStates) {
    QMainWindow* frame = QtFrameOf(window);
    ASSERT_NE(frame, nullptr);
    const QList<QAction*> popups = frame->menuBar()->actions();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(popups[0]->text().toStdString(), "&File");
    EXPECT_EQ(popups[1]->text().toStdString(), "&View");
    const QList<QAction*> file = popups[0]->menu()->actions();
    ASSERT_EQ(file.size(), 4);
    // Qt shows the text after the tab in the menu's shortcut column without binding any key to it.
    EXPECT_EQ(file[0]->text().toStdString(), "Load\tCtrl+L");
    EXPECT_TRUE(file[0]->shortcut().isEmpty()) << "the keys stay with the accelerator table";
    EXPECT_TRUE(file[1]->isSeparator());
    // The separator counts as an entry, so the grayed item at index 2 is the first one below it.
    EXPECT_FALSE(file[2]->isEnabled());
    EXPECT_TRUE(file[3]->isEnabled());
    EXPECT_TRUE(QtMenuActionOf(window, 202)->isChecked());
    EXPECT_FALSE(QtMenuActionOf(window, 201)->isChecked());
}

TEST_F(QtMessageLoopTest, OnlyCheckMenuItemMovesACheckMark) {
    QAction* memory = QtMenuActionOf(window, 201);
    QAction* program = QtMenuActionOf(window, 202);
    // A checkable QAction flips its own mark when triggered. Item 202 starts checked and 201
    // unchecked, so a flip that was not undone would show in both marks below.
    RunLoop(window, accelerators, {[&] { program->trigger(); }, [&] { memory->trigger(); }});
    EXPECT_TRUE(program->isChecked());
    EXPECT_FALSE(memory->isChecked());
    const auto commands = Received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam, 202u);
    EXPECT_EQ(commands[1].wParam, 201u);

    Menu* menu = GetMenu(window);
    ASSERT_NE(menu, nullptr);
    // The return value is the state before the call: 201 was unchecked, so checking it returns
    // MF_UNCHECKED. An id that the menu lacks gives -1 and leaves the other marks alone.
    EXPECT_EQ(CheckMenuItem(menu, 201, MF_CHECKED), static_cast<int>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 202, MF_UNCHECKED), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), -1);
    EXPECT_TRUE(memory->isChecked());
    EXPECT_FALSE(program->isChecked());
}

TEST_F(QtMessageLoopTest, APaintWithoutErasingKeepsTheCellsItDoesNotDraw) {
    recorder.painter = [](DeviceContext* dc) { DrawLine(dc, 2, "A LONGER LINE"); };
    RunLoop(window, nullptr,
            {[&] { InvalidateRect(window, true); },
             [&] {
                 EXPECT_EQ(DrawnLine(window, 2), "A LONGER LINE");
                 recorder.painter = [](DeviceContext* dc) { DrawLine(dc, 2, "SHORT"); };
                 InvalidateRect(window, false);
             },
             [&] {
                 // "SHORT" covers the first five characters, "A LON", and the old "GER LINE" stays
                 // behind it because nothing was erased.
                 EXPECT_EQ(DrawnLine(window, 2), "SHORTGER LINE");
                 InvalidateRect(window, true);
             }});
    EXPECT_EQ(DrawnLine(window, 2), "SHORT");
    // The pixels agree with the cells: the erased tail is background again.
    const QImage& image = QtContentOf(window);
    // The longer line filled columns 1 to 13 and "SHORT" fills 1 to 5. Columns 7 to 13 lie wholly
    // in the old tail, so each pixel there must be white.
    for (int x = 7 * kCellWidth; x < 14 * kCellWidth; ++x)
        for (int y = 2 * kCellHeight; y < 3 * kCellHeight; ++y)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
}

TEST_F(QtMessageLoopTest, InvalidationsAddUpToOnePaintThatErasesIfOneOfThemAsked) {
    // The list already holds the paints made while the window was created, so the new ones are
    // counted from this index.
    const size_t before = recorder.paintErased.size();
    RunLoop(window, nullptr,
            {[&] {
                 InvalidateRect(window, false);
                 // The erasing request stands between two that do not ask for it, so neither the
                 // first nor the last request alone can decide. The second step checks that the
                 // wish to erase ends with the paint that served it.
                 InvalidateRect(window, true);
                 InvalidateRect(window, false);
             },
             [&] {
                 InvalidateRect(window, false);
                 InvalidateRect(window, false);
             }});
    ASSERT_EQ(recorder.paintErased.size(), before + 2);
    EXPECT_TRUE(recorder.paintErased[before]);
    EXPECT_FALSE(recorder.paintErased[before + 1]);
}

TEST_F(QtMessageLoopTest, UpdateWindowPaintsAtOnceAndResizingErases) {
    recorder.painter = [](DeviceContext* dc) { DrawLine(dc, 3, "PAINTED"); };
    InvalidateRect(window, false);
    const int before = QtPaintCount(window);
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_EQ(QtPaintCount(window), before + 1);
    EXPECT_EQ(DrawnLine(window, 3), "PAINTED");
    // With nothing invalid the call still succeeds, but the procedure gets no second WM_PAINT.
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_EQ(QtPaintCount(window), before + 1) << "nothing to paint";

    recorder.painter = nullptr;
    RunLoop(window, nullptr, {[&] { QtFrameOf(window)->resize(500, 400); }});
    EXPECT_TRUE(recorder.paintErased.back());
    EXPECT_EQ(DrawnLine(window, 3), "");
    EXPECT_EQ(QtContentOf(window).size(), QtCanvasOf(window)->size());
}

TEST_F(QtMessageLoopTest, TheOuterRectangleIncludesTheMenuBar) {
    QMainWindow* frame = QtFrameOf(window);
    // The size covers the whole window, so the menu bar's height comes out of the 29 rows and the
    // canvas below it gets what is left.
    EXPECT_EQ(frame->frameGeometry(), QRect(32, 32, 77 * kCellWidth, 29 * kCellHeight));
    const QWidget* canvas = QtCanvasOf(window);
    EXPECT_EQ(canvas->width(), frame->width());
    EXPECT_EQ(canvas->height(), frame->height() - frame->menuBar()->height());
    EXPECT_EQ(canvas->mapTo(frame, QPoint(0, 0)).y(), frame->menuBar()->height());
}

TEST_F(QtMessageLoopTest, TitlesAreSetAndRead) {
    char title[64];
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 11);
    EXPECT_STREQ(title, "Test Window");
    // The title's bytes are read as UTF-8: C3 A9 is one letter, U+00E9.
    EXPECT_TRUE(SetWindowTextA(window, "Quorlan 64 - \xC3\xA9t\xC3\xA9.v64"));
    EXPECT_EQ(QtFrameOf(window)->windowTitle().toStdString(), "Quorlan 64 - \u00E9t\u00E9.v64");
    // The size counts the terminating zero, so 8 leaves room for seven characters, and the result
    // is the number copied without that zero.
    EXPECT_EQ(GetWindowTextA(window, title, 8), 7);
    EXPECT_STREQ(title, "Quorlan");
}

TEST_F(QtMessageLoopTest, QueuedMessagesComeBeforeTheQuitAndItsCode) {
    // The quit is posted between two key presses, yet the Up pressed after it must still arrive
    // before the loop ends and returns 7.
    const int code = RunLoop(window, nullptr, {[&] {
                                 PressKey(window, Qt::Key_Down);
                                 PostQuitMessage(7);
                                 PressKey(window, Qt::Key_Up);
                             }});
    EXPECT_EQ(code, 7);
    const auto downs = Received(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].wParam, VK_UP);
}

TEST_F(QtMessageLoopTest, TheCloseBoxDestroysTheWindowThroughDefaultProcessing) {
    const int code = RunLoop(window, nullptr, {[&] { QtFrameOf(window)->close(); }, [] {}});
    EXPECT_EQ(code, 0);
    const auto& messages = recorder.messages;
    ASSERT_GE(messages.size(), 2u);
    // The two messages must be the last ones and adjacent, so nothing may reach the procedure
    // between the close request and the destruction, or after it. The size check above keeps the
    // subtraction from wrapping.
    EXPECT_EQ(messages[messages.size() - 2].message, WM_CLOSE);
    EXPECT_EQ(messages.back().message, WM_DESTROY);
    // The handle now names a destroyed window, and calls given it must report failure with null or
    // false.
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_FALSE(InvalidateRect(window, true));
    EXPECT_EQ(GetDC(window), nullptr);
}
