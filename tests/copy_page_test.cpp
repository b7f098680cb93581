// Copy Page on the grid: the page painted into text by the window's own painters, in every view
// exactly as the dump prints it, a byte outside printable ASCII as '.'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/copy_page.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"
#include "tests/sample_orders.h"

namespace {

class CopyPageTest : public GridAppTest {
  protected:
    void Load(const std::string& path) {
        OpenImageFile(window, path.c_str(), nullptr);
        Pump();
    }
    std::string Copied(int character = 3) {
        Press(VkLetter('C'), character);
        return ClipboardText();
    }
    std::string Dump(std::vector<std::string> args) {
        const DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    SampleOrders sample;
};

TEST_F(CopyPageTest, TheProgramViewIsCopiedExactlyAsTheDumpPrintsIt) {
    const struct {
        std::string order;
        std::string offset;
        std::string base; // --base, empty for none
    } cases[] = {
        {"v64", "0", ""},         {"z64", "1000", ""}, {"n64", "1060", ""},
        {"z64", "1000", "entry"}, {"v64", "1FF0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order + " at " + c.offset + " " + c.base);
        Load(sample.Of(c.order));
        AppState.topOffset = int32_t(std::stoul(c.offset, nullptr, 16));
        std::vector<std::string> args{"--offset=" + c.offset, "--byte-order=auto", sample.Of(c.order)};
        if (!c.base.empty()) {
            AppState.loadAddress = 0x80000400 - 0x1000;
            args.push_back("--base=" + c.base);
        }
        EXPECT_EQ(Copied(), Dump(args));
    }
}

// Pages with control bytes, zeros and bytes above 0x7E in their character columns: the header, the
// boot code, the texts with an escape sequence, in each order.
TEST_F(CopyPageTest, TheMemoryAndTextViewsAreCopiedExactlyAsTheDumpPrintsThem) {
    const struct {
        int view;
        const char* name;
        std::string order;
        const char* offset;
    } cases[] = {
        {ID_VIEW_MEMORY, "memory", "z64", "0"},    {ID_VIEW_MEMORY, "memory", "v64", "1800"},
        {ID_VIEW_MEMORY, "memory", "n64", "1FF0"}, {ID_VIEW_TEXT, "text", "z64", "1800"},
        {ID_VIEW_TEXT, "text", "v64", "0"},        {ID_VIEW_TEXT, "text", "n64", "1A00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.order + " at " + c.offset);
        Load(sample.Of(c.order));
        Command(c.view);
        AppState.topOffset = int32_t(std::stoul(c.offset, nullptr, 16));
        const std::string printed =
            Dump({std::string("--view=") + c.name, std::string("--offset=") + c.offset, "--byte-order=auto",
                  sample.Of(c.order)});
        const std::string raw = Dump({std::string("--view=") + c.name, std::string("--offset=") + c.offset,
                                      "--raw", "--byte-order=auto", sample.Of(c.order)});
        EXPECT_NE(printed, raw) << "a page with bytes the filter changes";
        EXPECT_EQ(Copied(), printed);
    }
}

// One row of every kind of byte: a zero, control codes, a line feed, the top half, 0xFF.
TEST_F(CopyPageTest, EveryByteOutsidePrintableAsciiIsADot) {
    std::vector<uint8_t> logical(16, ' ');
    const uint8_t bytes[] = {0x00, 0x01, 0x0A, 0x1B, 'A', 0x7F, 0x80, 0xB3, 0xE0, 0xFF, '~'};
    std::copy(std::begin(bytes), std::end(bytes), logical.begin());
    InstallImage(ToFileOrder(logical));
    Command(ID_VIEW_MEMORY);
    const std::string text = Copied();
    const std::string rows = text.substr(text.find('\n') + 1);
    EXPECT_EQ(rows.substr(0, rows.find('\n')),
              "00000000 00 01 0A 1B-41 7F 80 B3-E0 FF 7E 20-20 20 20 20 ....A.....~");
    // A page of one row: the other 23 rows are empty lines, as the dump prints them.
    EXPECT_EQ(rows.substr(rows.find('\n')), std::string(24, '\n'));
    Command(ID_VIEW_TEXT);
    const std::string textView = Copied();
    EXPECT_EQ(textView.substr(0, textView.find('\n', textView.find('\n') + 1) + 1),
              " OFFSET                            MEMORY ASCII\n"
              "00000000 ....A.....~\n");
}

TEST_F(CopyPageTest, CtrlCAndTheMenuCopyOnlyWithAnImage) {
    Press(VkLetter('C'), 3);
    Command(ID_VIEW_COPY_PAGE);
    EXPECT_EQ(ClipboardWrites(), 0);
    EXPECT_EQ(GridBeepCount(), 2) << "without an image each beeps";
    Load(sample.v64);
    Command(ID_VIEW_COPY_PAGE);
    EXPECT_EQ(ClipboardWrites(), 1);
    EXPECT_EQ(ClipboardText().substr(0, 32), " OFFSET    OPCODE   INSTRUCTION\n");
    // The page copied is the one shown: the clamp runs first, as at a paint.
    AppState.topOffset = 0x7FFFFFF0;
    EXPECT_EQ(Copied(), Dump({"--offset=1FA0", sample.v64}));
    EXPECT_EQ(ClipboardWrites(), 2);
    EXPECT_EQ(State().alive, true);
}

TEST_F(CopyPageTest, APageThatCannotBeDrawnLeavesTheClipboardAlone) {
    Load(sample.v64);
    FailCalls("CreateTextDC");
    PostKey(VkLetter('C'), 3);
    EXPECT_FALSE(PumpProgram()) << "a failed platform call ends the program, as every one does";
    EXPECT_EQ(ClipboardWrites(), 0);
    EXPECT_STREQ(FirstFailedCall(), "CreateTextDC");
}

} // namespace
