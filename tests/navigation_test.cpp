// The page clamp and the navigation keys: the signed 32-bit arithmetic, the moves of each key and
// how keys between two paints add up, on their own and through the main window on the grid.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "app/app_state.h"
#include "app/navigation.h"
#include "tests/grid_app_fixture.h"

namespace {

std::string Hex8(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

struct ClampCase {
    uint32_t imageSize;
    uint32_t rowStride;
    int32_t topOffsetIn;
    int32_t topOffsetOut;
};

// clang-format off
const ClampCase kClampCases[] = {
    // image size    stride  in                  out
    { 0x800,          4,     0,                  0          },
    { 0x800,          4,     -2,                 0          },
    { 0x800,          4,     -1,                 0          },  // 0xFFFFFFFF counts as negative
    { 0x800,          4,     INT32_MIN,          0          },  // 0x80000000 as well
    { 0x800,          4,     0x7FFFFFFF,         0x7A0      },  // far past the end: the last page
    { 0x800,          4,     0x7A0,              0x7A0      },  // the last page itself stays
    { 0x800,          4,     0x7A2,              0x7A0      },
    { 0x800,          4,     0x1F1,              0x1F0      },  // odd: the even offset below
    { 0x800,          4,     0x1F0,              0x1F0      },
    { 0x800,          16,    0x700,              0x680      },  // limit 0x800 - 24 * 16
    { 0x800,          64,    0x100,              0x100      },
    { 0x800,          64,    0x300,              0x200      },  // limit 0x800 - 24 * 64
    { 1001,           4,     0x7FFFFFFF,         904        },  // odd limit 905, made even
    { 1001,           4,     905,                904        },
    { 96,             4,     2,                  0          },  // exactly one page: limit 0
    { 95,             4,     1,                  0          },  // limit -1, then below zero
    { 50,             4,     40,                 0          },  // shorter than a page: always 0
    { 50,             64,    -7,                 0          },
    { 0,              16,    0x180,              0          },  // no image: imageSize 0
    { 0,              4,     -96,                0          },
    { 0x7FFFFFFF,     4,     0x7FFFFFFF,         0x7FFFFF9E },  // the largest image, odd limit
    { 0x7FFFFFFF,     64,    -1536,              0          },
    { 0x7FFFFFFE,     64,    0x7FFFF9FE,         0x7FFFF9FE },  // exactly the limit
};
// clang-format on

TEST(ClampTopOffset, BoundsSignedOffsetToTheLastFullPageAndMakesItEven) {
    for (const ClampCase& c : kClampCases) {
        SCOPED_TRACE(testing::Message() << "imageSize " << c.imageSize << " stride " << c.rowStride
                                        << " topOffset " << c.topOffsetIn);
        ResetAppState();
        AppState.imageSize = c.imageSize;
        AppState.rowStride = c.rowStride;
        AppState.topOffset = c.topOffsetIn;
        ClampTopOffset();
        EXPECT_EQ(AppState.topOffset, c.topOffsetOut);
        ClampTopOffset(); // the clamp of a clamped offset changes nothing
        EXPECT_EQ(AppState.topOffset, c.topOffsetOut);
    }
}

struct RowPageCase {
    uint32_t imageSize;
    uint32_t viewMode;
    int32_t offset; // the row to show
    int32_t top;    // where the page goes
};

// clang-format off
const RowPageCase kRowPageCases[] = {
    // image size   view           offset      page
    { 0x1002,       kViewProgram,  0xFFC,      0xFA0 },  // limit 0xFA2: 2 bytes off the words
    { 0x1002,       kViewProgram,  0xFA4,      0xFA0 },
    { 0x1002,       kViewProgram,  0xFA2,      0xFA2 },  // a row at the limit itself is shown from it
    { 0x1002,       kViewProgram,  0xFA0,      0xFA0 },
    { 0x1002,       kViewProgram,  0x100,      0x100 },  // within the clamp's bound: the row on top
    { 0x1003,       kViewProgram,  0xFFC,      0xFA0 },  // an odd size: limit 0xFA3, made even
    { 0x1001,       kViewProgram,  0xFFC,      0xFA0 },  // limit 0xFA1, made even: on the words
    { 0x1000,       kViewProgram,  0xFFC,      0xFA0 },
    { 0x1002,       kViewProgram,  0x7FFFFFFF, 0xFA2 },  // past the image: no row to keep to
    { 3356162,      kViewProgram,  0x3335C4,   0x3335A0 },
    { 0x52,         kViewProgram,  0x4C,       0     },  // shorter than a page: always from 0
    { 0x62,         kViewProgram,  0x0C,       0     },  // limit 2: the page 2 bytes earlier is the first
    { 0x62,         kViewProgram,  0x02,       2     },
    { 0x1002,       kViewMemory,   0xFFC,      0xE82 },  // the other views keep the clamp's page
    { 0x1002,       kViewText,     0xFFC,      0xA02 },
};
// clang-format on

TEST(PageShowingRow, TheProgramViewsPageKeepsToTheRowsWordsAndTheClampKeepsIt) {
    for (const RowPageCase& c : kRowPageCases) {
        SCOPED_TRACE(testing::Message() << std::hex << "imageSize 0x" << c.imageSize << " view " << std::dec
                                        << c.viewMode << std::hex << " offset 0x" << c.offset);
        ResetAppState();
        AppState.imageSize = c.imageSize;
        AppState.viewMode = c.viewMode;
        AppState.rowStride = c.viewMode == kViewMemory ? kStrideMemory
                             : c.viewMode == kViewText ? kStrideText
                                                       : kStrideProgram;
        const int32_t top = PageShowingRow(c.offset);
        EXPECT_EQ(top, c.top);
        AppState.topOffset = top;
        ClampTopOffset();
        EXPECT_EQ(AppState.topOffset, top) << "the paint's clamp leaves it";
    }
}

struct MoveCase {
    uint32_t virtualKey;
    uint32_t imageSize;
    uint32_t rowStride;
    uint32_t topOffsetIn; // as the 32 bits AppState holds
    uint32_t topOffsetOut;
};

// clang-format off
const MoveCase kMoveCases[] = {
    // key                image    stride  in           out
    { VK_PRIOR,           0x800,   4,      0x100,       0xA0       },
    { VK_PRIOR,           0x800,   4,      0,           0xFFFFFFA0 },  // -96: the clamp undoes it
    { VK_PRIOR,           0x800,   16,     0x80000000,  0x7FFFFE80 },  // wraps to a large positive
    { VK_NEXT,            0x800,   16,     0x100,       0x280      },
    { VK_NEXT,            0x800,   4,      0x7FFFFFF0,  0x80000050 },  // wraps to negative
    { VK_NEXT,            0x800,   64,     0x7A0,       0xDA0      },  // no bound past the end
    { VK_END,             1001,    4,      5,           905        },  // odd: the clamp rounds down
    { VK_END,             0x800,   64,     0,           0x200      },
    { VK_END,             0,       4,      0x40,        0xFFFFFFA0 },  // no image: negative
    { VK_END,             50,      16,     0,           0xFFFFFEB2 },
    { VK_HOME,            0x800,   4,      0x1234,      0          },
    { VK_HOME,            0x800,   4,      0xFFFFFFF0,  0          },
    { VK_UP,              0x800,   4,      0,           0xFFFFFFFC },
    { VK_UP,              0x800,   16,     0x100,       0xF0       },
    { VK_UP,              0x800,   64,     0x80000000,  0x7FFFFFC0 },
    { VK_DOWN,            0x800,   64,     0x100,       0x140      },
    { VK_DOWN,            0x800,   4,      0x7FFFFFFC,  0x80000000 },
    { VK_DOWN,            0x800,   16,     0x1F1,       0x201      },  // odd stays odd until painted
    { VK_LEFT,            0x800,   4,      0x100,       0x100      },
    { VK_RIGHT,           0x800,   4,      0x100,       0x100      },
    { 0x0D,               0x800,   4,      0x100,       0x100      },  // Enter
    { 0x20,               0x800,   4,      0x100,       0x100      },  // Space
    { 0x29,               0x800,   4,      0x100,       0x100      },  // just past the arrows
    { 0,                  0x800,   4,      0x100,       0x100      },
    { 0xFFFFFFFF,         0x800,   4,      0x100,       0x100      },
};
// clang-format on

TEST(MoveTopOffset, EachKeyMovesWithPlainWrappingArithmetic) {
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.virtualKey << " stride " << std::dec
                                        << c.rowStride << " from 0x" << std::hex << c.topOffsetIn);
        ResetAppState();
        AppState.imageSize = c.imageSize;
        AppState.rowStride = c.rowStride;
        AppState.topOffset = static_cast<int32_t>(c.topOffsetIn);
        MoveTopOffset(c.virtualKey);
        EXPECT_EQ(static_cast<uint32_t>(AppState.topOffset), c.topOffsetOut);
    }
}

