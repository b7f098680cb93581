// The wheel and the scroll bar on the grid: rows a notch with and without Ctrl, turns of any size
// adding up to whole rows, the bar's range, page and thumb for images up to 2 GiB, and its messages.
#include <gtest/gtest.h>

#include <vector>

#include "app/app_state.h"
#include "app/navigation.h"
#include "app/scrolling.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"

namespace {

// Posts wheel and scroll bar messages to the grid window, pumps them through and checks the page
// start, the paint counts and the state of the bar. Wheel and Scroll pack a message's parameter,
// with the turn or thumb position in the upper 16 bits, and the fixture's Turn and Bar post it.
// One test needs no window: it fills AppState by hand and checks the conversion from page start to
// thumb and back. Since the tests share AppState, each sets up its image, view and offset before
// acting.
uintptr_t Wheel(int32_t turn, bool ctrl = false) {
    return (static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(turn))) << 16) |
           (ctrl ? MK_CONTROL : 0u);
}

// The position has 16 bits in the message, so 0xFFFF is the largest that can be sent: 1000 becomes
// 0x03E80000 plus the code.
uintptr_t Scroll(uint32_t code, uint32_t position = 0) {
    return (static_cast<uintptr_t>(position) << 16) | code;
}

// Both helpers pump after posting, so a test can look at the result as soon as they return.
class ScrollingTest : public GridAppTest {
  protected:
    void Turn(int32_t turn, bool ctrl = false) {
        PostWindowMessage(WM_MOUSEWHEEL, Wheel(turn, ctrl), 0);
        Pump();
    }
    void Bar(uint32_t code, uint32_t position = 0) {
        PostWindowMessage(WM_VSCROLL, Scroll(code, position), 0);
        Pump();
    }
};

struct WheelTurn {
    int32_t delta;
    bool ctrl;
};

TEST_F(ScrollingTest, TheWheelMovesWholeRowsInProportionToItsTurn) {
    // A notch is 120: at 3 rows a notch one row takes 40, and with Ctrl, at 24 rows, it takes 5.
    // Three Ctrl turns of -12 make 36, so 7 rows with 1 left over. Turns of -50 and -30 give one
    // row with 10 left, then 10 + 30 = 40, the second row. A Ctrl turn of -4 followed by a plain
    // -39 would reach 43 if the rest were carried over; the expected 0 shows that it is dropped.
    const struct {
        const char* what;
        uint32_t view;
        std::vector<WheelTurn> turns;
        int32_t rows; // rows down from the page at row 240
    } cases[] = {
        {"a notch down", ID_VIEW_PROGRAM, {{-120, false}}, 3},
        {"a notch up", ID_VIEW_PROGRAM, {{120, false}}, -3},
        {"two notches down, Memory view", ID_VIEW_MEMORY, {{-240, false}}, 6},
        {"a notch down, Text view", ID_VIEW_TEXT, {{-120, false}}, 3},
        {"a notch with Ctrl: a page", ID_VIEW_PROGRAM, {{-120, true}}, 24},
        {"a notch up with Ctrl", ID_VIEW_MEMORY, {{120, true}}, -24},
        {"a third of a notch: one row", ID_VIEW_PROGRAM, {{-40, false}}, 1},
        {"less than a row: nothing", ID_VIEW_PROGRAM, {{-39, false}}, 0},
        {"fine steps add up to the notch",
         ID_VIEW_PROGRAM,
         {{-30, false}, {-30, false}, {-30, false}, {-30, false}},
         3},
        {"a touchpad's small steps", ID_VIEW_PROGRAM, std::vector<WheelTurn>(24, WheelTurn{-5, false}), 3},
        {"fine steps with Ctrl: a row per 5", ID_VIEW_PROGRAM, {{-12, true}, {-12, true}, {-12, true}}, 7},
        {"turning back drops what was left", ID_VIEW_PROGRAM, {{-30, false}, {30, false}, {-30, false}}, 0},
        {"Ctrl let go drops what was left", ID_VIEW_PROGRAM, {{-4, true}, {-39, false}}, 0},
        {"a remainder kept across a move", ID_VIEW_PROGRAM, {{-50, false}, {-30, false}}, 2},
    };
    // Large enough that row 240 has more than a page on both sides even in the Text view, where
    // the image is 1024 rows, so no case runs into an end.
    InstallPatternedImage(0x10000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Command(static_cast<int>(c.view));
        ForgetPagePlaces();
        // Computed after the view command, which sets the row stride.
        const int32_t start = 240 * static_cast<int32_t>(AppState.rowStride);
        AppState.topOffset = start;
        // Paints the starting page before the counts are taken, so that only the turns' own paints
        // are compared.
        Pump();
        const GridWindowState before = State();
        int moves = 0;
        for (const WheelTurn& t : c.turns) {
            const int32_t top = AppState.topOffset;
            Turn(t.delta, t.ctrl);
            // Counts the turns that moved the page, not the rows. Of four turns of -30 the first
            // moves nothing and the other three a row each, so three paints are due.
            moves += AppState.topOffset != top;
        }
        EXPECT_EQ(AppState.topOffset, start + c.rows * static_cast<int32_t>(AppState.rowStride));
        // Each move repaints as a key does, without erasing; a turn that moves nothing, not at all.
        EXPECT_EQ(State().paints, before.paints + moves);
        EXPECT_EQ(State().erasingPaints, before.erasingPaints);
    }
}

