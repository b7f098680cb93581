// The View Address Offset and Search dialogs: their templates, and their commands run through the
// main window on the grid with the real dialog procedures, a script standing in for the user.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/commands.h"
#include "platform/resource_types.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"

namespace {

// ---- The templates -----------------------------------------------------------------------

constexpr uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// One expected control, compared member by member with the DialogControlTemplate at the same
// index, so the order of the rows is itself checked: it is the tab order. Id -1 marks the label
// and group box rows, which no script looks up.
struct ControlRow {
    int id;
    ControlClass controlClass;
    const char* text;
    int16_t x, y, width, height;
    uint32_t style;
    uint32_t exStyle;
};

// clang-format off
const ControlRow kOffsetControls[] = {
    { 2001, ControlClass::Edit,   "",          67,  7,  50, 14, WS_BORDER | WS_TABSTOP | ES_UPPERCASE, WS_EX_CLIENTEDGE },
    { 1,    ControlClass::Button, "OK",         9, 31,  50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP,         WS_EX_CLIENTEDGE },
    { 2,    ControlClass::Button, "Cancel",    67, 31,  50, 14, BS_PUSHBUTTON | WS_TABSTOP,            WS_EX_CLIENTEDGE },
    { -1,   ControlClass::Static, "OFFSET :",  20, 13,  31,  8, SS_LEFT | WS_GROUP,                    0                },
};

// On Windows a WS_GROUP control starts a new group, so the one on "STRING :" ends the group that
// holds HEXA and ASCII. The two automatic radio buttons clear each other only inside such a group,
// which makes both the row order and that style matter.
const ControlRow kSearchControls[] = {
    { 3001, ControlClass::Edit,   "",          38, 42, 118, 14, WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE },
    { -1,   ControlClass::Button, "Mode",      39,  6, 117, 28, BS_GROUPBOX,                                       0                },
    { 3002, ControlClass::Button, "HEXA",      50, 18,  34, 10, BS_AUTORADIOBUTTON | WS_TABSTOP,                   WS_EX_CLIENTEDGE },
    { 3003, ControlClass::Button, "ASCII",    112, 18,  33, 10, BS_AUTORADIOBUTTON,                                WS_EX_CLIENTEDGE },
    { -1,   ControlClass::Static, "STRING :",   7, 47,  30, 10, SS_LEFT | WS_GROUP,                                0                },
    { 1,    ControlClass::Button, "OK",         7, 66,  50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP,                     WS_EX_CLIENTEDGE },
    { 2,    ControlClass::Button, "Cancel",   106, 66,  50, 14, BS_PUSHBUTTON | WS_TABSTOP,                        WS_EX_CLIENTEDGE },
};
// clang-format on

struct TemplateCase {
    const char* name;
    const char* caption;
    int16_t width, height;
    const ControlRow* controls;
    // Kept beside the pointer because a pointer to the first row no longer knows the length of its
    // array; std::size fills it in, so a row added to a table is counted without further edits.
    size_t controlCount;
};

const TemplateCase kTemplates[] = {
    {"ViewAddressOffsetDialogBox", "View Address Offset", 124, 52, kOffsetControls,
     std::size(kOffsetControls)},
    {"SearchDialogBox", "Search", 163, 88, kSearchControls, std::size(kSearchControls)},
};

// Looks each template up by name and compares the frame first, then the controls. Both dialogs are
// expected at 16, 16 with the same font, so those values stand here and not in TemplateCase.
TEST(DialogTemplates, HoldEveryControlInTabOrderWithItsPlaceAndStyles) {
    for (const TemplateCase& expected : kTemplates) {
        SCOPED_TRACE(expected.name);
        const DialogTemplate* found = FindDialogTemplate(&ProgramResources, expected.name);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->caption, expected.caption);
        EXPECT_EQ(found->style, kDialogStyle);
        EXPECT_EQ(found->exStyle, WS_EX_CLIENTEDGE);
        EXPECT_EQ(found->width, expected.width);
        EXPECT_EQ(found->height, expected.height);
        EXPECT_EQ(found->x, 16);
        EXPECT_EQ(found->y, 16);
        EXPECT_EQ(found->fontPoints, 8);
        EXPECT_STREQ(found->fontFace, "MS Sans Serif");
        EXPECT_EQ(found->fontWeight, 0);
        EXPECT_FALSE(found->fontItalic);
        EXPECT_EQ(found->fontCharset, 1); // DEFAULT_CHARSET
        // An ASSERT because the loop below indexes found->controls up to the expected count; with
        // a shorter template it would read past the end.
        ASSERT_EQ(found->controlCount, expected.controlCount);
        for (size_t i = 0; i < expected.controlCount; ++i) {
            SCOPED_TRACE(i);
            const DialogControlTemplate& control = found->controls[i];
            const ControlRow& row = expected.controls[i];
            EXPECT_EQ(control.id, row.id);
            EXPECT_EQ(control.controlClass, row.controlClass);
            EXPECT_STREQ(control.text, row.text);
            EXPECT_EQ(control.x, row.x);
            EXPECT_EQ(control.y, row.y);
            EXPECT_EQ(control.width, row.width);
            EXPECT_EQ(control.height, row.height);
            EXPECT_EQ(control.style, row.style);
            EXPECT_EQ(control.exStyle, row.exStyle);
        }
    }
}