TEST(MoveTopOffset, MovesAddUpUnclampedAndTheClampActsOnce) {
    ResetAppState();
    AppState.imageSize = 0x800;
    AppState.rowStride = kStrideProgram;
    MoveTopOffset(VK_PRIOR);
    MoveTopOffset(VK_PRIOR);
    MoveTopOffset(VK_NEXT);
    EXPECT_EQ(AppState.topOffset, -96); // a clamp after each key would have given 96
    ClampTopOffset();
    EXPECT_EQ(AppState.topOffset, 0);
}

class NavigationWindowTest : public GridAppTest {
  protected:
    std::string RowOffset(int line) { return Line(line).substr(0, 8); }
    void ExpectPageAt(uint32_t offset) {
        EXPECT_EQ(static_cast<uint32_t>(AppState.topOffset), offset);
        EXPECT_EQ(RowOffset(2), Hex8(offset));
        EXPECT_EQ(RowOffset(25), Hex8(offset + 23 * AppState.rowStride));
    }
};

TEST_F(NavigationWindowTest, EveryKeyRepaintsWithoutErasingWithOrWithoutAnImage) {
    const uint32_t keys[] = {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, 0x41};
    for (bool withImage : {false, true}) {
        if (withImage) InstallPatternedImage(0x800);
        Pump();
        for (uint32_t key : keys) {
            SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << key << " image " << withImage);
            HandleKeyDown(window, key);
            EXPECT_TRUE(State().invalid);
            EXPECT_FALSE(State().eraseOnPaint);
            const GridWindowState before = State();
            Pump();
            EXPECT_EQ(State().paints, before.paints + 1);
            EXPECT_EQ(State().erasingPaints, before.erasingPaints);
        }
    }
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

