// Following the code on the grid: a double-click on a Program row or Ctrl+J moves the page to the
// target the row prints, Backspace and Alt+Left come back, Alt+Right goes forward again; rows
// without a target, targets outside the image and other views beep and leave the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "app/app_state.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"

namespace {

constexpr uint32_t kImageSize = 0x1000;
constexpr uint32_t kVkBack = 0x08;

struct PlacedWord {
    uint32_t offset;
    uint32_t word;
};

// clang-format off
const PlacedWord kWords[] = {
    { 0x000, 0x08000100 },  // J       0x00000400
    { 0x004, 0x1000FFFE },  // BEQ     R0,R0,0x00000000
    { 0x008, 0x0FFFFFFF },  // JAL     0x0FFFFFFC            past the image's end
    { 0x00C, 0x00A62021 },  // ADDU    R4,R5,R6              no target
    { 0x010, 0x03E00008 },  // JR      R31                   a register's target, not printed
    { 0x014, 0x140003F9 },  // BNE     R0,R0,0x00000FFC      the last word: the page stops at the last page
    { 0x018, 0x45010002 },  // BC1T    0x00000024
    { 0x01C, 0x04110003 },  // BGEZAL  R0,0x0000002C
    { 0x400, 0x0C000008 },  // JAL     0x00000020
    { 0x800, 0x1000FFFF },  // BEQ     R0,R0,0x00000800      to its own row
};
// clang-format on

std::vector<uint8_t> LogicalImage() {
    std::vector<uint8_t> logical(kImageSize, 0);
    for (const PlacedWord& w : kWords)
        for (int k = 0; k < 4; ++k)
            logical[w.offset + k] = static_cast<uint8_t>(w.word >> (24 - 8 * k));
    return logical;
}

// The client point of text line `line`, a few pixels into it.
intptr_t PointOnLine(int line) {
    const int32_t x = 20 * kGridCharWidth;
    const int32_t y = line * kGridLineHeight + kGridLineHeight / 2;
    return static_cast<intptr_t>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
}

class FollowKeys : public GridAppTest {
  protected:
    void DoubleClickLine(int line) {
        PostWindowMessage(WM_LBUTTONDBLCLK, 0, PointOnLine(line));
        Pump();
    }
    void PressBack() { Press(kVkBack, 8); }
    void PressAlt(uint32_t virtualKey) {
        PostWindowMessage(WM_SYSKEYDOWN, virtualKey, static_cast<intptr_t>(KF_ALTDOWN) << 16 | 1);
        Pump();
    }
    void PressCtrlJ() { Press(VkLetter('J'), CtrlCharacter('J')); }
    void Show(const std::vector<uint8_t>& logical) {
        InstallImage(ToFileOrder(logical));
        InvalidateRect(window, true);
        Pump();
    }
};

class FollowTest : public FollowKeys {
  protected:
    void SetUp() override {
        FollowKeys::SetUp();
        Show(LogicalImage());
    }
};

TEST_F(FollowTest, ADoubleClickedRowMovesThePageToItsTargetOrBeeps) {
    const struct {
        int32_t top;
        int line;
        int32_t shown; // the page start after the paint; -1: a beep and the page stays
    } cases[] = {
        {0x000, 2, 0x400}, // J
        {0x000, 3, -1},    // BEQ to 0 from the page at 0: the page is there already, no beep
        {0x000, 4, -1},    // JAL past the end
        {0x000, 5, -1},    // ADDU
        {0x000, 6, -1},    // JR
        {0x000, 7, 0xFA0}, // BNE to the last word: the last page
        {0x000, 8, 0x024}, // BC1T
        {0x000, 9, 0x02C}, // BGEZAL
        {0x3F8, 4, 0x020}, // JAL on the third row of a page that does not start on it
        {0x000, 1, -1},    // the header line
        {0x000, 0, -1},    // the empty line above it
        {0x000, 26, -1},   // below the last row
        {0x800, 2, -1},    // a branch to its own row: nothing to move
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "top 0x" << c.top << " line " << std::dec << c.line);
        ForgetPagePlaces();
        AppState.topOffset = c.top;
        InvalidateRect(window, false);
        Pump();
        const int beeps = GridBeepCount();
        const GridWindowState before = State();
        DoubleClickLine(c.line);
        if (c.shown < 0) {
            const bool movesNowhere = c.line == 3 || c.top == 0x800;
            EXPECT_EQ(GridBeepCount(), beeps + (movesNowhere ? 0 : 1));
            EXPECT_EQ(AppState.topOffset, c.top);
            continue;
        }
        EXPECT_EQ(GridBeepCount(), beeps);
        EXPECT_EQ(AppState.topOffset, c.shown);
        EXPECT_EQ(State().paints, before.paints + 1);
        EXPECT_EQ(State().erasingPaints, before.erasingPaints) << "repainted as a key is, without erasing";
        // Backspace brings back the page the click was made on.
        PressBack();
        EXPECT_EQ(AppState.topOffset, c.top);
        EXPECT_EQ(GridBeepCount(), beeps);
    }
}

