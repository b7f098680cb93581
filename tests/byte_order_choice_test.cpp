// Every byte order in the window, on the grid: a Load reads the first word, View > Byte Order
// rereads the image in the chosen order at the same page, and the title names any order but v64.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/image_file.h"
#include "image/file_info.h"
#include "resources/resource_ids.h"
#include "search/search.h"
#include "tests/grid_app_fixture.h"
#include "tests/sample_orders.h"

namespace {

// Loads one cartridge stored in each of the three byte orders and checks that the window shows the
// same logical bytes, taking the dump's page as the reference. Load opens a file and lets the
// window paint; Page and DumpPage then give both sides as text that can be compared directly. The
// order chosen in the menu and the order in effect are separate: RadioChecked tells the first and
// AppState.byteOrder the second, and with Detect chosen the second depends on the file.
class ByteOrderChoiceTest : public GridAppTest {
  protected:
    void Load(const std::string& path) {
        OpenImageFile(window, path.c_str(), nullptr);
        Pump();
    }
    // The page as the dump prints it: the lines the window shows, trailing blanks trimmed.
    std::string Page() {
        // Each line gets its own line break, the last included, so the text can equal the dump's
        // whole output.
        std::string text;
        for (int line = 1; line <= 25; ++line)
            text += Line(line) + "\n";
        return text;
    }
    std::string DumpPage(const std::string& path, const std::string& order, const std::string& offset) {
        const DumpRun run = RunDump({"--byte-order=" + order, "--offset=" + offset, path});
        // Not an ASSERT, which returns without a value and so does not compile in a function that
        // returns a string.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }
    std::string Title() { return WindowTitle(window); }
    int RadioChecked() {
        // Ends as 0 when no item is checked, as the item's id when exactly one is, and as -1 when
        // several are, since a value other than 0 never becomes an id again. The loop needs the
        // ids from Detect to N64 to be consecutive.
        int checked = 0;
        for (int item = ID_VIEW_BYTE_ORDER_DETECT; item <= ID_VIEW_BYTE_ORDER_N64; ++item)
            if (MenuItemCheck(window, item) == int(MF_CHECKED)) checked = checked == 0 ? item : -1;
        return checked;
    }

    SampleOrders sample;
};

TEST_F(ByteOrderChoiceTest, ALoadReadsEachStoredOrderAsTheConsoleHasIt) {
    // One page serves all three files: the stored bytes differ, but read in their own order they
    // are the same cartridge.
    const std::string v64Page = DumpPage(sample.v64, "v64", "1000");
    const struct {
        std::string order;
        const char* title;
    } cases[] = {
        {"v64", "Quorlan 64 - sample.v64"},
        {"z64", "Quorlan 64 - sample.z64 [z64]"},
        {"n64", "Quorlan 64 - sample.n64 [n64]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        Load(sample.Of(c.order));
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(AppState.byteOrder, c.order == "z64"   ? ByteOrder::Z64
                                      : c.order == "n64" ? ByteOrder::N64
                                                         : ByteOrder::V64);
        AppState.topOffset = 0x1000;
        // The offset was written straight into the state, so a repaint has to be asked for before
        // the page is read.
        InvalidateRect(window, true);
        Pump();
        EXPECT_EQ(Page(), v64Page) << "the same cartridge shows the same page";
        // Detection sets the order in effect but leaves the choice on Detect.
        EXPECT_EQ(RadioChecked(), ID_VIEW_BYTE_ORDER_DETECT);
    }
}

TEST_F(ByteOrderChoiceTest, AFirstWordThatNamesNoOrderIsReadAsV64AsBefore) {
    const std::string path = sample.dir.File("plain.bin");
    WriteFileBytes(path, "\x11\x22\x33\x44\x55\x66\x77\x88");
    Load(path);
    EXPECT_EQ(Title(), "Quorlan 64 - plain.bin");
    EXPECT_EQ(AppState.byteOrder, ByteOrder::V64);
    // Eight digits, two spaces and one word make 18 characters. As v64 the bytes in each pair
    // change places, so 11 22 33 44 reads as 22114433.
    EXPECT_EQ(Line(2).substr(0, 18), "00000000  22114433");
    // And a file shorter than a word.
    WriteFileBytes(path, "\x80\x37");
    // These are the first two bytes of a z64 cartridge, but detection needs the whole four-byte
    // word.
    Load(path);
    EXPECT_EQ(AppState.byteOrder, ByteOrder::V64);
    EXPECT_EQ(Title(), "Quorlan 64 - plain.bin");
}

TEST_F(ByteOrderChoiceTest, ChoosingAnOrderRereadsTheImageAtTheSamePage) {
    Load(sample.z64);
    Press(VK_NEXT);
    Press(VK_NEXT);
    // Two pages of 0x60 bytes each; a place other than 0 shows whether the reread keeps it.
    ASSERT_EQ(AppState.topOffset, 0xC0);
    // V64 comes again just before Detect, so the last choice has to bring z64 back by reading the
    // file's first word and cannot pass by changing nothing.
    const struct {
        int item;
        const char* order;
        const char* title;
    } choices[] = {
        {ID_VIEW_BYTE_ORDER_V64, "v64", "Quorlan 64 - sample.z64"},
        {ID_VIEW_BYTE_ORDER_N64, "n64", "Quorlan 64 - sample.z64 [n64]"},
        {ID_VIEW_BYTE_ORDER_Z64, "z64", "Quorlan 64 - sample.z64 [z64]"},
        {ID_VIEW_BYTE_ORDER_V64, "v64", "Quorlan 64 - sample.z64"},
        {ID_VIEW_BYTE_ORDER_DETECT, "z64", "Quorlan 64 - sample.z64 [z64]"},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.title);
        const int paints = State().erasingPaints;
        Command(choice.item);
        EXPECT_EQ(RadioChecked(), choice.item);
        EXPECT_EQ(Title(), choice.title);
        EXPECT_EQ(AppState.topOffset, 0xC0) << "the same page offset";
        // Each choice repaints with erasing exactly once, even where the order in effect is the
        // one before it.
        EXPECT_EQ(State().erasingPaints, paints + 1);
        EXPECT_EQ(Page(), DumpPage(sample.z64, choice.order, "C0"));
    }
}

TEST_F(ByteOrderChoiceTest, AChosenOrderHoldsForLaterLoadsAndDetectDetectsAgain) {
    Command(ID_VIEW_BYTE_ORDER_N64); // before any image: only the choice changes
    EXPECT_EQ(RadioChecked(), ID_VIEW_BYTE_ORDER_N64);
    EXPECT_EQ(State().paints, 1) << "nothing to repaint";
    // The file's own first word says z64, but a fixed choice overrides detection.
    Load(sample.z64);
    EXPECT_EQ(AppState.byteOrder, ByteOrder::N64);
    EXPECT_EQ(Title(), "Quorlan 64 - sample.z64 [n64]");
    Load(sample.v64);
    EXPECT_EQ(AppState.byteOrder, ByteOrder::N64);
    EXPECT_EQ(Title(), "Quorlan 64 - sample.v64 [n64]");
    // Detect takes effect on the image already loaded, without another load.
    Command(ID_VIEW_BYTE_ORDER_DETECT);
    EXPECT_EQ(AppState.byteOrder, ByteOrder::V64);
    EXPECT_EQ(Title(), "Quorlan 64 - sample.v64");
    Load(sample.n64);
    EXPECT_EQ(Title(), "Quorlan 64 - sample.n64 [n64]");
    Load(sample.z64);
    EXPECT_EQ(Title(), "Quorlan 64 - sample.z64 [z64]");
}

TEST_F(ByteOrderChoiceTest, SearchAndFileInfoFollowTheOrder) {
    char v64Info[512];
    Load(sample.v64);
    // Both arguments are evaluated before the string is built, so the buffer is filled by then;
    // the returned length says how much of it to take.
    const std::string expected(v64Info, size_t(FormatFileInfo(v64Info, sizeof v64Info)));
    for (const std::string& order : {std::string("z64"), std::string("n64")}) {
        SCOPED_TRACE(order);
        Load(sample.Of(order));
        char info[512];
        std::string text(info, size_t(FormatFileInfo(info, sizeof info)));
        // The texts may differ only in the order's name. If the name were absent, find would give
        // npos and replace would throw, which fails the test.
        EXPECT_EQ(text.replace(text.find(order), 3, "v64"), expected);
        strcpy(AppState.searchText, "Quorlan 64 sample text");
        AppState.searchMode = kSearchAscii;
        // The search of the pass before left the page at the match, so each order starts from the
        // top again.
        AppState.topOffset = 0;
        Command(ID_SEARCH_NEXT);
        EXPECT_EQ(AppState.topOffset, 0x1800);
    }
}

} // namespace
