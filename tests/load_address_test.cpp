// The Program view's load address: the strict reading shared by the Load Address dialog and --base,
// and the dialog on the grid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "image/load_address.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"
#include "tests/sample_orders.h"

namespace {

// The order of the checks shows in the reasons. A bad character is named before the digits are
// counted, so "123456789G" is refused for its G. Digits are counted whatever their value, so nine
// zeros are too many. "entry " with a blank is not the word, so it is read as hex, where e passes
// and n is the first slip. The 0x prefix is taken once, which makes the second x in "0x0x10" a bad
// digit.
TEST(ReadLoadAddress, TakesAMultipleOf4InHexOrEntryAndSaysWhyItTakesNothingElse) {
    const struct {
        const char* text;
        LoadAddressKind kind;
        uint32_t address;
        const char* refusal; // for Invalid
    } cases[] = {
        {"80000400", LoadAddressKind::Address, 0x80000400, ""},
        {"0x7FFFF400", LoadAddressKind::Address, 0x7FFFF400, ""},
        {"0Xabc", LoadAddressKind::Address, 0xABC, ""},
        {"0", LoadAddressKind::Address, 0, ""},
        {"FFFFFFFC", LoadAddressKind::Address, 0xFFFFFFFC, ""},
        {"entry", LoadAddressKind::Entry, 0, ""},
        {"ENTRY", LoadAddressKind::Entry, 0, ""},
        {"Entry", LoadAddressKind::Entry, 0, ""},
        {"eNtRy", LoadAddressKind::Entry, 0, ""},
        {"FFFFFFFF", LoadAddressKind::Invalid, 0, "not a multiple of 4"},
        {"80000402", LoadAddressKind::Invalid, 0, "not a multiple of 4"},
        {"0x1", LoadAddressKind::Invalid, 0, "not a multiple of 4"},
        {"123456789", LoadAddressKind::Invalid, 0, "more than 8 hex digits"},
        {"0x000000000", LoadAddressKind::Invalid, 0, "more than 8 hex digits"},
        {"0x", LoadAddressKind::Invalid, 0, "no hex digit after 0x"},
        {"12G4", LoadAddressKind::Invalid, 0, "'G' is not a hex digit"},
        {"123456789G", LoadAddressKind::Invalid, 0, "'G' is not a hex digit"}, // the slip before the count
        {" 1000", LoadAddressKind::Invalid, 0, "a blank is not a hex digit"},
        {"1000 ", LoadAddressKind::Invalid, 0, "a blank is not a hex digit"},
        {"+1000", LoadAddressKind::Invalid, 0, "'+' is not a hex digit"},
        {"-10", LoadAddressKind::Invalid, 0, "'-' is not a hex digit"},
        {"entry ", LoadAddressKind::Invalid, 0, "'n' is not a hex digit"},
        {"0x0x10", LoadAddressKind::Invalid, 0, "'x' is not a hex digit"},
        {"10\t", LoadAddressKind::Invalid, 0, "\\x09 is not a hex digit"},
        {"\xC3\xA9", LoadAddressKind::Invalid, 0, "\\xC3 is not a hex digit"},
        {"\x7F", LoadAddressKind::Invalid, 0, "\\x7F is not a hex digit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument says whether an empty text is acceptable: true reads it as None, as
        // in the dialog, and false makes it Invalid, as for --base.
        const LoadAddressText read = ReadLoadAddress(c.text, true);
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.address, c.address);
        char refusal[kLoadAddressRefusalLength + 1] = "unset";
        // The refusal is formatted for accepted texts as well, but what it then holds is not
        // checked. For refused ones the length returned leaves out the terminating zero.
        const int length = FormatLoadAddressRefusal(read, refusal, sizeof refusal);
        if (c.kind != LoadAddressKind::Invalid) continue;
        EXPECT_STREQ(refusal, c.refusal);
        EXPECT_EQ(length, int(strlen(c.refusal)));
    }
    EXPECT_EQ(ReadLoadAddress("", true).kind, LoadAddressKind::None);
    const LoadAddressText empty = ReadLoadAddress("", false);
    EXPECT_EQ(empty.kind, LoadAddressKind::Invalid) << "--base= names nothing";
    char refusal[kLoadAddressRefusalLength + 1];
    FormatLoadAddressRefusal(empty, refusal, sizeof refusal);
    EXPECT_STREQ(refusal, "no address given");
    // A null text reads like an empty one.
    EXPECT_EQ(ReadLoadAddress(nullptr, true).kind, LoadAddressKind::None);
}

// Every reason fits the dialog's note, a line of its own under "Not a load address:", whatever byte
// is at fault.
TEST(ReadLoadAddress, EveryReasonFitsItsLine) {
    // Starts at 1 because a zero byte would end the text. The leading '1' makes the byte a second
    // digit, so "10", "14", "18" and "1C" are accepted and skipped, while "12" is refused as no
    // multiple of 4.
    for (int byte = 1; byte < 256; ++byte) {
        const char text[] = {'1', char(byte), '\0'};
        const LoadAddressText read = ReadLoadAddress(text, true);
        if (read.kind != LoadAddressKind::Invalid) continue;
        SCOPED_TRACE(byte);
        // Not sized by the limit under test, so that the limit itself cannot cut a long reason
        // down to a passing length.
        char refusal[64];
        EXPECT_LE(FormatLoadAddressRefusal(read, refusal, sizeof refusal), int(kLoadAddressRefusalLength));
        // The byte at fault is quoted in the reason, so one outside printable ASCII has to appear
        // as an escape such as \x09 and never as itself.
        for (const char* p = refusal; *p != '\0'; ++p)
            EXPECT_TRUE(*p >= 0x20 && *p <= 0x7E) << refusal;
    }
}

// The command line refuses exactly what the dialog refuses.
TEST(ReadLoadAddress, TheDumpsBaseReadsTheSame) {
    SampleOrders sample;
    for (const char* text : {"12G4", " 1000", "0x", "123456789", "80000402", ""}) {
        SCOPED_TRACE(text);
        const DumpRun run = RunDump({std::string("--base=") + text, sample.v64});
        // A refused option ends the run with 2 before anything reaches standard output; the reason
        // goes to standard error as a single line.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        char reason[kLoadAddressRefusalLength + 1];
        // Read with false, as the option does: the last text is empty and has to give "no address
        // given" here, where the dialog would accept it.
        FormatLoadAddressRefusal(ReadLoadAddress(text, false), reason, sizeof reason);
        EXPECT_EQ(run.err, std::string("quorlan64-dump: --base=") + text + ": " + reason + "\n");
    }
    const DumpRun run = RunDump({"--base=0x7ffff400", "--offset=1000", sample.v64});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The first line is the header, so the row for offset 0x1000 is the second: 0x7FFFF400 +
    // 0x1000 = 0x80000400.
    EXPECT_EQ(Lines(run.out).at(1).substr(0, 8), "80000400");
}

class LoadAddressDialogTest : public GridAppTest {
  protected:
    void SetUp() override {
        GridAppTest::SetUp();
        OpenImageFile(window, sample.z64.c_str(), nullptr);
        // Set directly, before the pump paints, so the window's first row is offset 0x1000. The
        // expected addresses below are this offset plus the load address.
        AppState.topOffset = 0x1000;
        Pump();
    }
    // Runs the dialog with each text typed in turn, Enter after each, and keeps what it showed.
    void Answer(std::vector<std::string> typed) {
        // Answer runs several times in some tests, and the results kept are those of the latest
        // dialog.
        notes.clear();
        openAfter.clear();
        // `typed` is copied into the script, which therefore does not depend on the parameter's
        // lifetime.
        SetDialogScript([this, typed](Window* dialog) {
            shownAtOpen = ControlText(dialog, IDC_LOAD_ADDRESS);
            notes.push_back(ControlText(dialog, IDC_LOAD_ADDRESS_NOTE));
            for (const std::string& text : typed) {
                // The new text takes the place of the refused one: after "12G4", "0x" is judged
                // alone and not as "12G40x".
                TypeText(dialog, IDC_LOAD_ADDRESS, text.c_str());
                PressEnter(dialog);
                openAfter.push_back(DialogOpen(dialog));
                // An accepted text closes the dialog and its note goes with it. `notes` therefore
                // holds the note at opening and one more for each refusal, while `openAfter` has
                // an entry for each text typed.
                if (DialogOpen(dialog)) notes.push_back(ControlText(dialog, IDC_LOAD_ADDRESS_NOTE));
            }
        });
        Command(ID_VIEW_LOAD_ADDRESS);
    }

