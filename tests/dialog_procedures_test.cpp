// The two dialog procedures where the platform lets them down, and the messages they leave alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/commands.h"
#include "resources/resource_ids.h"
#include "search/dialogs.h"
#include "tests/grid_app_fixture.h"

namespace {

class DialogProceduresTest : public GridAppTest {
  protected:
    void SetUp() override {
        GridAppTest::SetUp();
        std::vector<uint8_t> logical(0x400, '.');
        std::memcpy(&logical[0x100], "Quorlan", 7);
        InstallImage(ToFileOrder(logical));
        Pump();
    }
    // A failed call leaves the quit request pending; the next case starts on a fresh platform.
    void Restart() {
        GridAppTest::TearDown();
        SetUp();
    }
};

struct FailureCase {
    const char* name;
    int command;
    const char* failing; // the platform call made to fail once
    bool quits;          // whether the failure posts the quit request
    const char* typed;   // typed into the dialog's field before Enter
    uint32_t mode;       // the button clicked in the Search dialog, 0 for none
    int32_t topOffset;   // after the dialog
    const char* searchText;
    uint32_t searchMode;
};

TEST_F(DialogProceduresTest, AFailedCallQuitsOrReadsAsEmptyAndTheDialogGoesOn) {
    // clang-format off
    const FailureCase cases[] = {
        {"the offset cannot be shown",   ID_VIEW_ADDRESS_OFFSET, "SetWindowTextA",   true,  "1F0",     0,         0x1F0, "",        kSearchHexa},
        {"the offset cannot be read",    ID_VIEW_ADDRESS_OFFSET, "GetWindowTextA",   false, "1F0",     0,         0,     "",        kSearchHexa},
        {"the string cannot be shown",   ID_SEARCH_SEARCH,       "SetWindowTextA",   true,  "Quorlan", IDC_ASCII, 0x100, "Quorlan", kSearchAscii},
        {"no radio button is checked",   ID_SEARCH_SEARCH,       "CheckRadioButton", true,  "Quorlan", IDC_ASCII, 0x100, "Quorlan", kSearchAscii},
        {"the string cannot be read",    ID_SEARCH_SEARCH,       "GetWindowTextA",   false, "Quorlan", IDC_ASCII, 0x40,  "",        kSearchAscii},
    };
    // clang-format on
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        AppState.topOffset = 0x40;
        strcpy(AppState.searchText, "old");
        FailCalls(c.failing);
        SetDialogScript([&](Window* dialog) {
            const int field = c.command == ID_SEARCH_SEARCH ? IDC_STRING : IDC_OFFSET;
            TypeText(dialog, field, c.typed);
            if (c.mode != 0) ClickButton(dialog, int(c.mode));
            PressEnter(dialog);
        });
        HandleCommand(window, c.command);
        if (c.quits) {
            ASSERT_NE(FirstFailedCall(), nullptr);
            EXPECT_STREQ(FirstFailedCall(), c.failing);
        } else {
            // A field that cannot be read counts as empty; that is no failure of the program.
            EXPECT_EQ(FirstFailedCall(), nullptr);
        }
        EXPECT_EQ(AppState.topOffset, c.topOffset);
        EXPECT_STREQ(AppState.searchText, c.command == ID_SEARCH_SEARCH ? c.searchText : "old");
        EXPECT_EQ(AppState.searchMode, c.searchMode);
        ASSERT_FALSE(DialogRecords().empty());
        EXPECT_FALSE(DialogRecords().back().forced);
        EXPECT_EQ(DialogRecords().back().result, 0);
    }
}

struct MessageCase {
    uint32_t message;
    uintptr_t wParam;
    intptr_t result;
    bool closes;
};

TEST_F(DialogProceduresTest, OnlyOkAndCancelAreHandledByTheirLowWord) {
    // clang-format off
    const MessageCase cases[] = {
        {WM_COMMAND, (uintptr_t(EN_CHANGE) << 16) | IDC_OFFSET, 0, false},
        {WM_COMMAND, (uintptr_t(BN_CLICKED) << 16) | IDC_HEXA,  0, false},
        {WM_COMMAND, IDC_ASCII,                                  0, false},
        {WM_COMMAND, 0,                                          0, false},
        {WM_COMMAND, 0x10000u + 3,                               0, false},
        {WM_PAINT,   IDOK,                                       0, false},
        {WM_CLOSE,   0,                                          0, false},
        {WM_KEYDOWN, IDCANCEL,                                   0, false},
        {WM_COMMAND, 0x50000u | IDCANCEL,                        1, true},
        {WM_COMMAND, 0x10000u | IDOK,                            1, true},
    };
    // clang-format on
    const struct {
        int command;
        DialogProc procedure;
    } dialogs[] = {{ID_VIEW_ADDRESS_OFFSET, OffsetDialogProc}, {ID_SEARCH_SEARCH, SearchDialogProc}};
    for (const auto& d : dialogs) {
        for (const MessageCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "command " << d.command << " message " << c.message << " wParam " << c.wParam);
            AppState.topOffset = 0x40;
            strcpy(AppState.searchText, "Quorlan");
            AppState.searchMode = kSearchAscii;
            intptr_t result = -1;
            bool open = true;
            SetDialogScript([&](Window* dialog) {
                TypeText(dialog, d.command == ID_SEARCH_SEARCH ? IDC_STRING : IDC_OFFSET, "2");
                result = d.procedure(dialog, c.message, c.wParam, 0);
                open = DialogOpen(dialog);
                if (open) PressEscape(dialog);
            });
            HandleCommand(window, d.command);
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(open, !c.closes);
            const bool ok = c.closes && LowWord(c.wParam) == IDOK;
            // OK takes the typed "2": an offset of 2, or a search for "2" that finds nothing.
            EXPECT_EQ(AppState.topOffset, ok && d.command == ID_VIEW_ADDRESS_OFFSET ? 2 : 0x40);
            EXPECT_STREQ(AppState.searchText, ok && d.command == ID_SEARCH_SEARCH ? "2" : "Quorlan");
            Pump();
        }
    }
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

} // namespace