// The lookups are compared as pointers: both spellings must reach the very same template, not
// merely an equal one.
TEST(DialogTemplates, AreFoundWithoutRegardToCase) {
    EXPECT_EQ(FindDialogTemplate(&ProgramResources, "SEARCHDIALOGBOX"),
              FindDialogTemplate(&ProgramResources, "SearchDialogBox"));
    EXPECT_EQ(FindDialogTemplate(&ProgramResources, "viewaddressoffsetdialogbox"),
              FindDialogTemplate(&ProgramResources, "ViewAddressOffsetDialogBox"));
    // Two failed lookups would also compare equal above, so one result has to be shown not to be
    // null.
    EXPECT_NE(FindDialogTemplate(&ProgramResources, "SearchDialogBox"), nullptr);
    // The whole name has to match; a leading part of "SearchDialogBox" is not enough.
    EXPECT_EQ(FindDialogTemplate(&ProgramResources, "SearchDialog"), nullptr);
    EXPECT_EQ(FindDialogTemplate(&ProgramResources, "Quorlan64Menu"), nullptr);
}

// ---- The dialogs through the main window -------------------------------------------------

class DialogsTest : public GridAppTest {
  protected:
    // The base fixture is set up before the image is installed, and Pump() comes last so that a
    // test begins with the setup's messages already handled.
    void SetUp() override {
        GridAppTest::SetUp();
        InstallPatternedImage(kImageSize);
        Pump();
    }
    // 0x800 - 0x7A0 is 0x60, the 96 bytes of one Program page. Another size would move the 0x7A0
    // expected in kOffsetCases.
    static constexpr size_t kImageSize = 0x800; // the Program view's last page starts at 0x7A0
};

// One typed text and the two values topOffset takes after it: first what the dialog stored, then
// what the paint made of it. For "1F1" these are 0x1F1 and 0x1F0, for "12345678" they are
// 0x12345678 and 0x7A0.
struct OffsetCase {
    const char* typed;
    const char* fieldShows;
    // Unsigned so that a negative result can be written as its bit pattern: "-10" is read in
    // hexadecimal as -16, which is 0xFFFFFFF0. The test casts topOffset to match.
    uint32_t stored; // topOffset when the dialog has closed, before the paint
    int32_t page;    // topOffset after the paint
};