TEST_F(NavigationWindowTest, KeyDownReturnsZeroAndNeverReachesDefaultProcessing) {
    EXPECT_EQ(MainWindowProc(window, WM_KEYDOWN, VK_NEXT, 1), 0);
    EXPECT_EQ(MainWindowProc(window, WM_KEYDOWN, 0x73 /* F4 */, 1), 0);
    EXPECT_TRUE(State().alive);
}

TEST_F(NavigationWindowTest, AFailedInvalidationQuitsButTheMoveStays) {
    InstallPatternedImage(0x800);
    Pump();
    FailCalls("InvalidateRect");
    HandleKeyDown(window, VK_NEXT);
    EXPECT_EQ(AppState.topOffset, 96);
    ASSERT_NE(FirstFailedCall(), nullptr);
    EXPECT_STREQ(FirstFailedCall(), "InvalidateRect");
    EXPECT_FALSE(PumpProgram());
    EXPECT_EQ(LastQuitCode(), 0);
}

TEST_F(NavigationWindowTest, SeveralKeysBeforeOnePaintAddUpAndAreClampedOnce) {
    InstallPatternedImage(0x800);
    Pump();
    const int paints = State().paints;
    PostKey(VK_PRIOR);
    PostKey(VK_PRIOR);
    PostKey(VK_NEXT);
    Pump();
    EXPECT_EQ(State().paints, paints + 1);
    ExpectPageAt(0); // not the second page
}