TEST_F(FollowTest, CtrlJFollowsTheTopRowAndTheKeysGoBackAndForward) {
    PressCtrlJ(); // J at 0 -> 0x400
    EXPECT_EQ(AppState.topOffset, 0x400);
    PressCtrlJ(); // JAL at 0x400 -> 0x20
    EXPECT_EQ(AppState.topOffset, 0x020);
    PressBack();
    EXPECT_EQ(AppState.topOffset, 0x400);
    PressAlt(VK_LEFT);
    EXPECT_EQ(AppState.topOffset, 0x000);
    const int beeps = GridBeepCount();
    PressAlt(VK_LEFT);
    EXPECT_EQ(AppState.topOffset, 0x000);
    EXPECT_EQ(GridBeepCount(), beeps + 1) << "Back with nowhere to go";
    PressAlt(VK_RIGHT);
    EXPECT_EQ(AppState.topOffset, 0x400);
    PressAlt(VK_RIGHT);
    EXPECT_EQ(AppState.topOffset, 0x020);
    PressAlt(VK_RIGHT);
    EXPECT_EQ(AppState.topOffset, 0x020);
    EXPECT_EQ(GridBeepCount(), beeps + 2) << "Forward with nowhere to go";
    // Left alone, Right alone and Alt+Backspace are no Back or Forward.
    Press(VK_LEFT);
    Press(VK_RIGHT);
    PressAlt(kVkBack);
    EXPECT_EQ(AppState.topOffset, 0x020);
    EXPECT_EQ(GridBeepCount(), beeps + 2);
}

TEST_F(FollowTest, TheMenuItemsDoWhatTheirKeysDo) {
    Command(ID_VIEW_FOLLOW);
    EXPECT_EQ(AppState.topOffset, 0x400);
    Command(ID_VIEW_BACK);
    EXPECT_EQ(AppState.topOffset, 0x000);
    Command(ID_VIEW_FORWARD);
    EXPECT_EQ(AppState.topOffset, 0x400);
}

TEST_F(FollowTest, OnlyTheProgramViewFollows) {
    for (int view : {ID_VIEW_MEMORY, ID_VIEW_TEXT}) {
        SCOPED_TRACE(view);
        Command(view);
        const int beeps = GridBeepCount();
        DoubleClickLine(2);
        PressCtrlJ();
        EXPECT_EQ(AppState.topOffset, 0);
        EXPECT_EQ(GridBeepCount(), beeps + 2);
    }
    // Back works in any view: the places are offsets.
    Command(ID_VIEW_PROGRAM);
    PressCtrlJ();
    Command(ID_VIEW_MEMORY);
    PressBack();
    EXPECT_EQ(AppState.topOffset, 0);
}

