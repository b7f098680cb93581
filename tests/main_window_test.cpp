// The main window on the grid: start-up and its failures, the five messages, painting, the message
// loop's exits and the exit code that names a failed platform call.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/main_window.h"
#include "platform/resource_types.h"
#include "tests/grid_app_fixture.h"
#include "views/views.h"

namespace {

std::string Trimmed(const char* text) {
    std::string s = text;
    // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased as it should be.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// F_GETFD only reads a flag, so asking changes nothing. A closed descriptor fails with EBADF; a
// failure for another reason still counts as open.
bool DescriptorOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// ---- Start-up ----------------------------------------------------------------------------

TEST_F(GridAppTest, StartsWithItsWindowAtItsCellSizeAndTheProgramViewChecked) {
    EXPECT_EQ(AppState.instance, &ProgramResources);
    EXPECT_NE(AppState.accelerators, nullptr);
    EXPECT_EQ(AppState.mainWindow, GridMainWindow());
    EXPECT_EQ(AppState.charWidth, kGridCharWidth);
    EXPECT_EQ(AppState.lineHeight, kGridLineHeight);
    EXPECT_EQ(AppState.viewMode, kViewProgram);
    EXPECT_EQ(AppState.rowStride, kStrideProgram);
    EXPECT_EQ(AppState.searchMode, kSearchHexa);
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(AppState.imageBase, nullptr);
    EXPECT_STREQ(AppState.searchText, "");
    EXPECT_STREQ(AppState.fileTitle, "");
    EXPECT_EQ(FirstFailedCall(), nullptr);

    const GridWindowState state = State();
    EXPECT_TRUE(state.alive);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.showCommand, SW_SHOWDEFAULT);
    EXPECT_EQ(state.x, 32);
    EXPECT_EQ(state.y, 32);
    // The size is counted in character cells, 77 across and 29 down, so it follows from the font
    // measured during creation.
    EXPECT_EQ(state.width, 77 * kGridCharWidth);
    EXPECT_EQ(state.height, 29 * kGridLineHeight);
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - The Nintendo 64 Hackers Tool");

    // 201, 202 and 203 choose the Memory, Program and Text views, and the check mark has to agree
    // with viewMode above.
    EXPECT_EQ(MenuItemCheck(window, 201), static_cast<int>(MF_UNCHECKED));
    EXPECT_EQ(MenuItemCheck(window, 202), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(MenuItemCheck(window, 203), static_cast<int>(MF_UNCHECKED));
}

// The platform asks the window procedure how small the window may be made: the size it opened at.
TEST_F(GridAppTest, TheSmallestSizeIsTheOneTheWindowOpensAt) {
    MinMaxInfo limits;
    // The procedure is called directly and fills the structure through lParam; the two minimum
    // track fields are the ones read back.
    EXPECT_EQ(MainWindowProc(window, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&limits)), 0);
    EXPECT_EQ(limits.minTrackWidth, State().width);
    EXPECT_EQ(limits.minTrackHeight, State().height);
    EXPECT_EQ(limits.minTrackWidth, 77 * kGridCharWidth);
    EXPECT_EQ(limits.minTrackHeight, 29 * kGridLineHeight);
}

TEST_F(GridAppTest, TheFirstPaintHappensDuringStartUpAndIsBlankWithoutAnImage) {
    const GridWindowState state = State();
    EXPECT_EQ(state.paints, 1); // in UpdateWindow, before any loop
    EXPECT_EQ(state.erasingPaints, 1);
    EXPECT_FALSE(state.invalid);
    for (int line = 0; line < kGridLines; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(GridLineText(WindowGrid(window), line, 0), "");
    }
}

TEST_F(GridAppTest, APaintWithAnImageDrawsTheCurrentViewsRedHeader) {
    InstallPatternedImage(0x800);
    const struct {
        int command;
        const char* header;
    } views[] = {{201, kMemoryHeader}, {202, kProgramHeader}, {203, kTextHeader}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.command);
        Command(view.command);
        EXPECT_EQ(Line(1), Trimmed(view.header));
        // The colour is laid out as 0x00BBGGRR, so 0xFF in the lowest byte is pure red. The rows
        // below are checked for the default colour, which fails if the header's red stays in
        // force.
        EXPECT_EQ(WindowGrid(window).cells[1][1].color, 0x000000FFu);
        EXPECT_EQ(Line(0), "");
        EXPECT_EQ(Line(2).substr(0, 8), "00000000");
        EXPECT_EQ(WindowGrid(window).cells[2][1].color, kGridDefaultTextColor);
    }
}

