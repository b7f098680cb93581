// The window's command line: what it reads, what it prints and how it ends, and a FILE loaded at
// start, on the grid.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/command_line.h"
#include "platform/platform.h"
#include "tests/dump_process.h"
#include "tests/grid_program.h"

namespace {

// One line to read and what must come of it. The file is compared just for rows that open the
// window, so nullptr in a Help, Version or Refused row asserts nothing. The refusal is compared in
// every row, so "" there requires that an accepted line leaves no refusal text.
struct LineCase {
    std::vector<const char*> args; // after the program's name
    CommandLineAction action;
    const char* file;
    const char* refusal;
};

// The rows fix the precedence as well as the spelling. After "--" an argument is a FILE even when
// it looks like an option. Help and version win over faults that stand before them, as {"a", "b",
// "--bogus", "--help"} gives Help, and of the two the one given first wins.
TEST(WindowCommandLine, ReadsOneFileHelpVersionAndRefusesTheRest) {
    // clang-format off
    const LineCase cases[] = {
        { {},                              CommandLineAction::Window,  nullptr,  "" },
        { {"game.z64"},                    CommandLineAction::Window,  "game.z64", "" },
        { {"-"},                           CommandLineAction::Window,  "-",      "" },
        { {"--", "-game.z64"},             CommandLineAction::Window,  "-game.z64", "" },
        { {"--", "--help"},                CommandLineAction::Window,  "--help", "" },
        { {"a.z64", "b.z64"},              CommandLineAction::Refused, nullptr,  "b.z64: only one FILE can be given" },
        { {"--", "a", "b"},                CommandLineAction::Refused, nullptr,  "b: only one FILE can be given" },
        { {"--bogus"},                     CommandLineAction::Refused, nullptr,  "--bogus: unknown option" },
        { {"game.z64", "-x"},              CommandLineAction::Refused, nullptr,  "-x: unknown option" },
        { {"--byte-order=z64", "game.z64"},CommandLineAction::Refused, nullptr,  "--byte-order=z64: unknown option" },
        { {"--help=1"},                    CommandLineAction::Refused, nullptr,  "--help=1: unknown option" },
        { {"--symbols"},                   CommandLineAction::Refused, nullptr,  "--symbols: expected --symbols=FILE" },
        { {"--symbols=", "a"},             CommandLineAction::Refused, nullptr,  "--symbols=: expected --symbols=FILE" },
        { {"--symbolsx=a"},                CommandLineAction::Refused, nullptr,  "--symbolsx=a: unknown option" },
        { {"--", "--symbols=a"},           CommandLineAction::Window,  "--symbols=a", "" },
        { {"--help"},                      CommandLineAction::Help,    nullptr,  "" },
        { {"a", "b", "--bogus", "--help"}, CommandLineAction::Help,    nullptr,  "" },
        { {"--version", "x"},              CommandLineAction::Version, nullptr,  "" },
        { {"--version", "--help"},         CommandLineAction::Version, nullptr,  "" },
    };
    // clang-format on
    for (const LineCase& c : cases) {
        // The reader gets the program's name at index 0, as main does, but no null pointer after
        // the last argument, so it has to stop at the count.
        std::vector<const char*> argv{"quorlan64"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const char* arg : c.args)
            shown += std::string(" ") + arg;
        SCOPED_TRACE(shown);
        // A new result for each row, so that a file or refusal left by the row before cannot
        // satisfy this one.
        CommandLine line;
        ReadCommandLine(int(argv.size()), argv.data(), &line);
        EXPECT_EQ(line.action, c.action);
        if (c.action == CommandLineAction::Window) {
            EXPECT_STREQ(line.file, c.file);
        }
        EXPECT_STREQ(line.refusal, c.refusal);
    }
}

// The symbol option may stand before or after the FILE and needs no FILE at all. Its value is
// whatever follows the equals sign, so "--symbols=--odd" names a file called "--odd".
TEST(WindowCommandLine, ReadsASymbolFileBesidesTheImage) {
    struct SymbolsCase {
        std::vector<const char*> args;
        const char* symbols;
        const char* file;
    };
    const SymbolsCase cases[] = {
        {{"--symbols=game.sym", "game.z64"}, "game.sym", "game.z64"},
        {{"game.z64", "--symbols=game.sym"}, "game.sym", "game.z64"},
        {{"--symbols=game.sym"}, "game.sym", nullptr},
        {{"--symbols=--odd", "--", "-game.z64"}, "--odd", "-game.z64"},
        // The last of two is the one loaded, as a second File > Load Symbols... replaces the first.
        {{"--symbols=a.sym", "--symbols=b.sym"}, "b.sym", nullptr},
    };
    for (const SymbolsCase& c : cases) {
        std::vector<const char*> argv{"quorlan64"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.symbols);
        CommandLine line;
        ReadCommandLine(int(argv.size()), argv.data(), &line);
        EXPECT_EQ(line.action, CommandLineAction::Window);
        EXPECT_STREQ(line.symbols, c.symbols);
        // EXPECT_STREQ takes two null pointers as equal and a null as different from any text, so
        // a nullptr row requires that no file was set, not an empty name.
        EXPECT_STREQ(line.file, c.file);
    }
}

// An argument longer than any path is shortened in its middle, so that the refusal keeps its reason;
// one as long as a path the system takes is named whole.
TEST(WindowCommandLine, ALongArgumentIsShortenedAndItsReasonKept) {
    // 10008 characters with different ends, so that the checks can tell that both the head and the
    // tail outlived the cut. The cases keep pointers into these strings, which therefore have to
    // live as long as the table.
    const std::string name = "HEAD" + std::string(10000, 'x') + "TAIL";
    const std::string option = "--" + name;
    // PATH_MAX counts the terminating null, so this is the longest path that still fits.
    const std::string path(PATH_MAX - 1, 'p');
    struct Case {
        std::vector<const char*> args;
        std::string start;
        std::string end; // the whole refusal, when start is empty
    };
    // An argument with dashes is refused as an option. The others are refused as a second FILE,
    // which is why "a" stands before them.
    const Case cases[] = {
        {{option.c_str()}, "--HEADx", "xTAIL: unknown option"},
        {{"a", name.c_str()}, "HEADx", "xTAIL: only one FILE can be given"},
        {{"a", path.c_str()}, "", path + ": only one FILE can be given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        std::vector<const char*> argv{"quorlan64"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CommandLine line;
        ReadCommandLine(int(argv.size()), argv.data(), &line);
        EXPECT_EQ(line.action, CommandLineAction::Refused);
        const std::string refusal = line.refusal;
        // An empty start marks the row whose refusal is compared whole. The checks on the cut
        // would not hold for it.
        if (c.start.empty()) {
            EXPECT_EQ(refusal, c.end);
            continue;
        }
        // A search backwards from position 0 can match at position 0 and nowhere else, so this is
        // a test for a prefix.
        EXPECT_EQ(refusal.rfind(c.start, 0), 0u);
        // This has to stop the test: with a refusal shorter than the ending, the unsigned
        // subtraction below would wrap and substr would throw.
        ASSERT_GE(refusal.size(), c.end.size());
        EXPECT_EQ(refusal.substr(refusal.size() - c.end.size()), c.end);
        // Dots with an x on both sides show that the cut lies inside the run of x, not at either
        // end.
        EXPECT_NE(refusal.find("x...x"), std::string::npos);
        // Even when shortened, the refusal shows more than a path's length, and it still leaves
        // room in its array for the terminating null.
        EXPECT_GT(refusal.size(), size_t(PATH_MAX));
        EXPECT_LT(refusal.size(), sizeof line.refusal);
    }
}

// ProgramMain with a command line: no window for what needs none, and the FILE loaded at start.
class ProgramCommandLineTest : public testing::Test {
  protected:
    // The program's state and the grid outlive a test, so both are cleared before and after.
    // Otherwise a window, a paint hook or a message box of one test would count in the next.
    void SetUp() override { ResetGridProgram(); }
    void TearDown() override { ResetGridProgram(); }

    // Runs the whole program once and keeps what it printed in out and err, replacing the texts of
    // the run before. The name goes in before any pointer is taken, because inserting moves the
    // strings and would leave the pointers dangling.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "quorlan64");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // As in main, a null pointer follows the arguments. The count passed comes from args, so
        // it does not include this entry.
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = ProgramMain(&ProgramResources, SW_SHOWDEFAULT, int(args.size()), argv.data());
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return code;
    }

    std::string out;
    std::string err;
    ScratchDir dir;
};

TEST_F(ProgramCommandLineTest, ARefusedLineEndsWithTwoAndTheUsageBeforeAnyWindow) {
    const struct {
        std::vector<std::string> args;
        // The first line expected on the error stream. The usage line that follows is the same for
        // every row and is added in the check.
        const char* fault;
    } cases[] = {
        {{"a.z64", "b.z64"}, "quorlan64: b.z64: only one FILE can be given\n"},
        {{"--bogus"}, "quorlan64: --bogus: unknown option\n"},
        // A name's control bytes do not reach the terminal.
        {{"a", "b\x1B[2J"}, "quorlan64: b.[2J: only one FILE can be given\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // SetUp cleared the grid for the first row only. Each later row needs this so that a main
        // window found below could only come from its own run.
        ResetGridProgram();
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_EQ(err,
                  std::string(c.fault) + "Usage: quorlan64 [--help | --version] [--symbols=FILE] [FILE]\n");
        EXPECT_EQ(out, "");
        EXPECT_EQ(GridMainWindow(), nullptr) << "no window was made";
    }
}

TEST_F(ProgramCommandLineTest, HelpAndVersionPrintTheirTextAndEndWithZero) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_EQ(out, kWindowHelp);
    EXPECT_EQ(err, "");
    EXPECT_EQ(GridMainWindow(), nullptr);
    EXPECT_EQ(Run({"x", "--version"}), 0);
    // The version is joined to its neighbours as a string literal, so Q64_VERSION must stay a
    // quoted macro and cannot become a variable.
    EXPECT_EQ(out, "quorlan64 " Q64_VERSION "\n");
    EXPECT_EQ(GridMainWindow(), nullptr);
    // The desktop's main() asks the same before it starts the window system, with the window
    // system's own options already left out, so a line to refuse is answered there too.
    const struct {
        std::vector<std::string> args;
        // The exit code when the line is answered without a window, or -1 when the program has to
        // go on and open one.
        int answer;
        const char* printed;
        const char* refused;
    } early[] = {
        {{"quorlan64", "--version"}, 0, "quorlan64 " Q64_VERSION "\n", ""},
        {{"quorlan64", "a", "b"},
         2,
         "",
         "quorlan64: b: only one FILE can be given\nUsage: quorlan64 [--help | --version] [--symbols=FILE] "
         "[FILE]\n"},
        {{"quorlan64", "--bogus"},
         2,
         "",
         "quorlan64: --bogus: unknown option\nUsage: quorlan64 [--help | --version] [--symbols=FILE] "
         "[FILE]\n"},
        {{"quorlan64", "game.z64"}, -1, "", ""},
        {{"quorlan64"}, -1, "", ""},
    };
    for (const auto& c : early) {
        SCOPED_TRACE(c.args.back());
        // A copy, because the table is const and the arguments are passed as writable char
        // pointers.
        std::vector<std::string> args = c.args;
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ProgramAnswerWithoutWindow(int(argv.size()), argv.data()), c.answer);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.refused);
    }
}

