// View > References... and View > Go to Name... on the grid: the dialogs the real procedures run, a
// script standing in for the user; the lines against quorlan64-dump --refs; where Enter and a
// double-click go and that Back returns; the beeps.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/symbols_file.h"
#include "resources/resource_ids.h"
#include "tests/dump_process.h"
#include "tests/grid_app_fixture.h"
#include "views/names.h"

namespace {

// Drives the References and Go to Name commands through their dialogs and checks what they leave
// in AppState. Install builds an image with known references, puts the target row at the top of
// the page and pumps. RunCommand then stores a script and sends the command; the script reads or
// works the open dialog, and the test compares the page offset, history and beep count afterwards.
// GoToNameTest reuses this path and adds a symbol file. Tests that look at Back or the place count
// first call ForgetPagePlaces, since places left by earlier steps would answer instead.
constexpr size_t kImageSize = 0x1000;
constexpr uint32_t kTarget = 0x400;

// Stores the word most significant byte first, so 0x0C000100 becomes 0C 00 01 00. The four bytes
// from offset must lie inside the vector; nothing checks it.
void PutWord(std::vector<uint8_t>* logical, uint32_t offset, uint32_t word) {
    for (int k = 0; k < 4; ++k)
        (*logical)[offset + uint32_t(k)] = uint8_t(word >> (24 - 8 * k));
}

// Rows at 0x400 called from 0x100, 0x200 and 0xC00, a branch to it at 0x3F0, a LUI at 0x500 whose
// ADDIU at 0x504 completes its address; every other row a NOP. The LUI's upper half is
// that of the load address the case reads at (0 or 0x8000).
std::vector<uint8_t> CallerImage(uint32_t upper) {
    std::vector<uint8_t> logical(kImageSize, 0);
    // The low 26 bits of a JAL are a word index: 0x100 * 4 = 0x400. The top four address bits come
    // from where the instruction runs, so the same word reaches 0x400 at load address 0 and
    // 0x80000400 at 0x80000000.
    PutWord(&logical, 0x100, 0x0C000100); // JAL 0x...400
    PutWord(&logical, 0x200, 0x0C000100);
    PutWord(&logical, 0xC00, 0x0C000100);
    // A branch counts words from the row after it: 0x3F4 + 3 * 4 = 0x400.
    PutWord(&logical, 0x3F0, 0x10000003); // BEQ R0,R0 to 0x400
    // The LUI loads R4 with upper << 16, so upper 0x8000 and the ADDIU's 0x400 give 0x80000400.
    // The low half 0x400 is positive, so its sign extension takes nothing from the upper half.
    PutWord(&logical, 0x500, 0x3C040000 | upper);
    PutWord(&logical, 0x504, 0x24840400); // ADDIU R4,R4,0x400
    return logical;
}

// getline drops the newline, and a newline at the very end adds no empty line, so the size is the
// number of printed lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// What a script saw of a dialog while it was open.
struct Seen {
    std::string name;
    std::string caption;
    std::vector<std::string> items;
    // Neither a row nor the -1 these tests expect for no selection, so a script that never ran
    // can't pass for either.
    int selection = -2;
    int focus = 0;
};

// Reads the live controls, so it must be called from a script, before the key that closes the
// dialog. The list's id is a parameter because the two dialogs have different lists.
Seen Look(Window* dialog, int listId) {
    char caption[300] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    return Seen{DialogName(dialog), caption, ListItems(dialog, listId), ListSelection(dialog, listId),
                FocusedControl(dialog)};
}

class ReferencesWindowTest : public GridAppTest {
  protected:
    // Only the upper half of loadAddress reaches the LUI, so its lower half must be zero for the
    // LUI and ADDIU pair to point at the target row. The top offset is set because References asks
    // about the page's top row.
    void Install(uint32_t loadAddress) {
        logical = CallerImage(loadAddress >> 16);
        InstallImage(ToFileOrder(logical));
        AppState.loadAddress = loadAddress;
        AppState.topOffset = int32_t(kTarget);
        Pump();
    }
    // Runs the command with `act` as the user once the dialog is open.
    void RunCommand(int command, std::function<void(Window*)> act) {
        // The script has to be in place before the command is sent: the dialog opens and closes
        // inside Command, and callers read the results as soon as it returns.
        SetDialogScript(std::move(act));
        Command(command);
    }
    // The image in logical order, before ToFileOrder. The comparison with the dump writes a file
    // from it, so both programs read the same bytes.
    std::vector<uint8_t> logical;
};

// The dump's output is the expected value here, so a line's text and its place in the list must
// both agree with it.
TEST_F(ReferencesWindowTest, TheListIsTheDumpsRefsLinesTitledWithTheAddress) {
    struct Case {
        const char* what;
        uint32_t loadAddress;
        std::vector<std::string> dumpOptions;
        // Sets the decoder and register names in AppState to what dumpOptions asks of the dump;
        // the two must be changed together.
        std::function<void()> reading;
    };
    const Case cases[] = {
        {"image offsets", 0, {}, [] {}},
        {"a load address", 0x80000000u, {"--base=80000000"}, [] {}},
        {"the whole VR4300 with ABI names",
         0x80000000u,
         {"--base=80000000", "--decoder=whole", "--registers=abi"},
         [] {
             AppState.decoder = ProgramDecoder::WholeVr4300;
             AppState.registerNames = RegisterNames::Abi;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install(c.loadAddress);
        c.reading();
        const std::string path = WriteFile("callers.v64", ToFileOrder(logical));
        char address[16];
        // The address includes the load address, 0x400 + 0x80000000 = 80000400, and serves both as
        // the dump's argument and as the end of the expected caption.
        snprintf(address, sizeof address, "%08X", kTarget + c.loadAddress);
        std::vector<std::string> args = {std::string("--refs=") + address, "--byte-order=v64"};
        args.insert(args.end(), c.dumpOptions.begin(), c.dumpOptions.end());
        args.push_back(path);
        const DumpRun run = RunDump(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Three JALs, the branch and the ADDIU. The LUI at 0x500 gets no line of its own, because
        // the address is complete only at 0x504.
        ASSERT_EQ(Lines(run.out).size(), 5u);

        Seen seen;
        RunCommand(ID_VIEW_REFERENCES, [&](Window* dialog) {
            seen = Look(dialog, IDC_REFERENCE_LIST);
            PressEscape(dialog);
        });
        EXPECT_EQ(seen.name, "ReferencesDialogBox");
        EXPECT_EQ(seen.caption, std::string("References to ") + address);
        EXPECT_EQ(seen.items, Lines(run.out));
        EXPECT_EQ(seen.selection, 0) << "the first line is selected";
        EXPECT_EQ(seen.focus, IDC_REFERENCE_LIST) << "the keys move the list at once";
        // The last case changes both settings, while the other cases pass the dump no option for
        // them and so need these values.
        AppState.decoder = ProgramDecoder::PatternTable;
        AppState.registerNames = RegisterNames::Numbers;
    }
}

TEST_F(ReferencesWindowTest, TheTitleNamesTheAddressAndItsName) {
    Install(0x80000000u);
    std::string title;
    const auto look = [&](Window* dialog) {
        char text[300] = {};
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        PressEscape(dialog);
    };
    RunCommand(ID_VIEW_REFERENCES, look);
    EXPECT_EQ(title, "References to 80000400");
    char error[kNameErrorCapacity];
    // The string WriteFile returns is a temporary that lives until the end of this full
    // expression, so its c_str() is valid during the load.
    ASSERT_TRUE(LoadSymbolFile(WriteFile("game.sym", Bytes("osCreateThread = 0x80000400;\n")).c_str(), error,
                               sizeof error))
        << error;
    RunCommand(ID_VIEW_REFERENCES, look);
    EXPECT_EQ(title, "References to 80000400 <osCreateThread>");
}

TEST_F(ReferencesWindowTest, EnterOrADoubleClickGoesToTheRowAndBackReturns) {
    struct Case {
        const char* what;
        std::function<void(Window*)> choose;
        int32_t topOffset;
    };
    const Case cases[] = {
        {"Enter on the first", [](Window* d) { PressEnter(d); }, 0x100},
        {"Down twice, Enter",
         [](Window* d) {
             // The first line is selected on opening, so two Downs reach the third, 0x3F0.
             PressListKey(d, IDC_REFERENCE_LIST, VK_DOWN);
             PressListKey(d, IDC_REFERENCE_LIST, VK_DOWN);
             PressEnter(d);
         },
         0x3F0},
        {"End, the Go To button",
         [](Window* d) {
             PressListKey(d, IDC_REFERENCE_LIST, VK_END);
             ClickButton(d, IDOK);
         },
         0xC00},
        {"a double-click on the fourth", [](Window* d) { DoubleClickListItem(d, IDC_REFERENCE_LIST, 3); },
         0x504},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install(0);
        // Empties the history, so the place Back returns to can only be the one this command
        // records.
        ForgetPagePlaces();
        const int beeps = GridBeepCount();
        const int erasingPaints = State().erasingPaints;
        RunCommand(ID_VIEW_REFERENCES, c.choose);
        ASSERT_FALSE(DialogRecords().back().forced);
        EXPECT_EQ(AppState.topOffset, c.topOffset);
        EXPECT_EQ(State().erasingPaints, erasingPaints + 1) << "the page is repainted after the dialog";
        char shown[16];
        snprintf(shown, sizeof shown, "%08X", uint32_t(c.topOffset));
        // With load address 0 the address shown equals the offset, so topOffset can be compared
        // with the row's first eight digits.
        EXPECT_EQ(Line(2).substr(0, 8), shown) << "the chosen row is the page's top row";
        Command(ID_VIEW_BACK);
        EXPECT_EQ(AppState.topOffset, int32_t(kTarget)) << "Back returns to the callee";
        Command(ID_VIEW_FORWARD);
        EXPECT_EQ(AppState.topOffset, c.topOffset);
        EXPECT_EQ(GridBeepCount(), beeps);
    }
}

TEST_F(ReferencesWindowTest, CancelLeavesThePageAndTheHistory) {
    Install(0);
    ForgetPagePlaces();
    // Two lambdas have two types, so each is wrapped in std::function to let auto deduce one
    // initializer_list. The first moves the selection before Esc, so a cancelled dialog that still
    // acted on its selection would show up as a moved page.
    const auto cancels = {std::function<void(Window*)>([](Window* d) {
                              PressListKey(d, IDC_REFERENCE_LIST, VK_END);
                              PressEscape(d);
                          }),
                          std::function<void(Window*)>([](Window* d) { PressCloseBox(d); })};
    for (const auto& cancel : cancels) {
        RunCommand(ID_VIEW_REFERENCES, cancel);
        EXPECT_FALSE(DialogRecords().back().forced);
        EXPECT_EQ(AppState.topOffset, int32_t(kTarget));
        EXPECT_EQ(AppState.placeCount, 0);
    }
    const int beeps = GridBeepCount();
    Command(ID_VIEW_BACK);
    EXPECT_EQ(GridBeepCount(), beeps + 1) << "nothing to go back to";
}

TEST_F(ReferencesWindowTest, NoReferenceOrNoImageBeepsWithoutADialog) {
    Install(0);
    AppState.topOffset = 0x800; // nothing refers to it
    Pump();
    int beeps = GridBeepCount();
    // The script is there in case a dialog opens after all: it would close it, and DialogRecords
    // would hold an entry.
    RunCommand(ID_VIEW_REFERENCES, [](Window* d) { PressEnter(d); });
    EXPECT_EQ(GridBeepCount(), beeps + 1);
    EXPECT_TRUE(DialogRecords().empty());
    EXPECT_EQ(AppState.topOffset, 0x800);
    ReleaseImage();
    // Base and size are cleared by hand, so both commands find no image; each must then beep once.
    AppState.imageBase = nullptr;
    AppState.imageSize = 0;
    beeps = GridBeepCount();
    Command(ID_VIEW_REFERENCES);
    Command(ID_VIEW_GO_TO_NAME);
    EXPECT_EQ(GridBeepCount(), beeps + 2);
    EXPECT_TRUE(DialogRecords().empty());
}

// Many references are listed, each once, in image order.
TEST_F(ReferencesWindowTest, ALongListHoldsEveryReferenceOnce) {
    std::vector<uint8_t> many(0x40000, 0);
    // A call every eight bytes with a NOP after it, from 0x1000 to 0x3FFF8: 0x3F000 / 8 = 32256
    // references.
    for (uint32_t at = 0x1000; at < many.size(); at += 8)
        PutWord(&many, at, 0x0C000100);
    InstallImage(ToFileOrder(many));
    AppState.topOffset = int32_t(kTarget);
    Pump();
    std::vector<std::string> items;
    RunCommand(ID_VIEW_REFERENCES, [&](Window* d) {
        items = ListItems(d, IDC_REFERENCE_LIST);
        DoubleClickListItem(d, IDC_REFERENCE_LIST, int(items.size()) - 1);
    });
    ASSERT_EQ(items.size(), (many.size() - 0x1000) / 8);
    EXPECT_EQ(items.front().substr(0, 8), "00001000");
    EXPECT_EQ(items.back().substr(0, 8), "0003FFF8");
    EXPECT_EQ(items.back().substr(items.back().size() - 6), "  call");
    // The chosen row 0x3FFF8 can't be the top row without running past the end. The page stops 24
    // rows of 4 bytes before it, at 0x3FFA0, and the row is still in view.
    EXPECT_EQ(AppState.topOffset, int32_t(0x40000 - 24 * 4)) << "the last page, which shows the last row";
}

// ---- Go to Name ----------------------------------------------------------------------------

class GoToNameTest : public ReferencesWindowTest {
  protected:
    void SetUp() override {
        ReferencesWindowTest::SetUp();
        Install(0x80000000u);
        // Install leaves the page at 0x400, which is also where func lies. Starting from 0 makes a
        // jump to func visible.
        AppState.topOffset = 0;
        Pump();
        ForgetPagePlaces();
        char error[kNameErrorCapacity];
        // The lines mix two notations and are out of address order, so the sorted list can't come
        // from file order. Outside lies 0x10000000 past the load address, far beyond the 0x1000
        // bytes of the image. FuncTwo is expected at 0x600, so its trailing rom note has no say in
        // where it goes.
        ASSERT_TRUE(LoadSymbolFile(WriteFile("game.sym", Bytes("func = 0x80000400;\n"
                                                               "Outside = 0x90000000;\n"
                                                               "80000100 T other\n"
                                                               "FuncTwo = 0x80000600; // rom:0x1600\n"))
                                       .c_str(),
                                   error, sizeof error))
            << error;
    }
};

TEST_F(GoToNameTest, TheListHoldsEveryNameInAddressOrderAndTheFieldFiltersIt) {
    struct Case {
        const char* typed;
        std::vector<std::string> listed;
    };
    // The filter looks for the text anywhere in the name and ignores case: ncT is found inside
    // FuncTwo. The address column takes no part, so 80000400 leaves nothing. The first case must
    // keep its empty filter, because its list is also what each dialog is expected to show on
    // opening.
    const Case cases[] = {
        {"", {"80000100  other", "80000400  func", "80000600  FuncTwo", "90000000  Outside"}},
        {"FUNC", {"80000400  func", "80000600  FuncTwo"}},
        {"ncT", {"80000600  FuncTwo"}},
        {"e", {"80000100  other", "90000000  Outside"}},
        {"80000400", {}},
        {"funcs", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Seen opened, filtered;
        RunCommand(ID_VIEW_GO_TO_NAME, [&](Window* d) {
            opened = Look(d, IDC_NAME_LIST);
            TypeText(d, IDC_NAME_FILTER, c.typed);
            filtered = Look(d, IDC_NAME_LIST);
            PressEscape(d);
        });
        EXPECT_EQ(opened.name, "GoToNameDialogBox");
        EXPECT_EQ(opened.caption, "Go to Name");
        EXPECT_EQ(opened.items, cases[0].listed);
        EXPECT_EQ(opened.selection, 0);
        EXPECT_EQ(opened.focus, IDC_NAME_FILTER) << "the field takes the typing at once";
        EXPECT_EQ(filtered.items, c.listed);
        EXPECT_EQ(filtered.selection, c.listed.empty() ? -1 : 0) << "the first that is left is selected";
        EXPECT_EQ(AppState.topOffset, 0) << "Esc goes nowhere";
    }
}

TEST_F(GoToNameTest, EnterOrADoubleClickGoesToTheNamesRowAndBackReturns) {
    struct Case {
        const char* what;
        std::function<void(Window*)> choose;
        int32_t topOffset;
    };
    const Case cases[] = {
        {"typed, Enter",
         [](Window* d) {
             TypeText(d, IDC_NAME_FILTER, "func");
             PressEnter(d);
         },
         0x400},
        {"typed, Down, Enter",
         [](Window* d) {
             // This leaves func and FuncTwo with func selected, so one Down in the list gives
             // FuncTwo at 0x600.
             TypeText(d, IDC_NAME_FILTER, "func");
             PressListKey(d, IDC_NAME_LIST, VK_DOWN);
             PressEnter(d);
         },
         0x600},
        {"a double-click", [](Window* d) { DoubleClickListItem(d, IDC_NAME_LIST, 0); }, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // None of the names lies at 0x40, so both the jump and the return are visible.
        AppState.topOffset = 0x40;
        ForgetPagePlaces();
        Pump();
        const int beeps = GridBeepCount();
        RunCommand(ID_VIEW_GO_TO_NAME, c.choose);
        EXPECT_FALSE(DialogRecords().back().forced);
        EXPECT_EQ(AppState.topOffset, c.topOffset);
        char shown[16];
        snprintf(shown, sizeof shown, "%08X", 0x80000000u + uint32_t(c.topOffset));
        EXPECT_EQ(Line(2).substr(0, 8), shown);
        Command(ID_VIEW_BACK);
        EXPECT_EQ(AppState.topOffset, 0x40);
        EXPECT_EQ(GridBeepCount(), beeps);
    }
}

TEST_F(GoToNameTest, ANameOutsideTheImageOrNoneChosenBeepsAndTheDialogStays) {
    const int beeps = GridBeepCount();
    std::vector<bool> open;
    RunCommand(ID_VIEW_GO_TO_NAME, [&](Window* d) {
        TypeText(d, IDC_NAME_FILTER, "Outside");
        PressEnter(d);
        open.push_back(DialogOpen(d));
        // No name contains this text, so the list is empty and Enter has no selection to take.
        TypeText(d, IDC_NAME_FILTER, "nothing");
        PressEnter(d);
        open.push_back(DialogOpen(d));
        // Another name is still taken.
        TypeText(d, IDC_NAME_FILTER, "other");
        PressEnter(d);
        open.push_back(DialogOpen(d));
    });
    EXPECT_EQ(open, (std::vector<bool>{true, true, false}));
    // One beep for the name outside the image and one for the empty list; the accepted name adds
    // none.
    EXPECT_EQ(GridBeepCount(), beeps + 2);
    EXPECT_EQ(AppState.topOffset, 0x100);
}

TEST_F(GoToNameTest, WithoutNamesTheCommandBeepsWithoutADialog) {
    // The image stays installed, so the beep can only be due to the missing names.
    AppState.names = nullptr;
    const int beeps = GridBeepCount();
    RunCommand(ID_VIEW_GO_TO_NAME, [](Window* d) { PressEnter(d); });
    EXPECT_EQ(GridBeepCount(), beeps + 1);
    EXPECT_TRUE(DialogRecords().empty());
}

} // namespace
