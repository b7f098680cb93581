// The accelerators on the grid as the program's loop applies them: each key of the shared table
// (tests/accelerator_cases.h) posted with its Shift, Ctrl and Alt, to the window the table is for
// and to another one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/grid/testing/grid_test_hooks.h"
#include "platform/platform.h"
#include "tests/accelerator_cases.h"

namespace {

std::vector<Message> received;

intptr_t RecordingProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    received.push_back(Message{window, message, wParam, lParam});
    return 0;
}

class AcceleratorKeysTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetGridPlatform();
        WindowClass recorder;
        recorder.windowProc = RecordingProc;
        recorder.className = "Recorder";
        ASSERT_NE(RegisterClassExA(&recorder), 0);
        other_ = CreateWindowExA("Recorder", "", 0, 0, 10, 10, &ProgramResources);
        window_ = CreateWindowExA("Recorder", "", 0, 0, 10, 10, &ProgramResources);
        ASSERT_NE(other_, nullptr);
        ASSERT_NE(window_, nullptr);
        table_ = LoadAcceleratorsA(&ProgramResources, "Quorlan64Accelerators");
        ASSERT_NE(table_, nullptr);
    }
    void TearDown() override { ResetGridPlatform(); }

    // What `to` received of the key, the loop applying the table for window_.
    std::vector<Message> Press(Window* to, const AcceleratorCase& c) {
        received.clear();
        PostKeyTo(to, c.virtualKey, c.character, c.held);
        EXPECT_TRUE(PumpUntilIdle(window_, table_));
        return received;
    }

    Window* window_ = nullptr;
    Window* other_ = nullptr;
    AcceleratorTable* table_ = nullptr;
};

std::vector<uintptr_t> ParamsOf(const std::vector<Message>& messages, Window* window, uint32_t kind) {
    std::vector<uintptr_t> found;
    for (const Message& m : messages)
        if (m.window == window && m.message == kind) found.push_back(m.wParam);
    return found;
}

// The key-downs of the case's own key: Shift, Ctrl and Alt are keys of their own on the desktop.
size_t KeyDownsOf(const std::vector<Message>& messages, Window* window, const AcceleratorCase& c) {
    const uint32_t keyDown = (c.held & FALT) != 0 ? WM_SYSKEYDOWN : WM_KEYDOWN;
    size_t count = 0;
    for (uintptr_t key : ParamsOf(messages, window, keyDown))
        count += key == c.virtualKey ? 1 : 0;
    return count;
}

// A key that matches sends its command (the high word 1: from an accelerator) and is not dispatched
// as a character; any other key reaches the window as a key and, when it types one, a character.
TEST_F(AcceleratorKeysTest, EachKeySendsItsCommandToItsWindowOnly) {
    for (const AcceleratorCase& c : kAcceleratorCases) {
        SCOPED_TRACE(c.what);
        const std::vector<Message> here = Press(window_, c);
        const std::vector<uintptr_t> expected =
            c.command != 0 ? std::vector<uintptr_t>{(uintptr_t(1) << 16) | uintptr_t(c.command)}
                           : std::vector<uintptr_t>{};
        EXPECT_EQ(ParamsOf(here, window_, WM_COMMAND), expected);
        const bool virtualKeyEntry = c.command == ID_VIEW_BACK || c.command == ID_VIEW_FORWARD;
        EXPECT_EQ(KeyDownsOf(here, window_, c), virtualKeyEntry ? 0u : 1u);
        const bool typed = c.character >= 0 && c.command == 0;
        EXPECT_EQ(ParamsOf(here, window_, WM_CHAR),
                  typed ? std::vector<uintptr_t>{uintptr_t(c.character)} : std::vector<uintptr_t>{});

        const std::vector<Message> there = Press(other_, c);
        EXPECT_TRUE(ParamsOf(there, window_, WM_COMMAND).empty());
        EXPECT_TRUE(ParamsOf(there, other_, WM_COMMAND).empty());
        EXPECT_EQ(KeyDownsOf(there, other_, c), 1u);
    }
}

} // namespace