// clang-format off
const OffsetCase kOffsetCases[] = {
    // typed        the field shows  stored        page
    { "1f0",        "1F0",           0x1F0,        0x1F0 },
    { "0x1F0",      "0X1F0",         0x1F0,        0x1F0 },
    { " 1F0",       " 1F0",          0x1F0,        0x1F0 },
    { "+1F0",       "+1F0",          0x1F0,        0x1F0 },
    { "1F0 zz",     "1F0 ZZ",        0x1F0,        0x1F0 },
    { "12G4",       "12G4",          0x12,         0x12  },
    { "G",          "G",             0,            0     },
    { "0x",         "0X",            0,            0     },
    { "-0",         "-0",            0,            0     },
    { "-10",        "-10",           0xFFFFFFF0,   0     },  // negative: the first page
    { "",           "",              0,            0     },  // an empty field is offset 0
    { "1F1",        "1F1",           0x1F1,        0x1F0 },  // odd: the even offset below
    { "7FFFFFFF",   "7FFFFFFF",      0x7FFFFFFF,   0x7A0 },  // past the end: the last page
    { "12345678",   "12345678",      0x12345678,   0x7A0 },  // all eight digits are read
    { "123456789",  "12345678",      0x12345678,   0x7A0 },  // the field takes no ninth
    { "0x01234560", "0X012345",      0x12345,      0x7A0 },  // what it shows is what it reads
};
// clang-format on

TEST_F(DialogsTest, TheOffsetTypedMovesThePageAfterTheClamp) {
    for (const OffsetCase& c : kOffsetCases) {
        SCOPED_TRACE(testing::Message() << "typed \"" << c.typed << "\"");
        // Every case starts again from 0x40, painted, so that the field opens with "40" wherever
        // the case before it left the page.
        AppState.topOffset = 0x40;
        Pump();
        std::string shownAtOpen, shownTyped;
        int focus = 0;
        SetDialogScript([&](Window* dialog) {
            shownAtOpen = ControlText(dialog, IDC_OFFSET);
            focus = FocusedControl(dialog);
            TypeText(dialog, IDC_OFFSET, c.typed);
            shownTyped = ControlText(dialog, IDC_OFFSET);
            PressEnter(dialog);
        });
        // Taken after the Pump() above, so the one erasing paint counted at the end of the case
        // can only come from the dialog command.
        const GridWindowState before = State();
        // Called directly, with Pump() left until later, because the paint clamps topOffset. The
        // stored value can be compared only between the two calls.
        HandleCommand(window, ID_VIEW_ADDRESS_OFFSET);
        EXPECT_EQ(shownAtOpen, "40");
        EXPECT_EQ(focus, IDC_OFFSET);
        EXPECT_EQ(shownTyped, c.fieldShows);
        EXPECT_EQ(static_cast<uint32_t>(AppState.topOffset), c.stored);
        // At this point the erasing repaint is requested but not yet done; the Pump() below
        // carries it out.
        EXPECT_TRUE(State().eraseOnPaint);
        Pump();
        EXPECT_EQ(AppState.topOffset, c.page);
        EXPECT_EQ(State().erasingPaints, before.erasingPaints + 1);
    }
    // The records gather over all the cases. Without this count, an empty list would let the loop
    // below pass without checking anything.
    ASSERT_EQ(DialogRecords().size(), std::size(kOffsetCases));
    for (const GridDialogRecord& record : DialogRecords()) {
        EXPECT_EQ(record.templateName, "ViewAddressOffsetDialogBox");
        EXPECT_EQ(record.caption, "View Address Offset");
        EXPECT_EQ(record.owner, window);
        EXPECT_EQ(record.initValue, 0);
        // Accepting the dialog ends it with 0, and so does cancelling it in the tests further
        // down. The result therefore cannot tell the two apart; only the changes to AppState can.
        EXPECT_EQ(record.result, 0);
        EXPECT_FALSE(record.forced);
    }
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

// The field shows topOffset in hexadecimal without prefix or leading zeros: 0 gives "0" and 0x180
// gives "180".
TEST_F(DialogsTest, TheOffsetFieldShowsThePageStartItOpensOn) {
    std::vector<std::string> shown;
    // The script stays installed, so it serves both openings and adds one entry for each. Escape
    // leaves the page alone, so the second value comes from the key press alone.
    SetDialogScript([&](Window* dialog) {
        shown.push_back(ControlText(dialog, IDC_OFFSET));
        PressEscape(dialog);
    });
    Press(VkLetter('A'), CtrlCharacter('A')); // freshly loaded: 0
    Command(ID_VIEW_MEMORY);
    // The view has to be switched first, because the distance depends on it: a page down is 0x180
    // bytes in the Memory view but 0x60 in the Program view.
    Press(VK_NEXT);
    Press(VkLetter('A'), CtrlCharacter('A')); // one Memory page down
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "180"}));
}

