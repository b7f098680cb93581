// The check and radio marks of the real window's menu bar, through the table of calls the grid's
// tests run as well (tests/menu_cases.h): each action shows its item's check as the menu holds it.
#include <QAction>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "tests/menu_cases.h"
#include "tests/qt/platform_fixture.h"

namespace {

const ModuleResources kMenuModule = {kMenuCaseMenus, 1, nullptr, 0, nullptr, 0};

// A window of the menu cases' own menu, on a platform started afresh.
class QtMenuState : public testing::Test {
  protected:
    void SetUp() override {
        QtResetPlatform();
        WindowClass windowClass;
        windowClass.windowProc = RecordingWindowProc;
        windowClass.instance = &kMenuModule;
        windowClass.menuName = "MenuCases";
        windowClass.className = "MenuCases";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        window = CreateWindowExA("MenuCases", "", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 &kMenuModule);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { QtResetPlatform(); }

    Window* window = nullptr;
};

TEST_F(QtMenuState, EachCallLeavesTheChecksTheTableSays) {
    for (const MenuCase& c : kMenuCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunMenuCase(window, c), c.result);
        for (const int id : kMenuCaseIds) {
            SCOPED_TRACE(id);
            QAction* action = QtMenuActionOf(window, id);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->isChecked(), ((c.checked >> (id - 1)) & 1) != 0);
        }
    }
}

TEST_F(QtMenuState, EachGrayCallLeavesTheActionsTheTableSays) {
    for (const MenuGrayCase& c : kMenuGrayCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EnableMenuItem(GetMenu(window), c.id, c.enable), c.result);
        for (const int id : kMenuCaseIds) {
            SCOPED_TRACE(id);
            QAction* action = QtMenuActionOf(window, id);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->isEnabled(), ((c.grayed >> (id - 1)) & 1) == 0);
        }
    }
    EXPECT_TRUE(QtMenuActionOf(window, 1)->isChecked()) << "a grayed item keeps its check";
}

} // namespace
