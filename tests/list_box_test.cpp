// The list box control and the edit field's change notices on the grid: the LB_ messages, the keys
// and clicks a user gives it, and what the dialog is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/grid/testing/grid_test_hooks.h"
#include "platform/platform.h"
#include "platform/resource_types.h"

namespace {

// These ids tie the template below to the messages the tests send and to the ids the dialog
// reports. The two lists differ in LBS_NOTIFY, which kQuietList is made without.
constexpr int kField = 4002;
constexpr int kList = 4003;
constexpr int kQuietList = 4004;

constexpr uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// clang-format off
constexpr DialogControlTemplate kControls[] = {
    { kField,     ControlClass::Edit,    "",       7,   7, 150, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,        WS_EX_CLIENTEDGE },
    // 84 units high: ten rows inside its border.
    { kList,      ControlClass::ListBox, "",       7,  26, 150, 84, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, WS_EX_CLIENTEDGE },
    { kQuietList, ControlClass::ListBox, "",     160,  26,  50, 84, WS_BORDER | WS_VSCROLL,                         WS_EX_CLIENTEDGE },
    { 1,          ControlClass::Button,  "OK",     7, 116,  50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP,                  WS_EX_CLIENTEDGE },
    { 2,          ControlClass::Button,  "Cancel",60, 116,  50, 14, BS_PUSHBUTTON | WS_TABSTOP,                     WS_EX_CLIENTEDGE },
};
// The 5 is the length of kControls and has to follow it by hand when a control is added or
// removed. Run asks for "ListDialog", so the lookup by name has to ignore case.
constexpr DialogTemplate kDialogs[] = {
    { "LISTDIALOG", "List", kDialogStyle, WS_EX_CLIENTEDGE, 220, 136, 8, "MS Sans Serif", kControls, 5 },
};
// clang-format on
const ModuleResources kModule = {nullptr, 0, nullptr, 0, kDialogs, 1};

// The commands the dialog was sent, as (control id, code) pairs; OK ends it with the selection.
struct Heard {
    int id;
    uint32_t code;
};
// Global because the dialog procedure is a plain function with no place of its own to keep
// results. A test that looks at it after closing the dialog with a key also sees the OK or Cancel
// command.
std::vector<Heard> heard;

intptr_t ListDialogProc(Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    if (message == WM_INITDIALOG) return 1;
    if (message != WM_COMMAND) return 0;
    // Recorded before the ids are compared, so the OK and Cancel commands land in the list as well
    // as the notices of the field and the lists.
    heard.push_back({int(LowWord(wParam)), HighWord(wParam)});
    // The 100 keeps a selection apart from Cancel's 0: row 4 gives 104, row 0 gives 100, and no
    // selection (LB_ERR, -1) gives 99.
    if (LowWord(wParam) == 1) EndDialog(dialog, 100 + SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0));
    if (LowWord(wParam) == 2) EndDialog(dialog, 0);
    return 1;
}

class ListBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        // The script and the windows are state of the whole process, so a test starts from a reset
        // platform and leaves a reset one behind.
        ResetGridPlatform();
        heard.clear();
    }
    void TearDown() override { ResetGridPlatform(); }
    // Runs the dialog with the items added; `act` is the user.
    intptr_t Run(const std::vector<std::string>& items, std::function<void(Window*)> act) {
        // The script has to be in place before DialogBoxParamA, which is modal and returns once
        // the dialog has ended. That is also why the lambda may hold `items` and `act` by
        // reference.
        SetDialogScript([&](Window* dialog) {
            for (const std::string& item : items)
                SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(item.c_str()));
            // Drops whatever filling the list or opening the dialog may have reported, so that
            // `heard` holds what `act` caused and nothing earlier.
            heard.clear();
            act(dialog);
        });
        return DialogBoxParamA(&kModule, "ListDialog", nullptr, ListDialogProc, 0);
    }
};

// Numbering starts at 0, so an item's text names its own index: Numbered(25) ends with "item 24".
// A count of 0 gives an empty list.
std::vector<std::string> Numbered(int count) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back("item " + std::to_string(i));
    return items;
}

