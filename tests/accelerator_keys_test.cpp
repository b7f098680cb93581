// The accelerators on the grid as the program's loop applies them: each key of the shared table
// (tests/accelerator_cases.h) posted with its Shift, Ctrl and Alt, to the window the table is for
// and to another one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/grid/testing/grid_test_hooks.h"
#include "platform/platform.h"
#include "tests/accelerator_cases.h"
#include "tests/accelerator_expectations.h"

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

// A key that matches sends its command (the high word 1: from an accelerator) and is not dispatched
// as a character; any other key reaches the window as a key and, when it types one, a character.
TEST_F(AcceleratorKeysTest, EachKeySendsItsCommandToItsWindowOnly) {
    ExpectEachKeySendsItsCommandToItsWindowOnly(
        window_, other_, [this](Window* to, const AcceleratorCase& c) { return Press(to, c); });
}

} // namespace
