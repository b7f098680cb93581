// A window of the tests' own class over the desktop platform, with a procedure that records every
// message and paints what the test asks for; and a small module of test resources.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "platform/platform.h"
#include "platform/resource_types.h"

extern const ModuleResources kTestModule;

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

struct Recorder {
    std::vector<Message> messages;
    std::function<void(DeviceContext*)> painter; // run inside every WM_PAINT
    std::vector<bool> paintErased;               // PaintRecord::erase of every paint
    bool creating = false;                       // inside CreateWindowExA
    bool createdDuringCreation = false;
};

extern Recorder recorder;

intptr_t RecordingWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

class PlatformWindowTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The messages of one kind the procedure received, in order.
    std::vector<Message> Received(uint32_t message) const;

    Window* window = nullptr;
    AcceleratorTable* accelerators = nullptr;
};