struct StartupFailure {
    const char* operation;
    // Whether the window already exists when the step fails. UpdateWindow comes after creation, so
    // its failure leaves a window behind.
    bool windowCreated;
};

TEST(StartUp, AFailedStepEndsItAtOnceAndIsNamed) {
    const StartupFailure failures[] = {
        {"LoadAcceleratorsA", false},
        {"RegisterClassExA", false},
        {"CreateWindowExA", false},
        {"UpdateWindow", true},
    };
    for (const StartupFailure& failure : failures) {
        SCOPED_TRACE(failure.operation);
        // Each step is failed twice. The first run calls InitMainWindow alone to see the step's
        // name and the window; the second goes through ProgramMain for the exit code and the
        // printed line. The reset between them is needed because the first run has used up its
        // planned failure.
        ResetGridProgram();
        FailCalls(failure.operation);
        EXPECT_EQ(InitMainWindow(&ProgramResources, SW_SHOWDEFAULT), 0);
        ASSERT_NE(FailedStartupStep(), nullptr);
        EXPECT_STREQ(FailedStartupStep(), failure.operation);
        EXPECT_EQ(GridMainWindow() != nullptr, failure.windowCreated);

        ResetGridProgram();
        FailCalls(failure.operation);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ProgramMain(&ProgramResources, SW_SHOWDEFAULT), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("quorlan64: ") + failure.operation + " failed\n");
    }
    ResetGridProgram();
}

TEST(StartUp, WithoutItsAcceleratorTableNoWindowIsShown) {
    ResetGridProgram();
    // Menus and dialogs stay as they are and the accelerators are left out, so the load fails on
    // real data and not on a planned failure.
    const ModuleResources noAccelerators = {ProgramResources.menus,   ProgramResources.menuCount,  nullptr, 0,
                                            ProgramResources.dialogs, ProgramResources.dialogCount};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ProgramMain(&noAccelerators, SW_SHOWDEFAULT), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quorlan64: LoadAcceleratorsA failed\n");
    // The accelerators are loaded before the window is created, so there is nothing to show or
    // destroy.
    EXPECT_EQ(GridMainWindow(), nullptr);
    ResetGridProgram();
}

TEST(StartUp, AGoodStartEndsWithCodeZeroWhenNothingIsLeftToDo) {
    ResetGridProgram();
    testing::internal::CaptureStderr();
    // With an empty queue the grid's GetMessageA returns -1 instead of waiting, which ends the
    // loop. The code is 0 because no platform call failed on the way.
    EXPECT_EQ(ProgramMain(&ProgramResources, SW_SHOWDEFAULT), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(WindowState(GridMainWindow()).paints, 1);
    ResetGridProgram();
}

// A failure while the window is created posts the quit request but start-up goes on: the window is
// moved, shown and painted once, and the loop then reads the quit message.
struct CreationFailure {
    const char* operation;
    int after; // calls of it that still succeed first
};

TEST(StartUp, AFailureDuringCreationStillShowsAndPaintsTheWindowOnce) {
    const CreationFailure failures[] = {
        {"GetDC", 0},           {"SelectObject", 0}, // selecting the fixed font
        {"SelectObject", 1},                         // selecting the previous font back
        {"GetTextMetricsA", 0}, {"MoveWindow", 0},
    };
    for (const CreationFailure& failure : failures) {
        SCOPED_TRACE(testing::Message() << failure.operation << " after " << failure.after);
        ResetGridProgram();
        // One failure, after `after` calls that succeed. SelectObject is listed with 0 and with 1
        // to fail either the choice of the fixed font or the return to the previous one.
        FailCalls(failure.operation, 1, failure.after);
        // Start-up reports success even though a call has failed; the failure is visible through
        // FirstFailedCall and the queued quit request.
        ASSERT_EQ(InitMainWindow(&ProgramResources, SW_SHOWDEFAULT), 1);
        ASSERT_NE(FirstFailedCall(), nullptr);
        EXPECT_STREQ(FirstFailedCall(), failure.operation);
        const GridWindowState state = WindowState(GridMainWindow());
        EXPECT_TRUE(state.visible);
        EXPECT_EQ(state.paints, 1);
        // When MoveWindow itself fails the window is never put in its place, so its position and
        // size are not checked for that case.
        if (std::string(failure.operation) != "MoveWindow") {
            EXPECT_EQ(state.x, 32);
            EXPECT_EQ(state.width, 77 * AppState.charWidth);
            EXPECT_EQ(state.height, 29 * AppState.lineHeight);
        }
        // The cell size must be positive even when the font could not be measured, since the
        // window's size is a multiple of it.
        EXPECT_GT(AppState.charWidth, 0);
        EXPECT_GT(AppState.lineHeight, 0);
        EXPECT_FALSE(PumpProgram());
        // The quit message carries 0 although a call failed. ProgramMain still returns 1 below, so
        // its result does not come from the quit code alone.
        EXPECT_EQ(LastQuitCode(), 0);

        ResetGridProgram();
        FailCalls(failure.operation, 1, failure.after);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ProgramMain(&ProgramResources, SW_SHOWDEFAULT), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("quorlan64: ") + failure.operation + " failed\n");
    }
    ResetGridProgram();
}