// Eight digits are all the field holds, so this value only just fits. Had the dialog put "0x" in
// front, the last two digits would be lost and OK would move the page.
TEST_F(DialogsTest, OkOnAnEightDigitPageStartKeepsIt) {
    AppState.topOffset = 0x12345678; // as the dialog sees it before any paint
    std::string shown;
    SetDialogScript([&](Window* dialog) {
        shown = ControlText(dialog, IDC_OFFSET);
        PressEnter(dialog);
    });
    // No Pump() may run before this call: a paint would clamp 0x12345678 to 0x7A0, and the dialog
    // would open on that.
    HandleCommand(window, ID_VIEW_ADDRESS_OFFSET);
    EXPECT_EQ(shown, "12345678");
    EXPECT_EQ(AppState.topOffset, 0x12345678);
}

// The ways a dialog can end without OK. NoScript has nobody acting on the dialog at all;
// HandleCommand must still return, with the same result as a cancel.
enum class Dismissal { CancelButton, Escape, CloseBox, NoScript };

struct DismissalCase {
    const char* name;
    Dismissal way;
};

const DismissalCase kDismissals[] = {
    {"Cancel", Dismissal::CancelButton},
    {"Esc", Dismissal::Escape},
    {"close box", Dismissal::CloseBox},
    {"no script", Dismissal::NoScript},
};

// Performs the dismissal from inside a running dialog script, while the dialog pointer can still
// be used.
void Dismiss(Window* dialog, Dismissal way) {
    switch (way) {
    case Dismissal::CancelButton: ClickButton(dialog, IDCANCEL); break;
    case Dismissal::Escape: PressEscape(dialog); break;
    case Dismissal::CloseBox: PressCloseBox(dialog); break;
    // Not reached by the test, which installs no script for this value; it is listed so that the
    // switch names every enumerator.
    case Dismissal::NoScript: break;
    }
}