TEST_F(NavigationWindowTest, KeysStayWithinTheImage) {
    InstallPatternedImage(0x800); // Program view: the last page starts at 0x7A0
    Pump();
    Press(VK_UP);
    ExpectPageAt(0);
    Press(VK_PRIOR);
    ExpectPageAt(0);
    Press(VK_NEXT);
    ExpectPageAt(96);
    Press(VK_DOWN);
    ExpectPageAt(100);
    Press(VK_END);
    ExpectPageAt(0x7A0);
    Press(VK_DOWN);
    ExpectPageAt(0x7A0);
    Press(VK_NEXT);
    ExpectPageAt(0x7A0);
    Press(VK_HOME);
    ExpectPageAt(0);
}

TEST_F(NavigationWindowTest, EndOnAnOddSizeStartsOneByteEarlierAndHidesTheLastByte) {
    InstallPatternedImage(1001);
    Pump();
    Press(VK_END);
    ExpectPageAt(904);
    // The last row holds the words at 996..999; the lone byte 1000 has no logical offset.
    EXPECT_EQ(RowOffset(25), Hex8(996));
}

TEST_F(NavigationWindowTest, AnImageShorterThanAPageIsAlwaysShownFromZero) {
    InstallPatternedImage(50);
    Pump();
    const uint32_t keys[] = {VK_NEXT, VK_END, VK_DOWN, VK_PRIOR, VK_UP, VK_HOME};
    for (uint32_t key : keys) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << key);
        Press(key);
        EXPECT_EQ(AppState.topOffset, 0);
        EXPECT_EQ(RowOffset(2), "00000000");
    }
}

TEST_F(NavigationWindowTest, SwitchingToTheTextViewOnTheLastMemoryPageMovesBackAndStays) {
    InstallPatternedImage(0x800);
    Command(201);
    Press(VK_END);
    ExpectPageAt(0x680);
    Command(203);
    ExpectPageAt(0x200);
    Command(201);
    ExpectPageAt(0x200); // the old start is not restored
}

TEST_F(NavigationWindowTest, WithoutAnImageEndGoesNegativeAndThePaintResetsIt) {
    Press(VK_END);
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(Line(1), "");
    EXPECT_EQ(Line(2), "");
}

TEST_F(NavigationWindowTest, AKeyRepaintKeepsCellsThatAreNotDrawnAgain) {
    InstallPatternedImage(0x800);
    Pump();
    CharGrid& grid = WindowGrid(window);
    // Past the rows' width and below the page: cells no painter draws.
    grid.cells[3][120] = GridCell{'#', kGridDefaultTextColor, true};
    grid.cells[28][5] = GridCell{'@', kGridDefaultTextColor, true};
    Press(VK_LEFT);
    EXPECT_EQ(grid.cells[3][120].ch, '#');
    EXPECT_EQ(grid.cells[28][5].ch, '@');
    EXPECT_EQ(RowOffset(2), "00000000");
    Press(VK_NEXT);
    EXPECT_EQ(grid.cells[3][120].ch, '#');
    ExpectPageAt(96);
    Command(202); // a command repaints with erasing
    EXPECT_EQ(grid.cells[3][120].ch, ' ');
    EXPECT_EQ(grid.cells[28][5].ch, ' ');
    ExpectPageAt(96);
}

} // namespace
