// Copy Page on the grid: the page painted into text by the window's own painters, the Program view
// exactly as the dump prints it, the other views with the glyphs the window draws, in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/copy_page.h"
#include "platform/common/glyphs.h"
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

// Each byte of a line as the glyph it draws as; the line feeds between lines stay.
std::string Glyphs(const std::string& rawPage) {
    std::string text;
    for (const char c : rawPage) {
        char glyph[4];
        if (c == '\n')
            text += '\n';
        else
            text.append(glyph, size_t(GlyphUtf8(uint8_t(c), glyph)));
    }
    return text;
}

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

TEST_F(CopyPageTest, TheMemoryAndTextViewsAreCopiedWithTheGlyphsTheWindowShows) {
    Load(sample.z64);
    for (const auto& [view, name, offset] :
         {std::tuple{ID_VIEW_MEMORY, "memory", "0"}, std::tuple{ID_VIEW_TEXT, "text", "1800"}}) {
        SCOPED_TRACE(name);
        Command(view);
        AppState.topOffset = int32_t(std::stoul(offset, nullptr, 16));
        const std::string raw = Dump({std::string("--view=") + name, std::string("--offset=") + offset,
                                      "--raw", "--byte-order=z64", sample.z64});
        ASSERT_EQ(std::count(raw.begin(), raw.end(), '\n'), 25) << "no line feed among the bytes shown";
        EXPECT_EQ(Copied(), Glyphs(raw));
    }
}

// One row of every kind of byte: a zero, control codes, a line feed, the top half, 0xFF.
TEST_F(CopyPageTest, EveryByteIsItsGlyphInUtf8) {
    std::vector<uint8_t> logical(16, ' ');
    const uint8_t bytes[] = {0x00, 0x01, 0x0A, 0x1B, 'A', 0x7F, 0x80, 0xB3, 0xE0, 0xFF};
    std::copy(std::begin(bytes), std::end(bytes), logical.begin());
    InstallImage(ToFileOrder(logical));
    Command(ID_VIEW_MEMORY);
    const std::string text = Copied();
    const std::string rows = text.substr(text.find('\n') + 1);
    EXPECT_EQ(
        rows.substr(0, rows.find('\n')),
        "00000000 00 01 0A 1B-41 7F 80 B3-E0 FF 20 20-20 20 20 20 \u25E6\u263A\u25D9\u2190A\u2302\u00C7\u2502"
        "\u03B1\u2423");
    // A page of one row: the other 23 rows are empty lines, as the dump prints them.
    EXPECT_EQ(rows.substr(rows.find('\n')), std::string(24, '\n'));
    Command(ID_VIEW_TEXT);
    const std::string textView = Copied();
    EXPECT_EQ(textView.substr(0, textView.find('\n', textView.find('\n') + 1) + 1),
              " OFFSET                            MEMORY ASCII\n"
              "00000000 \u25E6\u263A\u25D9\u2190A\u2302\u00C7\u2502\u03B1\u2423\n");
}

TEST_F(CopyPageTest, CtrlCAndTheMenuCopyOnlyWithAnImage) {
    Press(VkLetter('C'), 3);
    Command(ID_VIEW_COPY_PAGE);
    EXPECT_EQ(ClipboardWrites(), 0);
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
