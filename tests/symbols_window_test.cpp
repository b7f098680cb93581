// File > Load Symbols... on the grid: its dialog, the names it puts on the Program rows, and a file
// it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"
#include "views/names.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// plainRows holds the page as drawn before any names are loaded, so a test checks a named row as
// its plain text plus the name, and an unnamed one as equal to it.
class LoadSymbolsTest : public GridAppTest {
  protected:
    void SetUp() override {
        GridAppTest::SetUp();
        InstallPatternedImage(0x800);
        Repaint();
        plainRows = Rows();
        ASSERT_EQ(plainRows[0].substr(0, 10), "00000000  ");
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int line = 2; line < 2 + kPageRows; ++line)
            rows.push_back(Line(line));
        return rows;
    }
    void LoadSymbols(const std::string& path) {
        SetOpenFileAnswer(path.c_str());
        Command(ID_FILE_LOAD_SYMBOLS);
    }
    void Repaint() {
        // For tests that change the image directly: no command has run to repaint the window, so
        // it is invalidated and the paint pumped here.
        ASSERT_TRUE(InvalidateRect(window, true));
        Pump();
    }
    std::vector<std::string> plainRows;
};

TEST_F(LoadSymbolsTest, TheDialogAsksForASymbolFile) {
    SetOpenFileAnswer(nullptr);
    Command(ID_FILE_LOAD_SYMBOLS);
    ASSERT_EQ(OpenFileCalls().size(), 1u);
    const GridOpenFileCall& call = OpenFileCalls()[0];
    EXPECT_EQ(call.owner, window);
    const char kFilter[] = "Symbol files\0*.txt;*.sym;*.map\0All Files\0*.*";
    // The filter has nulls inside it, so its length is given: sizeof less one keeps the inner
    // nulls and drops only the literal's own terminator, where a plain C string would end after
    // "Symbol files".
    EXPECT_EQ(call.filter, std::string(kFilter, sizeof kFilter - 1));
    EXPECT_EQ(call.filterIndex, 1u);
    EXPECT_EQ(call.title, "Load Symbols");
    EXPECT_EQ(call.flags, 0x1800u);
    // Cancel: no names, no message, the page as it was.
    EXPECT_EQ(AppState.names, nullptr);
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_EQ(Rows(), plainRows);
}

TEST_F(LoadSymbolsTest, NamesShowOnTheRowsTheyNameAndTheTitleStays) {
    const std::string title = WindowTitle(window);
    // Two spellings of a symbol, then a comment line. A row covers four bytes, so address 0xc
    // falls on rows[3].
    LoadSymbols(WriteFile("game.sym", Bytes("first = 0x0;\n0000000c T fourth\n// the rest unnamed\n")));
    EXPECT_TRUE(MessageBoxes().empty());
    ASSERT_NE(AppState.names, nullptr);
    // The command's own repaint shows them; nothing else is pumped here.
    const std::vector<std::string> rows = Rows();
    EXPECT_EQ(rows[0], plainRows[0] + "  first:");
    EXPECT_EQ(rows[3], plainRows[3] + "  fourth:");
    for (size_t k : {1u, 2u, 4u, 23u})
        EXPECT_EQ(rows[k], plainRows[k]) << "row " << k;
    EXPECT_EQ(WindowTitle(window), title);
    // Copy Page copies the rows as they are drawn, names and all.
    Command(ID_VIEW_COPY_PAGE);
    EXPECT_NE(ClipboardText().find(plainRows[0] + "  first:\n"), std::string::npos) << ClipboardText();
    // With a load address, the names are of the addresses the rows show.
    AppState.loadAddress = 0x80000000u;
    // 0x80000004 less the load address is offset 4, the second row, which is Line(3).
    LoadSymbols(WriteFile("run.sym", Bytes("80000004 T second\n")));
    EXPECT_EQ(Line(3), "80000004" + plainRows[1].substr(8) + "  second:");
    EXPECT_EQ(Line(2), "80000000" + plainRows[0].substr(8)) << "the names before are replaced";
}

TEST_F(LoadSymbolsTest, ARefusedFileShowsWhyAndKeepsTheNamesBefore) {
    LoadSymbols(WriteFile("good.sym", Bytes("first = 0x0;\n")));
    Pump();
    const std::string bad = WriteFile("bad.sym", Bytes("second = 0x4;\n\nsecond 0x4\n"));
    LoadSymbols(bad);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, bad + ":3: expected '=' after the name");
    EXPECT_EQ(MessageBoxes()[0].caption, "Load Symbols");
    EXPECT_EQ(MessageBoxes()[0].owner, window);
    Pump();
    EXPECT_EQ(Line(2), plainRows[0] + "  first:");
    // The refused file's first line named address 4; this row staying plain shows that no part of
    // that file was taken over.
    EXPECT_EQ(Line(3), plainRows[1]);
    const std::string missing = tempDir + "/missing.sym";
    LoadSymbols(missing);
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(MessageBoxes()[1].text, missing + ": No such file or directory");
    Pump();
    EXPECT_EQ(Line(2), plainRows[0] + "  first:");
}

TEST_F(LoadSymbolsTest, NamesOutlastANewImageAndWorkWithoutOne) {
    // SetUp installed an image, so it is released and its pointer and size cleared before the load
    // runs without one.
    ReleaseImage();
    AppState.imageBase = nullptr;
    AppState.imageSize = 0;
    LoadSymbols(WriteFile("early.sym", Bytes("first = 0x0;\n")));
    EXPECT_TRUE(MessageBoxes().empty());
    ASSERT_NE(AppState.names, nullptr);
    InstallPatternedImage(0x800);
    Repaint();
    EXPECT_EQ(Line(2), plainRows[0] + "  first:");
}

} // namespace