// Runs both dialogs through every dismissal. Each script first edits the dialog, so that the
// unchanged AppState shows the edits were dropped and not that there were none.
TEST_F(DialogsTest, CancellingEitherDialogChangesNothingAndStillRepaintsWithErasing) {
    std::strcpy(AppState.searchText, "Quorlan");
    AppState.searchMode = kSearchHexa;
    for (const DismissalCase& dismissal : kDismissals) {
        for (int command : {ID_VIEW_ADDRESS_OFFSET, ID_SEARCH_SEARCH}) {
            SCOPED_TRACE(testing::Message() << dismissal.name << ", command " << command);
            // 0x60 is even and below the last page at 0x7A0, so painting leaves it as it is; any
            // other value afterwards would have come from the dialog.
            AppState.topOffset = 0x60;
            Pump();
            // A script stays in place until it is replaced, and the one from the round before
            // captured that round's loop variables by reference. It has to be cleared here, not
            // just left alone.
            if (dismissal.way == Dismissal::NoScript) {
                SetDialogScript(nullptr);
            } else {
                SetDialogScript([&](Window* dialog) {
                    if (command == ID_VIEW_ADDRESS_OFFSET) {
                        TypeText(dialog, IDC_OFFSET, "1F0");
                    } else {
                        TypeText(dialog, IDC_STRING, "other");
                        ClickButton(dialog, IDC_ASCII);
                        // The mode starts as kSearchHexa, so this confirms that the dialog really
                        // held a different choice at the moment it was cancelled.
                        EXPECT_TRUE(ButtonChecked(dialog, IDC_ASCII));
                        EXPECT_FALSE(ButtonChecked(dialog, IDC_HEXA));
                    }
                    Dismiss(dialog, dismissal.way);
                    // Checked inside the script: the dismissal has to end the dialog at once, not
                    // when the script returns.
                    EXPECT_FALSE(DialogOpen(dialog));
                });
            }
            const GridWindowState before = State();
            HandleCommand(window, command);
            EXPECT_EQ(AppState.topOffset, 0x60);
            EXPECT_STREQ(AppState.searchText, "Quorlan");
            EXPECT_EQ(AppState.searchMode, kSearchHexa);
            ASSERT_FALSE(DialogRecords().empty());
            EXPECT_EQ(DialogRecords().back().result, 0);
            EXPECT_FALSE(DialogRecords().back().forced);
            Pump();
            // Exactly one more erasing paint, although nothing changed: the repaint follows the
            // closing of the dialog, not its outcome.
            EXPECT_EQ(State().erasingPaints, before.erasingPaints + 1);
            EXPECT_EQ(AppState.topOffset, 0x60);
        }
    }
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

// Makes the call that creates the dialog fail, then follows the two things left behind, the quit
// request and the repaint, in the order in which the program meets them.
TEST_F(DialogsTest, ADialogThatCannotBeCreatedQuitsAndStillRepaints) {
    for (int command : {ID_VIEW_ADDRESS_OFFSET, ID_SEARCH_SEARCH}) {
        SCOPED_TRACE(command);
        FailCalls("DialogBoxParamA");
        const GridWindowState before = State();
        HandleCommand(window, command);
        EXPECT_TRUE(State().invalid);
        EXPECT_TRUE(State().eraseOnPaint);
        ASSERT_NE(FirstFailedCall(), nullptr);
        EXPECT_STREQ(FirstFailedCall(), "DialogBoxParamA");
        // PumpProgram() returns false on taking the quit request. The paint count is compared
        // straight afterwards to show that the requested repaint is still waiting.
        EXPECT_FALSE(PumpProgram()); // the quit request comes before the paint
        EXPECT_EQ(State().paints, before.paints);
        // The failure is forgotten before the next command. Otherwise the second pass would find
        // "DialogBoxParamA" already recorded by the first and prove nothing about its own dialog.
        ForgetFailures();
        Pump();
        EXPECT_EQ(State().erasingPaints, before.erasingPaints + 1);
    }
    // A dialog that was never created leaves no record, whichever command asked for it.
    EXPECT_TRUE(DialogRecords().empty());
}

// ---- The Search dialog -------------------------------------------------------------------

class SearchDialogTest : public GridAppTest {
  protected:
    // Plants the same word at two offsets in an otherwise patterned image, so that a first search
    // and a repeated one end on different pages.
    void SetUp() override {
        GridAppTest::SetUp();
        std::vector<uint8_t> logical = PatternedLogicalBytes(0x800);
        std::memcpy(&logical[kFirstMatch], "Quorlan", 7);
        std::memcpy(&logical[kSecondMatch], "Quorlan", 7);
        // The words are written in logical order and only then is the whole image put in file
        // order. Copied in after the conversion, their bytes would not read back in sequence at
        // those offsets.
        InstallImage(ToFileOrder(logical));
        Pump();
    }
    // Runs the Search dialog through Ctrl+S with a script that types text, picks a mode and presses
    // Enter; what the dialog showed when it opened is kept.
    void Search(const char* text, int modeButton) {
        // Copies its captures because the script stays installed after Search() has returned, when
        // references to the parameters would dangle. The findings go into the fixture's members
        // through this.
        SetDialogScript([=, this](Window* dialog) {
            shownText = ControlText(dialog, IDC_STRING);
            hexaChecked = ButtonChecked(dialog, IDC_HEXA);
            asciiChecked = ButtonChecked(dialog, IDC_ASCII);
            focus = FocusedControl(dialog);
            // Null leaves the field as it opened, while "" empties it, since TypeText replaces
            // what was there. In the same way a modeButton of 0 keeps the mode the dialog opened
            // with.
            if (text != nullptr) TypeText(dialog, IDC_STRING, text);
            if (modeButton != 0) ClickButton(dialog, modeButton);
            // Has to be read before Enter, which closes the dialog.
            typedShows = ControlText(dialog, IDC_STRING);
            PressEnter(dialog);
        });
        Press(VkLetter('S'), CtrlCharacter('S'));
    }
    static constexpr size_t kFirstMatch = 0x321; // odd: the page starts one byte before
    // Even, so the page starts on the match itself. Both matches lie below the last page, so the
    // clamp does not alter where a search lands.
    static constexpr size_t kSecondMatch = 0x500;
    // These hold what the latest dialog showed; each opening overwrites them, so a test has to
    // check them before the next.
    std::string shownText, typedShows;
    bool hexaChecked = false, asciiChecked = false;
    int focus = 0;
};

TEST_F(SearchDialogTest, OpensWithTheLastStringAndMode) {
    // Of the modes tried only kSearchHexa checks HEXA; 7 opens with ASCII checked, just as
    // kSearchAscii does. "zz" shows that the text appears as stored even where it is not
    // hexadecimal.
    const struct {
        uint32_t mode;
        const char* text;
        bool hexa;
    } cases[] = {{kSearchHexa, "", true},
                 {kSearchAscii, "abc", false},
                 {7, "51 75", false},
                 {kSearchHexa, "zz", true}};
    // Mode and text are written straight into AppState, and Escape closes the dialog, so no search
    // runs between the cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " text " << c.text);
        AppState.searchMode = c.mode;
        std::strcpy(AppState.searchText, c.text);
        SetDialogScript([&](Window* dialog) {
            shownText = ControlText(dialog, IDC_STRING);
            hexaChecked = ButtonChecked(dialog, IDC_HEXA);
            asciiChecked = ButtonChecked(dialog, IDC_ASCII);
            focus = FocusedControl(dialog);
            PressEscape(dialog);
        });
        Command(ID_SEARCH_SEARCH);
        EXPECT_EQ(shownText, c.text);
        EXPECT_EQ(hexaChecked, c.hexa);
        EXPECT_EQ(asciiChecked, !c.hexa);
        EXPECT_EQ(focus, IDC_STRING);
    }
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

TEST_F(SearchDialogTest, OkStoresTheStringAndModeAndSearches) {
    Search("Quorlan", IDC_ASCII);
    EXPECT_EQ(shownText, "");
    EXPECT_TRUE(hexaChecked); // before the first search
    EXPECT_EQ(typedShows, "Quorlan");
    EXPECT_EQ(AppState.searchMode, kSearchAscii);
    EXPECT_STREQ(AppState.searchText, "Quorlan");
    // The match at 0x321 is odd and the page starts on an even offset, hence 0x320.
    EXPECT_EQ(AppState.topOffset, static_cast<int32_t>(kFirstMatch - 1));

    // OK with the string and mode unchanged repeats the search, like Search Next.
    Search(nullptr, 0);
    EXPECT_EQ(shownText, "Quorlan");
    EXPECT_TRUE(asciiChecked);
    // The page starts at 0x320, just before the first match, so a search begun from there would
    // find 0x321 again. Reaching 0x500 shows that it went on past the match already found.
    EXPECT_EQ(AppState.topOffset, static_cast<int32_t>(kSecondMatch));
    ASSERT_EQ(DialogRecords().size(), 2u);
    EXPECT_EQ(DialogRecords()[0].templateName, "SearchDialogBox");
    EXPECT_EQ(DialogRecords()[0].caption, "Search");
    EXPECT_EQ(DialogRecords()[0].owner, window);
}

// Each pair of digits is one byte, 51 75 6f 72, and lower-case digits serve as well. Both planted
// words begin with these bytes, so Ctrl+N moves on to the second without opening the dialog.
TEST_F(SearchDialogTest, AHexaStringSearchesForItsBytes) {
    Search("51756f72", IDC_HEXA);      // "Quor"
    EXPECT_EQ(typedShows, "51756f72"); // the string field keeps what is typed
    EXPECT_EQ(AppState.searchMode, kSearchHexa);
    EXPECT_EQ(AppState.topOffset, static_cast<int32_t>(kFirstMatch - 1));
    Press(VkLetter('N'), CtrlCharacter('N'));
    EXPECT_EQ(AppState.topOffset, static_cast<int32_t>(kSecondMatch));
}

// The field scrolls sideways and takes the 63 characters searchText keeps: a long string is kept
// whole and in order up to there, and a longer one is cut where it no longer fits. The 16 bytes at
// the second "Quorlan" are found only there.
TEST_F(SearchDialogTest, TheStringFieldKeepsEveryCharacterTypedUpToSixtyThree) {
    // Rebuilds the bytes SetUp() installed in order to read them, without installing them again.
    // Only those from 0x500 on are used, so the first word is left out.
    std::vector<uint8_t> logical = PatternedLogicalBytes(0x800);
    std::memcpy(&logical[kSecondMatch], "Quorlan", 7);
    std::string secondMatch;
    for (size_t i = 0; i < 16; ++i) {
        // Two digits and the terminating null for each byte; 16 bytes make a string of 32 digits.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", logical[kSecondMatch + i]);
        secondMatch += digits;
    }
    // 64 characters with a distinct end: the 63 that are kept finish in "bcd", so it shows that
    // the last one was refused and not one further in.
    const std::string long64 = std::string(60, 'a') + "bcde";
    // The order counts. The first case moves the page to 0x500; the other two match nothing and
    // expect the page where that case left it.
    const struct {
        std::string typed;
        std::string kept;
        int32_t page;
    } cases[] = {
        {secondMatch, secondMatch, static_cast<int32_t>(kSecondMatch)},
        {std::string(63, '7'), std::string(63, '7'), static_cast<int32_t>(kSecondMatch)},
        {long64, long64.substr(0, 63), static_cast<int32_t>(kSecondMatch)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Search(c.typed.c_str(), IDC_HEXA);
        EXPECT_EQ(typedShows, c.kept);
        EXPECT_EQ(AppState.searchText, c.kept);
        EXPECT_EQ(AppState.topOffset, c.page);
    }
}

TEST_F(SearchDialogTest, ASearchIsCaseSensitiveAndNoMatchLeavesThePage) {
    // Leaves page 0 first, so that staying on 96 differs from falling back to the start of the
    // image.
    Press(VK_NEXT);
    Search("quorlan", IDC_ASCII);
    // The string is stored even though nothing matched it.
    EXPECT_STREQ(AppState.searchText, "quorlan");
    EXPECT_EQ(AppState.topOffset, 96);
}

TEST_F(SearchDialogTest, AnEmptyStringLeavesThePageAndSearchNextThenDoesNothing) {
    Search("Quorlan", IDC_ASCII);
    // This is 0x320, with another match still ahead at 0x500. If Search Next went on using the old
    // word after the empty search, the page would move there.
    const int32_t page = AppState.topOffset;
    Search("", 0);
    EXPECT_STREQ(AppState.searchText, "");
    EXPECT_EQ(AppState.topOffset, page);
    for (int i = 0; i < 3; ++i)
        Press(VkLetter('N'), CtrlCharacter('N'));
    EXPECT_EQ(AppState.topOffset, page);
}

TEST_F(SearchDialogTest, TheRadioButtonsExcludeEachOther) {
    SetDialogScript([&](Window* dialog) {
        ClickButton(dialog, IDC_ASCII);
        EXPECT_TRUE(ButtonChecked(dialog, IDC_ASCII));
        EXPECT_FALSE(ButtonChecked(dialog, IDC_HEXA));
        ClickButton(dialog, IDC_HEXA);
        EXPECT_TRUE(ButtonChecked(dialog, IDC_HEXA));
        EXPECT_FALSE(ButtonChecked(dialog, IDC_ASCII));
        // A second click on the checked button must leave it checked; it selects and does not
        // toggle.
        ClickButton(dialog, IDC_HEXA);
        EXPECT_TRUE(ButtonChecked(dialog, IDC_HEXA));
        PressEnter(dialog);
    });
    // Starts from the other mode, so that the kSearchHexa found at the end must come from the
    // clicks and the Enter.
    AppState.searchMode = kSearchAscii;
    Command(ID_SEARCH_SEARCH);
    EXPECT_EQ(AppState.searchMode, kSearchHexa);
}

} // namespace