TEST_F(ListBoxTest, TheMessagesAddCountSelectReadAndEmptyTheList) {
    Run({"first", "second row", ""}, [](Window* dialog) {
        const auto send = [dialog](uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
            return SendDlgItemMessageA(dialog, kList, message, wParam, lParam);
        };
        EXPECT_EQ(ListItems(dialog, kList), (std::vector<std::string>{"first", "second row", ""}));
        // LB_ADDSTRING answers with the new item's index, not the count: with three items in the
        // list the fourth gets index 3, and the count becomes 4.
        EXPECT_EQ(send(LB_ADDSTRING, 0, reinterpret_cast<intptr_t>("fourth")), 3);
        EXPECT_EQ(send(LB_GETCOUNT), 4);
        EXPECT_EQ(send(LB_GETCURSEL), LB_ERR) << "nothing is selected at first";
        EXPECT_EQ(send(LB_GETTEXTLEN, 1), 10);
        // An empty item has length 0, which must stay distinct from LB_ERR for index 4, one past
        // the last of the four items.
        EXPECT_EQ(send(LB_GETTEXTLEN, 2), 0);
        EXPECT_EQ(send(LB_GETTEXTLEN, 4), LB_ERR);
        // Filled with x's to show that the terminating zero is copied too: without it the text
        // would read on as "second rowxxxxx".
        char text[16] = "xxxxxxxxxxxxxxx";
        EXPECT_EQ(send(LB_GETTEXT, 1, reinterpret_cast<intptr_t>(text)), 10);
        EXPECT_STREQ(text, "second row");
        EXPECT_EQ(send(LB_GETTEXT, 9, reinterpret_cast<intptr_t>(text)), LB_ERR);
        EXPECT_STREQ(text, "second row") << "past the last item the buffer is left alone";

        struct Case {
            intptr_t index;
            intptr_t result;
            int selected;
        };
        // The order matters: both failing indexes come after a successful selection, so the -1
        // that follows shows that the old selection was cleared and not that there was none. Index
        // 4 clears the selection of 3, and -1 clears that of 1.
        const Case cases[] = {{2, 2, 2}, {0, 0, 0}, {3, 3, 3}, {4, LB_ERR, -1}, {1, 1, 1}, {-1, LB_ERR, -1}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index);
            EXPECT_EQ(send(LB_SETCURSEL, uintptr_t(c.index)), c.result);
            EXPECT_EQ(send(LB_GETCURSEL), c.selected);
            EXPECT_EQ(ListSelection(dialog, kList), c.selected);
        }
        // Selects a row first, as the last case above left none and the reset would then have
        // nothing to clear.
        send(LB_SETCURSEL, 2);
        EXPECT_EQ(send(LB_RESETCONTENT), 0);
        EXPECT_EQ(send(LB_GETCOUNT), 0);
        EXPECT_EQ(send(LB_GETCURSEL), LB_ERR) << "emptying the list selects nothing";
        EXPECT_EQ(send(LB_ADDSTRING, 0, reinterpret_cast<intptr_t>("again")), 0);
        // An edit field or a missing control is no list.
        EXPECT_EQ(SendDlgItemMessageA(dialog, kField, LB_GETCOUNT, 0, 0), 0);
        // A message that no list handles yields 0 and not LB_ERR, so a count of 0 does not prove
        // that the control is an empty list.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 4999, LB_GETCOUNT, 0, 0), 0);
    });
    // This is checked after the dialog has closed, so a final Cancel command, id 2, is allowed
    // for.
    EXPECT_TRUE(heard.empty() || heard.back().id == 2) << "messages tell the dialog nothing";
}