TEST_F(ProgramCommandLineTest, AFileIsLoadedAtStartAsLoadLoadsIt) {
    const std::string path = dir.File("game.z64");
    // The first row shown comes from the first word. 0x80371240 has the opcode bits 100000 for LB,
    // base register 1, target register 23 and the offset 0x1240, which reads "LB R23,0x1240(R1)".
    WriteFileBytes(path, StoredAs(Words({0x80371240, 0x0000000F, 0x80000400, 0x27BDFFE8}), "z64"));
    Window* window = nullptr;
    std::string title;
    std::string firstRow;
    SetPaintHook([&](Window* painted) {
        window = painted;
        title = WindowTitle(painted);
        firstRow = GridLineText(WindowGrid(painted), 2);
    });
    EXPECT_EQ(Run({path}), 0) << err;
    EXPECT_EQ(title, "Quorlan 64 - game.z64 [z64]");
    EXPECT_EQ(firstRow, "00000000  80371240  LB      R23,0x1240(R1)");
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_TRUE(OpenFileCalls().empty()) << "no dialog";
    EXPECT_STREQ(AppState.loadFolder, dir.path.c_str()) << "the dialog starts there next";
}

TEST_F(ProgramCommandLineTest, AFileThatCannotBeLoadedIsReportedAndTheWindowStartsEmpty) {
    int paints = 0;
    // A text that no paint leaves there, so the empty row found at the end was really read from
    // the grid.
    std::string lastRow = "unpainted";
    SetPaintHook([&](Window* painted) {
        ++paints;
        lastRow = GridLineText(WindowGrid(painted), 1);
    });
    // A FILE that cannot be loaded does not change the exit code, unlike a refused line, which
    // ends with 2.
    EXPECT_EQ(Run({dir.File("missing.z64")}), 0) << err;
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, "Cannot load missing.z64: No such file or directory");
    EXPECT_EQ(MessageBoxes()[0].caption, "Load Doctor V64 File");
    EXPECT_EQ(MessageBoxes()[0].owner, GridMainWindow()) << "over the window, which was shown first";
    EXPECT_EQ(WindowTitle(GridMainWindow()), "Quorlan 64 - The Nintendo 64 Hackers Tool");
    EXPECT_GE(paints, 1);
    EXPECT_EQ(lastRow, "") << "no header line without an image";
    EXPECT_EQ(AppState.imageBase, nullptr);
    EXPECT_STREQ(AppState.loadFolder, "") << "only a loaded file names the dialog's folder";
}

