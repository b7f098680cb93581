// What each key of the accelerator table must give, the same on both backends: a key that matches
// sends its command (the high word 1: from an accelerator) and is not dispatched as a character;
// any other key reaches the window as a key and, when it types one, a character.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "tests/accelerator_cases.h"

inline std::vector<uintptr_t> ParamsOf(const std::vector<Message>& messages, Window* window, uint32_t kind) {
    std::vector<uintptr_t> found;
    for (const Message& m : messages)
        if (m.window == window && m.message == kind) found.push_back(m.wParam);
    return found;
}

// The key-downs of the case's own key: Shift, Ctrl and Alt are keys of their own on the desktop.
inline size_t KeyDownsOf(const std::vector<Message>& messages, Window* window, const AcceleratorCase& c) {
    const uint32_t keyDown = (c.held & FALT) != 0 ? WM_SYSKEYDOWN : WM_KEYDOWN;
    size_t count = 0;
    for (uintptr_t key : ParamsOf(messages, window, keyDown))
        count += key == c.virtualKey ? 1 : 0;
    return count;
}

// Every case pressed (press(to, case) gives what `to` received, the loop applying the table for
// window) in the window the table is for, and in another one, which no command reaches.
template <typename Press>
void ExpectEachKeySendsItsCommandToItsWindowOnly(Window* window, Window* other, Press press) {
    for (const AcceleratorCase& c : kAcceleratorCases) {
        SCOPED_TRACE(c.what);
        const std::vector<Message> here = press(window, c);
        const std::vector<uintptr_t> expected =
            c.command != 0 ? std::vector<uintptr_t>{(uintptr_t(1) << 16) | uintptr_t(c.command)}
                           : std::vector<uintptr_t>{};
        EXPECT_EQ(ParamsOf(here, window, WM_COMMAND), expected);
        const bool virtualKeyEntry = c.command == ID_VIEW_BACK || c.command == ID_VIEW_FORWARD;
        EXPECT_EQ(KeyDownsOf(here, window, c), virtualKeyEntry ? 0u : 1u);
        const bool typed = c.character >= 0 && c.command == 0;
        EXPECT_EQ(ParamsOf(here, window, WM_CHAR),
                  typed ? std::vector<uintptr_t>{uintptr_t(c.character)} : std::vector<uintptr_t>{});

        const std::vector<Message> there = press(other, c);
        EXPECT_TRUE(ParamsOf(there, window, WM_COMMAND).empty());
        EXPECT_TRUE(ParamsOf(there, other, WM_COMMAND).empty());
        EXPECT_EQ(KeyDownsOf(there, other, c), 1u);
    }
}