    SampleOrders sample;
    std::string shownAtOpen;
    std::vector<std::string> notes;
    std::vector<bool> openAfter;
};

const char kHint[] = "Hex digits (0x optional),\nentry, or empty for none";

TEST_F(LoadAddressDialogTest, ATypedAddressMovesTheProgramViewsOffsetsAndTargets) {
    Answer({"7FFFF400"});
    EXPECT_EQ(openAfter, std::vector<bool>{false});
    EXPECT_EQ(notes, std::vector<std::string>{kHint});
    EXPECT_EQ(shownAtOpen, "");
    EXPECT_EQ(AppState.loadAddress, 0x7FFFF400u);
    const DumpRun run = RunDump({"--byte-order=auto", "--offset=1000", "--base=7FFFF400", sample.z64});
    EXPECT_EQ(Line(2), Lines(run.out).at(1));
    EXPECT_EQ(Line(9), "8000041C  0C000440  JAL     0x80001100") << "the targets too";
    EXPECT_EQ(State().erasingPaints, 3) << "repainted after the dialog";
    // The dialog shows it next time; the offset dialog and the search keep image offsets.
    Answer({});
    EXPECT_EQ(shownAtOpen, "7FFFF400");
    std::string offsetShown;
    SetDialogScript([&](Window* dialog) { offsetShown = ControlText(dialog, IDC_OFFSET); });
    Command(ID_VIEW_ADDRESS_OFFSET);
    EXPECT_EQ(offsetShown, "1000");
    strcpy(AppState.searchText, "0C000440");
    AppState.searchMode = kSearchHexa;
    Command(ID_SEARCH_NEXT);
    // The match is found and stored as an image offset, 0x1000 + 0x1C. The load address is added
    // for display alone: 0x101C + 0x7FFFF400 = 0x8000041C.
    EXPECT_EQ(AppState.topOffset, 0x101C);
    EXPECT_EQ(Line(2).substr(0, 8), "8000041C");
    // Other views keep image offsets.
    Command(ID_VIEW_MEMORY);
    EXPECT_EQ(Line(2).substr(0, 8), "0000101C");
}

TEST_F(LoadAddressDialogTest, AnEntryThatIsNoLoadAddressKeepsTheDialogOpenAndSaysWhy) {
    Answer({"12G4", "0x", " 1000", "123456789", "80000402", "ENTRY"});
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_EQ(notes, (std::vector<std::string>{
                         kHint,
                         "Not a load address:\n'G' is not a hex digit",
                         "Not a load address:\nno hex digit after 0x",
                         "Not a load address:\na blank is not a hex digit",
                         "Not a load address:\nmore than 8 hex digits",
                         "Not a load address:\nnot a multiple of 4",
                     }));
    // The entry point 0x80000400 belongs to image offset 0x1000, so the load address is 0x7FFFF400
    // and the first row shows the entry point itself.
    EXPECT_EQ(AppState.loadAddress, 0x80000400u - 0x1000u)
        << "entry, in any case: the entry point less 0x1000";
    EXPECT_EQ(Line(2).substr(0, 8), "80000400");
    // One record for six answers: a refusal keeps the same dialog open and does not start another.
    ASSERT_EQ(DialogRecords().size(), 1u);
    EXPECT_EQ(DialogRecords()[0].caption, "Load Address");
    EXPECT_FALSE(DialogRecords()[0].forced);
}

TEST_F(LoadAddressDialogTest, AnEmptyFieldIsNoLoadAddressAndCancelKeepsIt) {
    Answer({"80000000"});
    Answer({"12345678"});
    Answer({""});
    // 0 stands for no load address, so rows show plain image offsets again.
    EXPECT_EQ(AppState.loadAddress, 0u);
    EXPECT_EQ(Line(2).substr(0, 8), "00001000");
    // A value that was not typed in this test, so it can survive only if Cancel leaves the state
    // alone.
    AppState.loadAddress = 0x1234;
    SetDialogScript([](Window* dialog) {
        TypeText(dialog, IDC_LOAD_ADDRESS, "80000000");
        PressEscape(dialog);
    });
    Command(ID_VIEW_LOAD_ADDRESS);
    EXPECT_EQ(AppState.loadAddress, 0x1234u);
}

TEST_F(LoadAddressDialogTest, ALoadResetsItAndAnImageTooShortHasNoEntry) {
    Answer({"80000000"});
    const std::string path = sample.dir.File("short.z64");
    // The entry point takes bytes 8 to 11, and ten bytes hold just half of it. The length is
    // passed explicitly because the text contains zero bytes, which would otherwise end it early.
    WriteFileBytes(path, std::string("\x80\x37\x12\x40\x00\x00\x00\x0F\x80\x00", 10));
    OpenImageFile(window, path.c_str(), nullptr);
    Pump();
    EXPECT_EQ(AppState.loadAddress, 0u);
    Answer({"entry"});
    EXPECT_EQ(openAfter, std::vector<bool>{true});
    EXPECT_EQ(notes.back(), "The image is too short\nto hold an entry point");
    EXPECT_EQ(AppState.loadAddress, 0u);
}

// An entry point that is no instruction's address gives no load address either.
TEST_F(LoadAddressDialogTest, AnEntryPointThatIsNoMultipleOf4IsRefused) {
    const std::string path = sample.dir.File("odd-entry.z64");
    // Twelve bytes are just enough to hold the entry point, here 0x80000402.
    WriteFileBytes(path, std::string("\x80\x37\x12\x40\x00\x00\x00\x0F\x80\x00\x04\x02", 12));
    OpenImageFile(window, path.c_str(), nullptr);
    Pump();
    Answer({"Entry", "80000400"});
    EXPECT_EQ(openAfter, (std::vector<bool>{true, false}));
    // This is the refusal of "Entry"; the accepted address after it adds no note. The typed value
    // is then used as it stands, without taking 0x1000 off.
    EXPECT_EQ(notes.back(), "The entry point 80000402\nis not a multiple of 4");
    EXPECT_EQ(AppState.loadAddress, 0x80000400u);
}

TEST_F(LoadAddressDialogTest, NothingWithoutAnImage) {
    // The image goes first, while the state still holds what is needed to release it. The reset
    // also clears the main window, which is put back so that the command runs as it would in a
    // program with no image loaded.
    ReleaseImage();
    ResetAppState();
    AppState.mainWindow = window;
    Command(ID_VIEW_LOAD_ADDRESS);
    EXPECT_TRUE(DialogRecords().empty());
}

} // namespace