TEST_F(ProgramCommandLineTest, ASymbolFileIsLoadedAtStartBeforeTheImage) {
    const std::string path = dir.File("game.z64");
    WriteFileBytes(path, StoredAs(Words({0x80371240, 0x0000000F, 0x80000400, 0x27BDFFE8}), "z64"));
    const std::string symbols = dir.File("game.sym");
    // Two ways to write a name in one file: address, type and name, or an assignment. They name
    // the addresses 0 and 8, so the first and third rows get a label and the row at 4 between them
    // gets none.
    WriteFileBytes(symbols, "00000000 T header\nentry_word = 0x8;\n");
    std::string title;
    std::string rows[3];
    SetPaintHook([&](Window* painted) {
        title = WindowTitle(painted);
        for (int k = 0; k < 3; ++k)
            rows[k] = GridLineText(WindowGrid(painted), 2 + k);
    });
    EXPECT_EQ(Run({"--symbols=" + symbols, path}), 0) << err;
    EXPECT_EQ(title, "Quorlan 64 - game.z64 [z64]") << "the title shows nothing new";
    EXPECT_EQ(rows[0], "00000000  80371240  LB      R23,0x1240(R1)  header:");
    EXPECT_EQ(rows[1], "00000004  0000000F  SYNC");
    EXPECT_EQ(rows[2], "00000008  80000400  LB      R0,0x0400(R0)  entry_word:");
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_TRUE(OpenFileCalls().empty()) << "no dialog";
}