TEST_F(ListBoxTest, KeysMoveTheSelectionByARowAPageOrToAnEnd) {
    struct Case {
        const char* what;
        int from; // -1: none selected
        uint32_t key;
        int to;
    };
    // Twenty-five items, ten rows shown: a page moves nine.
    const Case cases[] = {
        {"Down from none", -1, VK_DOWN, 0},
        {"Up from none", -1, VK_UP, 0},
        {"End from none", -1, VK_END, 24},
        {"Page Down from none", -1, VK_NEXT, 9},
        {"Down", 3, VK_DOWN, 4},
        {"Up", 3, VK_UP, 2},
        {"Up at the first", 0, VK_UP, 0},
        {"Down at the last", 24, VK_DOWN, 24},
        {"Page Down", 3, VK_NEXT, 12},
        {"Page Down near the end", 20, VK_NEXT, 24},
        {"Page Up", 12, VK_PRIOR, 3},
        {"Page Up near the start", 5, VK_PRIOR, 0},
        {"Home", 17, VK_HOME, 0},
        {"End", 2, VK_END, 24},
        {"a key that is no navigation key", 5, VK_LEFT, 5},
    };
    // A page is the ten visible rows less one: 3 + 9 is 12, 20 + 9 stops at 24 and 5 - 9 stops at
    // 0. With nothing selected, Page Down counts from row 0 and reaches 9, while Down and Up both
    // select row 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Heard> during;
        Run(Numbered(25), [&](Window* dialog) {
            EXPECT_EQ(ListPageRows(dialog, kList), 10);
            // A fresh dialog has no selection, so -1 needs no message. Selecting by message sends
            // no notice, which leaves the key as the one possible source of what is heard.
            if (c.from >= 0) SendDlgItemMessageA(dialog, kList, LB_SETCURSEL, uintptr_t(c.from), 0);
            PressListKey(dialog, kList, c.key);
            EXPECT_EQ(ListSelection(dialog, kList), c.to);
            EXPECT_EQ(FocusedControl(dialog), kList);
            // Copied before Escape, whose Cancel command would otherwise be counted with the key's
            // notices.
            during = heard;
            PressEscape(dialog);
        });
        // A move tells the dialog; a key that moves nothing tells it nothing.
        if (c.to != c.from) {
            ASSERT_EQ(during.size(), 1u);
            EXPECT_EQ(during[0].id, kList);
            EXPECT_EQ(during[0].code, LBN_SELCHANGE);
        } else {
            EXPECT_TRUE(during.empty());
        }
    }
    // An empty list has nothing to select.
    Run({}, [](Window* dialog) {
        PressListKey(dialog, kList, VK_DOWN);
        EXPECT_EQ(ListSelection(dialog, kList), -1);
        EXPECT_TRUE(heard.empty());
    });
}

TEST_F(ListBoxTest, AClickSelectsADoubleClickChoosesAndEnterIsTheDialogsOk) {
    std::vector<Heard> during;
    const intptr_t result = Run(Numbered(5), [&](Window* dialog) {
        ClickListItem(dialog, kList, 2);
        // The row is already selected, so this click adds no notice. Of the five clicks made here,
        // counting the double-click as two, the notices are one for row 2, one for the move to row
        // 4 and one for the double-click itself.
        ClickListItem(dialog, kList, 2);
        ClickListItem(dialog, kList, 7); // past the last: nothing
        DoubleClickListItem(dialog, kList, 4);
        // Taken before Enter, which adds the OK command to `heard`.
        during = heard;
        EXPECT_EQ(FocusedControl(dialog), kList);
        PressEnter(dialog);
    });
    ASSERT_EQ(during.size(), 3u);
    EXPECT_EQ(during[0].code, LBN_SELCHANGE) << "the first click";
    EXPECT_EQ(during[1].code, LBN_SELCHANGE) << "the double-click's own click moved it";
    EXPECT_EQ(during[2].code, LBN_DBLCLK);
    EXPECT_EQ(during[2].id, kList);
    EXPECT_EQ(result, 104) << "Enter with the list focused is OK, which read the selection";
}

TEST_F(ListBoxTest, AListWithoutLbsNotifyTellsNothingButStillSelects) {
    Run(Numbered(5), [](Window* dialog) {
        // Run fills kList alone, so the quiet list needs an item of its own before a click can
        // select anything.
        SendDlgItemMessageA(dialog, kQuietList, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>("only"));
        ClickListItem(dialog, kQuietList, 0);
        DoubleClickListItem(dialog, kQuietList, 0);
        PressListKey(dialog, kQuietList, VK_DOWN);
        EXPECT_EQ(ListSelection(dialog, kQuietList), 0);
        EXPECT_TRUE(heard.empty());
    });
}

TEST_F(ListBoxTest, AFieldTellsEveryChangeTypedOrSet) {
    std::vector<Heard> during;
    Run({}, [&](Window* dialog) {
        TypeText(dialog, kField, "ab");
        // Replaces "ab" as a whole and counts as one change, however many characters go or come.
        // The field has no notify style to set, unlike the list.
        SetWindowTextA(GetDlgItem(dialog, kField), "set");
        during = heard;
    });
    // Typed over an empty field: a notice a character; set: one more.
    ASSERT_EQ(during.size(), 3u);
    for (const Heard& h : during) {
        EXPECT_EQ(h.id, kField);
        EXPECT_EQ(h.code, EN_CHANGE);
    }
}

} // namespace