// An image whose size is 2 more than a multiple of 4 ends its last page 2 bytes off the words: a
// target there is still shown as a row of its own, by Ctrl+J, a double-click, Back and Forward alike.
TEST_F(FollowKeys, OnTheLastPageTheTargetsRowIsShownWhereTheClampWouldPutThePageOffTheWords) {
    const struct {
        uint32_t imageSize;
        uint32_t word; // at offset 0, the top row
        int32_t target;
        int32_t top; // the page the target is shown on
    } cases[] = {
        {3356162, 0x080CCD71, 0x3335C4, 0x3335A0}, // J: the clamp's page would start at 0x3335A2
        {0x1002, 0x080003FF, 0xFFC, 0xFA0},        // J to the last whole word
        {0x1002, 0x100003E8, 0xFA4, 0xFA0},        // BEQ just past the clamp's bound
        {0x1002, 0x080003E8, 0xFA0, 0xFA0},        // J to a page the clamp keeps
        {0x1003, 0x080003FF, 0xFFC, 0xFA0},        // an odd size, whose last page is made even
        {0x1000, 0x080003FF, 0xFFC, 0xFA0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "size 0x" << c.imageSize << " target 0x" << c.target);
        std::vector<uint8_t> logical(c.imageSize, 0);
        for (int k = 0; k < 4; ++k)
            logical[k] = static_cast<uint8_t>(c.word >> (24 - 8 * k));
        ForgetPagePlaces();
        Show(logical);
        char shown[16];
        std::snprintf(shown, sizeof shown, "%08X", static_cast<uint32_t>(c.target));
        const int targetLine = 2 + (c.target - c.top) / 4;
        const auto expectTargetShown = [&](const char* how) {
            SCOPED_TRACE(how);
            EXPECT_EQ(AppState.topOffset, c.top);
            EXPECT_EQ(Line(targetLine).substr(0, 8), shown);
        };
        PressCtrlJ();
        expectTargetShown("Ctrl+J");
        PressBack();
        EXPECT_EQ(AppState.topOffset, 0);
        PressAlt(VK_RIGHT);
        expectTargetShown("Forward");
        PressAlt(VK_LEFT);
        DoubleClickLine(2);
        expectTargetShown("a double-click");
        PressBack();
        PressAlt(VK_RIGHT);
        expectTargetShown("Back, then Forward");
    }
}

// The row prints addresses; the page moves to the image offset of the address printed.
TEST_F(FollowTest, WithALoadAddressTheAddressPrintedIsFollowedToItsOffset) {
    AppState.loadAddress = 0x80000000;
    InvalidateRect(window, true);
    Pump();
    EXPECT_EQ(Line(2).substr(0, 48), "80000000  08000100  J       0x80000400");
    PressCtrlJ();
    EXPECT_EQ(AppState.topOffset, 0x400);
    // A jump keeps to its 256 MiB region: below 0x80000000 the same word leaves the image.
    ForgetPagePlaces();
    AppState.loadAddress = 0x7FFFF400;
    AppState.topOffset = 0;
    InvalidateRect(window, true);
    Pump();
    EXPECT_EQ(Line(2).substr(0, 48), "7FFFF400  08000100  J       0x70000400");
    const int beeps = GridBeepCount();
    PressCtrlJ();
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(GridBeepCount(), beeps + 1);
    // A branch is relative, so it lands on the same offset at any load address.
    DoubleClickLine(8);
    EXPECT_EQ(AppState.topOffset, 0x024);
}

TEST_F(FollowTest, NothingHappensWithoutAnImageAndLoadForgetsThePlaces) {
    PressCtrlJ();
    ASSERT_EQ(AppState.topOffset, 0x400);
    const std::string path = WriteFile("other.v64", ToFileOrder(LogicalImage()));
    SetOpenFileAnswer(path.c_str());
    Command(ID_FILE_LOAD);
    ASSERT_STREQ(AppState.fileTitle, "other.v64");
    EXPECT_EQ(AppState.topOffset, 0);
    const int beeps = GridBeepCount();
    PressBack();
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(GridBeepCount(), beeps + 1) << "Load forgot the way back";

    ReleaseImage();
    ResetGridProgram();
    ASSERT_EQ(InitMainWindow(&ProgramResources, SW_SHOWDEFAULT), 1);
    window = AppState.mainWindow;
    PressCtrlJ();
    PressBack();
    DoubleClickLine(2);
    EXPECT_EQ(GridBeepCount(), 0) << "with no image nothing is shown to follow";
}

} // namespace