// ---- The five messages -------------------------------------------------------------------

TEST_F(GridAppTest, HandledMessagesReturnZeroAndOthersGetTheirDefaultEffect) {
    InstallPatternedImage(0x800);
    Pump();
    EXPECT_EQ(MainWindowProc(window, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(MainWindowProc(window, WM_COMMAND, 402, 0), 0);
    EXPECT_EQ(MainWindowProc(window, WM_KEYDOWN, VK_HOME, 0), 0);
    // Taken after the handled messages, which may paint or ask for a paint, so the comparison
    // below covers the unhandled ones alone.
    const GridWindowState before = State();
    // A character that is no accelerator, and messages the procedure does not know.
    EXPECT_EQ(MainWindowProc(window, WM_CHAR, 'x', 1), 0);
    EXPECT_EQ(MainWindowProc(window, 0x0201 /* a mouse click */, 0, 0), 0);
    EXPECT_EQ(MainWindowProc(window, 0x0005 /* a resize */, 0, 0), 0);
    EXPECT_EQ(State().paints, before.paints);
    EXPECT_TRUE(State().alive);
    EXPECT_EQ(AppState.viewMode, kViewProgram);
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

TEST_F(GridAppTest, ClosingDestroysTheWindowAndTheLoopEndsWithZero) {
    // The default effect of closing is to destroy the window, and WM_DESTROY in turn posts the
    // quit request that ends the pump.
    PostWindowMessage(WM_CLOSE);
    EXPECT_FALSE(PumpProgram());
    EXPECT_EQ(LastQuitCode(), 0);
    EXPECT_FALSE(State().alive);
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

TEST_F(GridAppTest, CreationReturnsZeroAndMeasuresTheMaximumCharacterWidth) {
    // Zeroed first, since start-up has already filled both and the old values would hide a
    // creation message that measures nothing.
    AppState.charWidth = 0;
    AppState.lineHeight = 0;
    EXPECT_EQ(MainWindowProc(window, WM_CREATE, 0, 0), 0);
    EXPECT_EQ(AppState.charWidth, kGridCharWidth);
    EXPECT_EQ(AppState.lineHeight, kGridLineHeight);
}

TEST_F(GridAppTest, DestroyPostsTheQuitRequestWithZero) {
    // Called directly, so the window itself is not destroyed: this shows that the quit request
    // comes from the procedure's own handling of the message.
    EXPECT_EQ(MainWindowProc(window, WM_DESTROY, 0, 0), 0);
    EXPECT_FALSE(PumpProgram());
    EXPECT_EQ(LastQuitCode(), 0);
}

// ---- Painting and its failures -----------------------------------------------------------

struct PaintFailure {
    const char* operation;
    int after;
};

TEST_F(GridAppTest, AFailedPaintStepQuitsAndThePaintStillClamps) {
    const PaintFailure failures[] = {
        {"BeginPaint", 0},
        {"SelectObject", 0}, // the fixed font
        {"SelectObject", 1}, // the previous font back
    };
    for (const PaintFailure& failure : failures) {
        SCOPED_TRACE(testing::Message() << failure.operation << " after " << failure.after);
        // The first failed call is remembered until a reset, so each case starts the program
        // afresh. The fixture's window then has to be replaced by the new one.
        ResetGridProgram();
        ASSERT_EQ(InitMainWindow(&ProgramResources, SW_SHOWDEFAULT), 1);
        window = AppState.mainWindow;
        InstallPatternedImage(0x800);
        AppState.topOffset = 0x7FFFFFFF;
        // Planned after start-up, so the counts begin with the paint under test and the calls made
        // by the first paint do not matter.
        FailCalls(failure.operation, 1, failure.after);
        ASSERT_TRUE(InvalidateRect(window, true));
        EXPECT_FALSE(PumpProgram());
        ASSERT_NE(FirstFailedCall(), nullptr);
        EXPECT_STREQ(FirstFailedCall(), failure.operation);
        // The last full page of a 0x800 byte image: 24 rows of 4 bytes are 0x60, and 0x800 - 0x60
        // = 0x7A0. The offset is clamped even when BeginPaint fails.
        EXPECT_EQ(AppState.topOffset, 0x7A0);
        // The request counts as served even after a failed BeginPaint; a window left invalid would
        // be asked to paint again.
        EXPECT_FALSE(State().invalid);
    }
}

TEST_F(GridAppTest, ThePaintOfAnUnknownViewDrawsNothing) {
    InstallPatternedImage(0x800);
    AppState.viewMode = 0;
    ASSERT_TRUE(InvalidateRect(window, true));
    Pump();
    EXPECT_EQ(Line(1), "");
    EXPECT_EQ(Line(2), "");
}

// ---- The message loop and the exit code --------------------------------------------------

class MessageLoopTest : public GridAppTest {
  protected:
    // The loop releases the image; the fixture must not release it again.
    int RunLoop() {
        const int code = RunMessageLoop();
        releasedByLoop = true;
        return code;
    }
    void TearDown() override {
        // The loop closes the image but leaves the old values in AppState. They are cleared before
        // the fixture's own tear-down, which would otherwise take them for an image still open.
        if (releasedByLoop) {
            AppState.imageFile = kNoFile;
            AppState.imageMapping = nullptr;
            AppState.imageBase = nullptr;
        }
        GridAppTest::TearDown();
    }
    bool releasedByLoop = false;
};

TEST_F(MessageLoopTest, ExitWithALoadedImageReleasesItAndEndsWithZero) {
    const std::string path = WriteFile("game.v64", ToFileOrder(PatternedLogicalBytes(0x400)));
    SetOpenFileAnswer(path.c_str());
    // Ctrl+L opens the file dialog, which takes the answer set above, and command 104 is Exit. All
    // of it is queued beforehand, since the loop runs to its end without further input.
    PostKey(VkLetter('L'), CtrlCharacter('L'));
    PostCommand(104);
    PostKey(VK_NEXT); // queued behind Exit: the window is gone when it is read
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - game.v64");
    EXPECT_FALSE(State().alive);
    // The descriptor's number is still in AppState after the release, which lets the next line ask
    // the system whether it was really closed.
    ASSERT_NE(AppState.imageFile, kNoFile);
    EXPECT_FALSE(DescriptorOpen(AppState.imageFile));
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

TEST_F(MessageLoopTest, AFailedReadOfTheNextMessageEndsTheLoopWithZero) {
    InstallPatternedImage(0x800);
    FailCalls("GetMessageA");
    PostKey(VK_NEXT);
    // RunMessageLoop does not turn the failed read into an error code: it ends with 0 as for a
    // normal quit.
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(AppState.topOffset, 0); // the key was never read
}

TEST_F(MessageLoopTest, QueuedMessagesAreStillHandledAfterAQuitRequest) {
    InstallPatternedImage(0x800);
    PostQuitMessage(0);
    PostKey(VK_NEXT);
    PostKey(VK_NEXT);
    EXPECT_EQ(RunLoop(), 0);
    // Each Page Down moves 24 rows of 4 bytes, 96 in all, and both were read although the quit
    // request was posted first.
    EXPECT_EQ(AppState.topOffset, 192);
}

TEST_F(MessageLoopTest, AcceleratorsAreAppliedBeforeDispatch) {
    PostKey(kVkReturn, 13);
    EXPECT_EQ(RunLoop(), 0);
    // The program starts in the Program view, so reaching the Memory view means the loop offered
    // the Return key to the accelerator table.
    EXPECT_EQ(AppState.viewMode, kViewMemory);
}

struct LaterFailure {
    const char* operation;
    // The failure is planned before ProgramMain runs, so start-up's calls count too. If start-up
    // or the first paint gains or loses a call, these numbers have to change with it.
    int after; // start-up's own calls of it, which succeed
};

TEST(ExitCode, AFailedCallAfterStartUpEndsWithOneAndNamesTheCall) {
    const LaterFailure failures[] = {
        {"InvalidateRect", 0}, // the key's repaint request
        {"BeginPaint", 1},     // the key's paint, after the first paint's
        {"SelectObject", 4},   // after two at creation and two in the first paint
    };
    for (const LaterFailure& failure : failures) {
        SCOPED_TRACE(failure.operation);
        ResetGridProgram();
        FailCalls(failure.operation, 1, failure.after);
        // Queued before the program starts, but read by the loop once start-up has finished and
        // painted.
        PostKey(VK_NEXT);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ProgramMain(&ProgramResources, SW_SHOWDEFAULT), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("quorlan64: ") + failure.operation + " failed\n");
    }
    ResetGridProgram();
}

TEST(ExitCode, OnlyTheFirstFailedCallIsNamed) {
    ResetGridProgram();
    GuardedImage image(ToFileOrder(PatternedLogicalBytes(0x800)));
    ASSERT_TRUE(image.ok());
    image.Install();
    PostKey(VK_NEXT);
    PostCommand(204);
    // Both calls are set to fail, and the key's repaint request is handled before command 204
    // tries its dialog. The later failure must not replace the name already kept.
    FailCalls("InvalidateRect", 1);
    FailCalls("DialogBoxParamA", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ProgramMain(&ProgramResources, SW_SHOWDEFAULT), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quorlan64: InvalidateRect failed\n");
    EXPECT_FALSE(PlannedCallFails("DialogBoxParamA")); // the dialog was tried: its failure is used up
    ResetGridProgram();
}

// ---- The grid platform's own rules that the tests above rely on ---------------------------

TEST_F(GridAppTest, OneErasingRequestAmongSeveralMakesTheNextPaintErase) {
    Pump();
    ASSERT_TRUE(InvalidateRect(window, false));
    // The middle request is the erasing one, so neither the first nor the last request alone
    // decides. The paint then clears the mark, and the later request without erasing does not
    // erase.
    ASSERT_TRUE(InvalidateRect(window, true));
    ASSERT_TRUE(InvalidateRect(window, false));
    const GridWindowState before = State();
    Pump();
    EXPECT_EQ(State().paints, before.paints + 1);
    EXPECT_EQ(State().erasingPaints, before.erasingPaints + 1);
    ASSERT_TRUE(InvalidateRect(window, false));
    Pump();
    EXPECT_EQ(State().erasingPaints, before.erasingPaints + 1);
}

TEST_F(GridAppTest, TheQuitMessageComesAfterQueuedMessagesAndBeforeAPaint) {
    // The paint is asked for first but delivered last. GetMessageA returns the queued key, then 0
    // for the quit message, and then the paint.
    ASSERT_TRUE(InvalidateRect(window, false));
    PostKey(VK_LEFT);
    PostQuitMessage(0);
    Message message;
    ASSERT_EQ(GetMessageA(&message), 1);
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.window, window);
    ASSERT_EQ(GetMessageA(&message), 0);
    EXPECT_EQ(message.message, WM_QUIT);
    ASSERT_EQ(GetMessageA(&message), 1);
    EXPECT_EQ(message.message, WM_PAINT);
    // Dispatching the paint is what makes the window valid again; until then the paint would still
    // be due and the queue would not be empty.
    DispatchMessageA(&message);
    EXPECT_EQ(GetMessageA(&message), -1); // nothing left: the grid never waits
}

TEST_F(GridAppTest, TranslatingAKeyPostsItsCharacterBeforeLaterInput) {
    // Ctrl+M gives character 13, the same as Return. It has to arrive ahead of the Down key that
    // was already queued, so that a key and its character stay together.
    PostKey(VkLetter('M'), CtrlCharacter('M'));
    PostKey(VK_DOWN);
    Message message;
    ASSERT_EQ(GetMessageA(&message), 1);
    TranslateMessage(&message);
    TranslateMessage(&message); // a key types its character once
    ASSERT_EQ(GetMessageA(&message), 1);
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, 13u);
    ASSERT_EQ(GetMessageA(&message), 1);
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.wParam, VK_DOWN);
    TranslateMessage(&message); // a key without a character types nothing
    EXPECT_EQ(GetMessageA(&message), -1);
}

TEST(GridPlatform, PlannedFailuresCountTheirCalls) {
    ResetGridPlatform();
    // The first call succeeds, the next two fail and later ones succeed. PlannedCallFails itself
    // counts as a call, and asking about BeginPaint in between does not move InvalidateRect's
    // count.
    FailCalls("InvalidateRect", 2, 1);
    EXPECT_FALSE(PlannedCallFails("InvalidateRect"));
    EXPECT_TRUE(PlannedCallFails("InvalidateRect"));
    EXPECT_FALSE(PlannedCallFails("BeginPaint"));
    EXPECT_TRUE(PlannedCallFails("InvalidateRect"));
    EXPECT_FALSE(PlannedCallFails("InvalidateRect"));
    FailCalls("BeginPaint", 1);
    FailCalls("BeginPaint", 0); // planning again replaces the plan
    EXPECT_FALSE(PlannedCallFails("BeginPaint"));
    ResetGridPlatform();
}

} // namespace