TEST_F(ProgramCommandLineTest, ABadSymbolFileIsReportedAndTheImageStillLoads) {
    const std::string path = dir.File("game.z64");
    WriteFileBytes(path, StoredAs(Words({0x80371240, 0x0000000F, 0x80000400, 0x27BDFFE8}), "z64"));
    const std::string symbols = dir.File("game.sym");
    WriteFileBytes(symbols, "header = 0x0;\nheader\n");
    std::string firstRow;
    SetPaintHook([&](Window* painted) { firstRow = GridLineText(WindowGrid(painted), 2); });
    EXPECT_EQ(Run({"--symbols=" + symbols, path}), 0) << err;
    ASSERT_EQ(MessageBoxes().size(), 1u);
    // The symbol file is named here with its whole path and the line number, whereas the message
    // for an image that fails to load gives the bare file name.
    EXPECT_EQ(MessageBoxes()[0].text, symbols + ":2: expected '=' after the name");
    EXPECT_EQ(MessageBoxes()[0].caption, "Load Symbols");
    EXPECT_EQ(MessageBoxes()[0].owner, GridMainWindow());
    EXPECT_EQ(firstRow, "00000000  80371240  LB      R23,0x1240(R1)") << "no name of the refused file";
    EXPECT_EQ(AppState.names, nullptr);
}

} // namespace
