// The Program view's reading chosen in the window, on the grid: View > Decoder, View > Register
// Names and View > Pseudo-instructions move their marks and show the page the dump prints with the
// same options, for every page, Copy Page and every row of a whole-image dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/copy_page.h"
#include "app/image_file.h"
#include "resources/resource_ids.h"
#include "tests/dump_process.h"
#include "tests/grid_app_fixture.h"

namespace {

// Runs menu commands on the grid window and the dump program on the same image, and compares the
// two texts exactly. Load and ShowOffset put the window on a page and pump its messages so that it
// has painted; Command then changes the reading, Page collects the drawn lines and Dump prints
// what the matching options give. The last test needs no window: it compares single pages with the
// rows of a whole-image dump.
class ProgramReadingChoiceTest : public GridAppTest {
  protected:
    void Load(const std::string& path) {
        OpenImageFile(window, path.c_str(), nullptr);
        Pump();
    }
    std::string Page() {
        std::string text;
        for (int line = 1; line <= 25; ++line)
            text += Line(line) + "\n";
        return text;
    }
    // The offset is written straight into the state, so the repaint has to be asked for before
    // pumping.
    void ShowOffset(int32_t offset) {
        AppState.topOffset = offset;
        InvalidateRect(window, true);
        Pump();
    }
    // Takes the options by value, so the sample's path goes onto its own copy and the caller's
    // list stays as it was.
    std::string Dump(std::vector<std::string> args) {
        args.push_back(Q64_SAMPLE_PATH);
        const DumpRun run = RunDump(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }
    bool Checked(int item) { return MenuItemCheck(window, item) == int(MF_CHECKED); }
};

TEST_F(ProgramReadingChoiceTest, EachChoiceShowsThePageTheDumpPrintsWithTheSameOptions) {
    Load(Q64_SAMPLE_PATH);
    ShowOffset(0x1060);
    const std::string tablePage = Dump({"--offset=1060"});
    EXPECT_EQ(Page(), tablePage);
    EXPECT_TRUE(Checked(ID_VIEW_DECODER_TABLE));
    EXPECT_TRUE(Checked(ID_VIEW_REGISTERS_NUMBERS));
    EXPECT_FALSE(Checked(ID_VIEW_PSEUDO_INSTRUCTIONS));
    // The commands build on each other, so each entry's options describe the whole state reached
    // so far, not just the latest choice. ID_VIEW_PSEUDO_INSTRUCTIONS comes twice because it
    // toggles: on in the third step, off in the fifth.
    const struct {
        int item;
        std::vector<std::string> options;
        std::vector<int> checked;
        std::vector<int> unchecked;
    } steps[] = {
        {ID_VIEW_DECODER_WHOLE, {"--decoder=whole"}, {ID_VIEW_DECODER_WHOLE}, {ID_VIEW_DECODER_TABLE}},
        {ID_VIEW_REGISTERS_ABI,
         {"--decoder=whole", "--registers=abi"},
         {ID_VIEW_REGISTERS_ABI},
         {ID_VIEW_REGISTERS_NUMBERS}},
        {ID_VIEW_PSEUDO_INSTRUCTIONS,
         {"--decoder=whole", "--registers=abi", "--pseudo"},
         {ID_VIEW_PSEUDO_INSTRUCTIONS},
         {}},
        {ID_VIEW_DECODER_TABLE,
         {"--registers=abi", "--pseudo"},
         {ID_VIEW_DECODER_TABLE},
         {ID_VIEW_DECODER_WHOLE}},
        {ID_VIEW_PSEUDO_INSTRUCTIONS, {"--registers=abi"}, {}, {ID_VIEW_PSEUDO_INSTRUCTIONS}},
        {ID_VIEW_REGISTERS_NUMBERS, {}, {ID_VIEW_REGISTERS_NUMBERS}, {ID_VIEW_REGISTERS_ABI}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item);
        Command(step.item);
        std::vector<std::string> options = step.options;
        options.push_back("--offset=1060");
        // Nothing is reloaded or scrolled between steps, so the page must change through the
        // command alone.
        EXPECT_EQ(Page(), Dump(options));
        for (int item : step.checked)
            EXPECT_TRUE(Checked(item)) << item;
        for (int item : step.unchecked)
            EXPECT_FALSE(Checked(item)) << item;
    }
    EXPECT_EQ(Page(), tablePage) << "back to the pattern table's page, byte for byte";
}

TEST_F(ProgramReadingChoiceTest, AChoiceMadeWithoutAnImageHoldsForTheLoadAndForCopyPage) {
    Command(ID_VIEW_DECODER_WHOLE); // before any image: only the choice changes
    Command(ID_VIEW_PSEUDO_INSTRUCTIONS);
    EXPECT_EQ(AppState.decoder, ProgramDecoder::WholeVr4300);
    EXPECT_TRUE(AppState.pseudoInstructions);
    Load(Q64_SAMPLE_PATH);
    ShowOffset(0x1060);
    const std::string printed = Dump({"--decoder=whole", "--pseudo", "--offset=1060"});
    EXPECT_EQ(Page(), printed);
    char copied[8192];
    // The buffer starts uninitialised, so the test stops here unless some text was written to it.
    ASSERT_GT(FormatPageText(copied, sizeof copied), 0);
    // The copy keeps the blanks after each line's text that the dump leaves out.
    std::string trimmed;
    // A line of blanks only gives npos, and npos + 1 wraps to 0, so it becomes an empty line; "AB
    // " gives 1 + 1 and keeps "AB".
    for (const std::string& line : Lines(copied))
        trimmed += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    EXPECT_EQ(trimmed, printed);
}

// The painter threads of a whole-image dump read the page's copy they are handed: rows far into an
// image of many blocks are the rows of the pages there.
TEST(ProgramReadingDump, EveryRowOfAWholeImageDumpIsReadAsItsPageIs) {
    ScratchDir dir;
    std::string bytes(1 << 20, '\0');
    uint32_t x = 0x6C078965;
    // Unsigned arithmetic wraps at 32 bits and the fixed seed repeats the same bytes on every run.
    // The top byte is used because the low bits of such a generator repeat after short periods.
    for (char& c : bytes)
        c = char((x = x * 1664525u + 1013904223u) >> 24);
    const std::string image = dir.File("random.v64");
    WriteFileBytes(image, bytes);
    const std::vector<std::string> options = {"--decoder=whole", "--registers=abi", "--pseudo"};
    std::vector<std::string> all = options;
    all.insert(all.end(), {"--all", image});
    const DumpRun whole = RunDump(all);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::vector<std::string> rows = Lines(whole.out);
    // One header and 262144 rows of four bytes; the indexing below relies on this count.
    ASSERT_EQ(rows.size(), 1 + bytes.size() / 4);
    // The last offset is 0x100000 - 0x60, the page whose 24 rows end exactly with the image.
    for (uint32_t offset : {0x0u, 0x40000u, 0x9C400u, 0xFFFA0u}) {
        SCOPED_TRACE(offset);
        std::vector<std::string> page = options;
        char at[32];
        std::snprintf(at, sizeof at, "--offset=%X", offset);
        page.insert(page.end(), {at, image});
        const DumpRun shown = RunDump(page);
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        const std::vector<std::string> pageRows = Lines(shown.out);
        ASSERT_EQ(pageRows.size(), 25u);
        // Row 0 of a page is its header, so r starts at 1. At 0xFFFA0 the last row, r = 24, is
        // compared with rows[1 + 262120 + 23], which is index 262144, the dump's last line.
        for (size_t r = 1; r < pageRows.size(); ++r)
            EXPECT_EQ(rows[1 + offset / 4 + (r - 1)], pageRows[r]);
    }
}

} // namespace
