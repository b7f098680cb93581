// The accelerators in the real window: each key of the table the grid's tests use as well
// (tests/accelerator_cases.h) pressed as a real key event, with its Shift, Ctrl and Alt, in the
// window the table is applied for and in another one.
#include <QMainWindow>
#include <QTest>
#include <QWindow>
#include <Qt>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "tests/accelerator_cases.h"
#include "tests/accelerator_expectations.h"
#include "tests/qt/platform_fixture.h"
#include "tests/qt/window_harness.h"

namespace {

Qt::Key QtKeyOf(uint32_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key(Qt::Key_A + int(virtualKey - 'A'));
    switch (virtualKey) {
    case VK_BACK: return Qt::Key_Backspace;
    case kVirtualKeyReturn: return Qt::Key_Return;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_HOME: return Qt::Key_Home;
    default: ADD_FAILURE() << "no Qt key for virtual key " << virtualKey; return Qt::Key_unknown;
    }
}

Qt::KeyboardModifiers QtModifiersOf(uint8_t held) {
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if ((held & FSHIFT) != 0) modifiers |= Qt::ShiftModifier;
    if ((held & FCONTROL) != 0) modifiers |= Qt::ControlModifier;
    if ((held & FALT) != 0) modifiers |= Qt::AltModifier;
    return modifiers;
}

// The key as the window system delivers it, with the text a keyboard gives it: QTest's own text for
// a letter ignores Shift.
void PressKeyOf(Window* to, const AcceleratorCase& c) {
    if (c.character < 0x20 || c.character > 0x7E) {
        PressKey(to, QtKeyOf(c.virtualKey), QtModifiersOf(c.held));
        return;
    }
    QMainWindow* frame = QtFrameOf(to);
    ASSERT_NE(frame, nullptr);
    QTest::sendKeyEvent(QTest::Click, frame->windowHandle(), QtKeyOf(c.virtualKey),
                        QString(QChar(c.character)), QtModifiersOf(c.held));
}

class QtAcceleratorKeysTest : public PlatformWindowTest {
  protected:
    void SetUp() override {
        PlatformWindowTest::SetUp();
        other = CreateWindowExA("TestClass", "Other Window", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, &kTestModule);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(MoveWindow(other, 400, 32, 40 * kCellWidth, 10 * kCellHeight, true));
        ShowWindow(other, SW_SHOWDEFAULT);
        program = LoadAcceleratorsA(&ProgramResources, "Quorlan64Accelerators");
        ASSERT_NE(program, nullptr);
    }

    // What `to` received of the key, the loop applying the program's table for `window`.
    std::vector<Message> Press(Window* to, const AcceleratorCase& c) {
        recorder.messages.clear();
        RunLoop(window, program, {[&] { PressKeyOf(to, c); }});
        return recorder.messages;
    }

    Window* other = nullptr;
    AcceleratorTable* program = nullptr;
};

// The same expectations as on the grid: a key that matches sends its command and is not dispatched
// as a character; any other reaches the window as its key and, when it types one, its character.
TEST_F(QtAcceleratorKeysTest, EachKeySendsItsCommandToItsWindowOnly) {
    ExpectEachKeySendsItsCommandToItsWindowOnly(
        window, other, [this](Window* to, const AcceleratorCase& c) { return Press(to, c); });
}

} // namespace