TEST_F(ScrollingTest, TheWheelStopsAtBothEndsAsTheKeysDo) {
    InstallPatternedImage(0x800);
    Turn(120);
    EXPECT_EQ(AppState.topOffset, 0);
    // 300 notches ask for 900 rows in an image of 512, all queued before the loop runs, so the
    // page must stop at the end and stay there.
    for (int i = 0; i < 300; ++i)
        PostWindowMessage(WM_MOUSEWHEEL, Wheel(-120), 0);
    Pump();
    EXPECT_EQ(AppState.topOffset, 0x800 - 96);
}

// The first three fields are the input, the last three the expected bar, counted in scroll units:
// one row, or 2^shift rows when the image has too many.
struct BarCase {
    uint32_t imageSize;
    uint32_t view;
    int32_t top;
    int32_t max;
    uint32_t page;
    int32_t pos;
};

// The expected max is the last page's position plus page less one, as a thumb stops at max - page
// + 1. For 1001 bytes the last even start is 904, row 226, so max is 226 + 24 - 1 = 249. For
// 0x80060 the last page is at row 131072; at 4 rows a unit that is 32768, the page is 6 units and
// max 32773. At 8192 rows a unit the page would come to nothing, so it is held at 1.
TEST(PageScroll, RangePageAndThumbFollowThePageInTheImage) {
    // clang-format off
    const BarCase cases[] = {
        // image size   view          top           max      page  pos
        { 0x2000,       kViewProgram, 0,            2047,    24,   0      },  // 2048 rows
        { 0x2000,       kViewProgram, 0x1000,       2047,    24,   1024   },
        { 0x2000,       kViewProgram, 0x2000 - 96,  2047,    24,   2024   },  // the last page: the bar's end
        { 0x2000,       kViewMemory,  0x2000 - 384, 511,     24,   488    },
        { 0x2000,       kViewText,    0x400,        127,     24,   16     },
        { 384,          kViewProgram, 96,           95,      24,   24     },  // four pages: the thumb a quarter
        { 1001,         kViewProgram, 904,          249,     24,   226    },  // the clamp's odd last start
        { 50,           kViewProgram, 0,            23,      24,   0      },  // under a page: all in view
        { 0x80060,      kViewProgram, 0x40000,      32773,   6,    0x4000 },  // 2^17 rows: 4 rows a unit
        { 0x80060,      kViewProgram, 0x80000,      32773,   6,    0x8000 },
        { 0x7FFFFFFF,   kViewProgram, 0,            0xFFFF,  1,    0      },  // 2 GiB: 8192 rows a unit
        { 0x7FFFFFFF,   kViewProgram, 0x40000000,   0xFFFF,  1,    0x8000 },
        { 0x7FFFFFFF,   kViewProgram, 0x7FFFFF9E,   0xFFFF,  1,    0xFFFF },
        { 0x7FFFFFFF,   kViewMemory,  0x7FFFFE7E,   0xFFFF,  1,    0xFFFF },
        { 0x7FFFFFFF,   kViewText,    0x20000000,   0xFFFF,  1,    0x4000 },
    };
    // clang-format on
    for (const BarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "size 0x" << c.imageSize << " view " << std::dec
                                        << c.view << " top 0x" << std::hex << c.top);
        ResetAppState();
        static const uint8_t byte = 0;
        AppState.imageBase = &byte; // only the size is read
        AppState.imageSize = c.imageSize;
        AppState.viewMode = c.view;
        // Set by hand to match the view, as no view command runs here.
        AppState.rowStride = c.view == kViewMemory ? 16 : c.view == kViewText ? 64 : 4;
        AppState.topOffset = c.top;
        const PageScroll scroll = PageScrollOf();
        EXPECT_EQ(scroll.info.mask, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL);
        EXPECT_EQ(scroll.info.min, 0);
        EXPECT_EQ(scroll.info.max, c.max);
        EXPECT_EQ(scroll.info.page, c.page);
        EXPECT_EQ(scroll.info.pos, c.pos);
        EXPECT_LE(scroll.info.max, kScrollUnitsMax);
        // The thumb put where it shows the page puts the page back there, within one unit's rows.
        const int32_t back = OffsetOfThumb(scroll.info.pos);
        EXPECT_LE(back, c.top);
        // Rounding to a unit loses less than one unit: 16 bytes at 4 rows of 4 bytes, 32768 at
        // 8192 such rows. The thumb is thus never ahead of the page.
        EXPECT_LT(c.top - back, static_cast<int32_t>(AppState.rowStride << scroll.shift));
        const int32_t lastPosition = scroll.info.max - static_cast<int32_t>(scroll.info.page) + 1;
        // The true last start is found by clamping an offset far past the end. This overwrites
        // topOffset, so the checks against c.top come before it.
        EXPECT_EQ(OffsetOfThumb(lastPosition), [&] {
            AppState.topOffset = 0x7FFFFFFF;
            ClampTopOffset();
            return AppState.topOffset;
        }()) << "the bar's end is the last page";
        EXPECT_EQ(OffsetOfThumb(0), 0);
    }
    // Drops the one-byte image, whose claimed size is far larger than the memory behind it.
    ResetAppState();
}

