// The check, radio and gray marks of a window's menu on the grid, through the table of calls the window's
// tests run as well (tests/menu_cases.h).
#include <gtest/gtest.h>

#include "platform/grid/testing/grid_test_hooks.h"
#include "platform/platform.h"
#include "tests/menu_cases.h"

namespace {

const ModuleResources kMenuModule = {kMenuCaseMenus, 1, nullptr, 0, nullptr, 0};

intptr_t QuietProc(Window*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}

// A window of the menu cases' own menu, on a platform started afresh.
class GridMenuState : public testing::Test {
  protected:
    void SetUp() override {
        ResetGridPlatform();
        WindowClass windowClass;
        windowClass.windowProc = QuietProc;
        windowClass.instance = &kMenuModule;
        windowClass.menuName = "MenuCases";
        windowClass.className = "MenuCases";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        window = CreateWindowExA("MenuCases", "", 0, 0, 10, 10, &kMenuModule);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { ResetGridPlatform(); }

    Window* window = nullptr;
};

TEST_F(GridMenuState, EachCallLeavesTheChecksTheTableSays) {
    for (const MenuCase& c : kMenuCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunMenuCase(window, c), c.result);
        for (const int id : kMenuCaseIds) {
            SCOPED_TRACE(id);
            const bool checked = (c.checked >> (id - 1)) & 1;
            EXPECT_EQ(MenuItemCheck(window, id), checked ? int(MF_CHECKED) : int(MF_UNCHECKED));
        }
        // The item a radio call checks is a radio item from then on.
        if (c.radio && c.result == 1 && ((c.checked >> (c.id - 1)) & 1) != 0) {
            EXPECT_NE(MenuItemFlags(window, c.id) & MFT_RADIOCHECK, 0u);
        }
    }
}

TEST_F(GridMenuState, EachGrayCallLeavesTheItemsTheTableSays) {
    for (const MenuGrayCase& c : kMenuGrayCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EnableMenuItem(GetMenu(window), c.id, c.enable), c.result);
        for (const int id : kMenuCaseIds) {
            SCOPED_TRACE(id);
            EXPECT_EQ(MenuItemFlags(window, id) & MF_GRAYED,
                      ((c.grayed >> (id - 1)) & 1) != 0 ? MF_GRAYED : 0u);
        }
    }
    EXPECT_EQ(MenuItemCheck(window, 1), int(MF_CHECKED)) << "a grayed item keeps its check";
}

} // namespace