TEST_F(ScrollingTest, EveryPaintShowsThePageOnTheBar) {
    const GridScrollBar none = ScrollBarOf(window);
    EXPECT_EQ(none.leftLimit, 75 * kGridCharWidth) << "right of the widest row";
    EXPECT_FALSE(none.shown) << "no image, no bar";
    InstallPatternedImage(0x2000);
    // The bar is brought up to date by a paint, so the new image needs one before the bar is read.
    InvalidateRect(window, true);
    Pump();
    GridScrollBar bar = ScrollBarOf(window);
    EXPECT_TRUE(bar.shown);
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.info.max, 2047);
    EXPECT_EQ(bar.info.page, 24u);
    EXPECT_EQ(bar.info.pos, 0);
    // Keys, a search, the offset dialog's kind of jump and a view switch all move the thumb.
    Press(VK_NEXT);
    EXPECT_EQ(ScrollBarOf(window).info.pos, 24);
    Press(VK_END);
    // The last page starts at 0x2000 - 96 = 8096, which is row 2024.
    EXPECT_EQ(ScrollBarOf(window).info.pos, 2024);
    // The search text is put in place directly, without the dialog. Home then takes the page back
    // to 0, so the search starts from there and not from the end.
    std::snprintf(AppState.searchText, sizeof AppState.searchText, "zz");
    Press(VK_HOME);
    Command(ID_SEARCH_NEXT);
    EXPECT_EQ(ScrollBarOf(window).info.pos, 0) << "offset 2 is still row 0";
    // Writing the offset alone paints nothing, so the page is invalidated by hand. 0x1000 / 4 is
    // row 1024.
    AppState.topOffset = 0x1000;
    InvalidateRect(window, false);
    Pump();
    EXPECT_EQ(ScrollBarOf(window).info.pos, 1024);
    // The view keeps offset 0x1000 but its rows are now 16 bytes: 0x1000 / 16 = 256, and 512 rows
    // make the max 511.
    Command(ID_VIEW_MEMORY);
    bar = ScrollBarOf(window);
    EXPECT_EQ(bar.info.max, 511);
    EXPECT_EQ(bar.info.pos, 256);
    // One page holds the whole image: the bar stays, disabled.
    InstallPatternedImage(40);
    InvalidateRect(window, true);
    Pump();
    bar = ScrollBarOf(window);
    EXPECT_TRUE(bar.shown);
    EXPECT_FALSE(bar.enabled);
}

TEST_F(ScrollingTest, TheBarsMessagesMoveThePage) {
    InstallPatternedImage(0x2000);
    Pump();
    // A line is 4 bytes and a page 0x60. A page up from 0x20 would give -0x40 and stops at 0.
    // Thumb position 1000 is byte 4000; 2024 is the last page, and 0xFFFF, beyond the bar's range,
    // ends there too.
    const struct {
        uint32_t code;
        uint32_t position;
        int32_t from;
        int32_t to;
    } cases[] = {
        {SB_LINEDOWN, 0, 0x100, 0x104},
        {SB_LINEUP, 0, 0x100, 0xFC},
        {SB_PAGEDOWN, 0, 0x100, 0x160},
        {SB_PAGEUP, 0, 0x100, 0xA0},
        {SB_PAGEUP, 0, 0x20, 0},
        {SB_TOP, 0, 0x100, 0},
        {SB_BOTTOM, 0, 0x100, 0x2000 - 96},
        {SB_THUMBTRACK, 1000, 0, 4000},
        {SB_THUMBPOSITION, 1000, 0, 4000},
        {SB_THUMBTRACK, 2024, 0, 0x2000 - 96},
        {SB_THUMBTRACK, 0xFFFF, 0, 0x2000 - 96},
        {SB_ENDSCROLL, 0, 0x100, 0x100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " position " << c.position);
        // The starting page is painted first, so the counts taken next hold only what the message
        // causes.
        AppState.topOffset = c.from;
        InvalidateRect(window, false);
        Pump();
        const GridWindowState before = State();
        Bar(c.code, c.position);
        EXPECT_EQ(AppState.topOffset, c.to);
        // The image has 2048 rows, few enough for a unit to be one row, so the thumb is the offset
        // over 4.
        EXPECT_EQ(ScrollBarOf(window).info.pos, c.to / 4);
        // The end of a scroll moves nothing and must not repaint; each other case moves the page
        // and paints once, without erasing.
        EXPECT_EQ(State().paints, before.paints + (c.code == SB_ENDSCROLL ? 0 : 1));
        EXPECT_EQ(State().erasingPaints, before.erasingPaints);
    }
}

} // namespace
