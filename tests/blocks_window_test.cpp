// The compressed blocks in the window on the grid: the Blocks dialog's list as the dump's --scan
// prints it, its steps, Cancel and no block, a block opened as the image in every view with Search,
// Follow and Back, Close Block, the title and the menu, what stays the cartridge's, and Save Fixed
// Copy with its refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "app/block_image.h"
#include "app/image_file.h"
#include "app/save_fixed_copy.h"
#include "platform/resource_types.h"
#include "resources/resource_ids.h"
#include "tests/block_cartridge.h"
#include "tests/dump_process.h"
#include "tests/grid_app_fixture.h"

namespace {

// Drives the window on the test grid with commands, keys and dialog scripts, and checks much of
// what it shows against the dump run on the same file. Each fixture test starts with a cartridge
// written anew and loaded. A dialog script runs while its dialog is open, so it copies what it
// reads into locals, and the checks follow once the command has returned. AppState is shared with
// the window: tests set the top offset, search text or load address there and read back the
// outcome. Results of dialogs, message boxes and beeps pile up in the fixture, so their order and
// counts matter.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The colon and the space belong to the match, so asking for "crc1" does not pick up the line of
// "crc1_computed". The first match wins, and a name that no line carries gives an empty string.
std::string HeaderValue(const std::string& header, const std::string& name) {
    // With position 0, rfind can match only at the start of a line, which makes it a prefix test.
    for (const std::string& line : LinesOf(header))
        if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
    return "";
}

class BlocksWindowTest : public GridAppTest {
  protected:
    // The load takes the same path as any later one in the tests, so each test begins in the
    // cartridge with no block shown.
    void SetUp() override {
        GridAppTest::SetUp();
        cartridge = BlockCartridgeLogical();
        path = WriteFile("cart.z64", cartridge);
        OpenImageFile(window, path.c_str(), nullptr);
        Pump();
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on without
        // an image.
        ASSERT_NE(AppState.imageBase, nullptr);
    }

    std::vector<std::string> Page() {
        std::vector<std::string> lines;
        for (int line = 1; line <= 25; ++line)
            lines.push_back(Line(line));
        return lines;
    }

    // Runs View > Blocks... with the script's part, after which the dialog is closed by Esc.
    void Blocks(const std::function<void(Window*)>& script) {
        // The script must be in place before the command, because the dialog has opened, run it
        // and closed by the time Command returns.
        SetDialogScript(script);
        Command(ID_VIEW_BLOCKS);
        // Cleared so that a later dialog does not run a script whose captured references point to
        // locals that are gone.
        SetDialogScript(nullptr);
    }

    // Opens the block listed at index, once the scan has run through.
    void OpenListed(int index) {
        Blocks([index](Window* dialog) {
            // Without this, only the blocks of the first scan step would be listed, and index 2,
            // the Yay0 block, would not exist yet.
            LetTimePass(dialog);
            ClickListItem(dialog, IDC_BLOCK_LIST, index);
            ClickButton(dialog, IDC_BLOCK_OPEN);
        });
    }

    // The logical bytes, which are also the file's bytes since z64 stores them in the console's
    // order. Tests compare the file with them and build changed cartridges from them.
    std::vector<uint8_t> cartridge;
    std::string path;
};

TEST_F(BlocksWindowTest, TheListHoldsTheDumpsScanLinesTheFirstStepAtOnceTheRestAsTimePasses) {
    const DumpRun scan = RunDump({"--scan", "--byte-order=z64", path});
    // The dump exits with 0 when it has found blocks; for a cartridge without one it exits with 1.
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    const std::vector<std::string> lines = LinesOf(scan.out);
    ASSERT_EQ(lines.size(), 3u) << scan.out;
    std::vector<std::string> atOnce, listed;
    std::string noteAtOnce, noteAtEnd, closeText;
    // Starts at a value the check below refuses, so a script that never ran cannot pass for a scan
    // that took one round.
    int rounds = -1;
    Blocks([&](Window* dialog) {
        // Read before any time passes, so it holds just what the step made at the opening has
        // found.
        atOnce = ListItems(dialog, IDC_BLOCK_LIST);
        noteAtOnce = ControlText(dialog, IDC_BLOCK_PROGRESS);
        rounds = LetTimePass(dialog);
        listed = ListItems(dialog, IDC_BLOCK_LIST);
        noteAtEnd = ControlText(dialog, IDC_BLOCK_PROGRESS);
        closeText = ControlText(dialog, IDCANCEL);
    });
    // The first MiB of offsets is scanned before the dialog shows; the Yay0 block lies past it.
    EXPECT_EQ(atOnce, std::vector<std::string>(lines.begin(), lines.begin() + 2));
    // 0x100000 of 0x110000 offsets is 16/17, or 94.1%, shown without the fraction.
    EXPECT_EQ(noteAtOnce, "Scanning: 00100000 of 00110000 (94%), 2 found");
    // The 0x10000 offsets left after the first MiB fit into a single further step.
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(listed, lines);
    EXPECT_EQ(noteAtEnd, "3 blocks");
    EXPECT_EQ(closeText, "Close");
    // Eight hex digits, two spaces and the four letters of the format make up the 14 characters.
    // The offset is odd, which later tests use to tell the block's own place from its row's.
    EXPECT_EQ(lines[0].substr(0, 14), "00020001  Yaz0");
    ASSERT_FALSE(DialogRecords().empty());
    EXPECT_EQ(DialogRecords().back().templateName, "BlocksDialogBox");
    EXPECT_EQ(DialogRecords().back().caption, "Blocks");
    EXPECT_FALSE(DialogRecords().back().forced) << "Esc closes it once the scan is over";
}

TEST_F(BlocksWindowTest, EnterOrADoubleClickGoesToTheBlockInTheCartridgeAndBackReturns) {
    struct Case {
        const char* how;
        int index;
        uint32_t offset;
    };
    const Case cases[] = {{"enter", 0, kYaz0At}, {"double-click", 1, kMio0At}, {"enter", 2, kYay0At}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A place other than 0 and other than any block's, so that the return by Back can be told
        // from a jump to the top.
        AppState.topOffset = 0x100;
        Blocks([&c](Window* dialog) {
            LetTimePass(dialog);
            if (std::strcmp(c.how, "enter") == 0) {
                ClickListItem(dialog, IDC_BLOCK_LIST, c.index);
                PressEnter(dialog);
            } else {
                DoubleClickListItem(dialog, IDC_BLOCK_LIST, c.index);
            }
        });
        // The dialog ends with 1 when a block was gone to; closing it without a choice gives 0, as
        // the Cancel test shows.
        EXPECT_EQ(DialogRecords().back().result, 1);
        Pump();
        // Rows of the Program view start at multiples of 4, so the block at 0x20001 is reached at
        // 0x20000.
        EXPECT_EQ(uint32_t(AppState.topOffset), c.offset & ~3u) << "the Program row that holds the block";
        // Enter and a double click only move the cartridge's page; opening the block as the image
        // takes the Open button.
        EXPECT_FALSE(BlockShown());
        Press(VK_BACK);
        EXPECT_EQ(AppState.topOffset, 0x100);
    }
}

TEST_F(BlocksWindowTest, TheBlockOpenedIsTheImageOfEveryViewAsItsUnpackedBytesLoadedWouldBe) {
    ScratchDir scratch;
    const std::string extracted = scratch.File("block.z64");
    const DumpRun extract = RunDump({"--extract=20001", "--output=" + extracted, "--byte-order=z64", path});
    ASSERT_EQ(extract.exitCode, 0) << extract.err;
    const std::string unpacked = ReadFileBytes(extracted);
    const std::vector<uint8_t> produced = BlockProgramBytes();
    // The dump's output is checked against the known program first, so a difference between the
    // pages further down lies in the window and not in the extracted file.
    ASSERT_EQ(unpacked, std::string(produced.begin(), produced.end()));

    OpenListed(0);
    Pump();
    ASSERT_TRUE(BlockShown());
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - cart.z64 > Yaz0 at 00020001");
    EXPECT_EQ(AppState.imageSize, produced.size());
    // The block opens at its own start, whatever place the cartridge was at.
    EXPECT_EQ(AppState.topOffset, 0);
    struct Shown {
        int view;
        int keys;
        std::vector<std::string> page;
    };
    std::vector<Shown> shown;
    for (int view : {ID_VIEW_MEMORY, ID_VIEW_PROGRAM, ID_VIEW_TEXT}) {
        Command(view);
        for (int keys : {0, 1}) {
            // Both pages are reached from 0, so the second is exactly one Page Down away in each
            // view, whatever the view before it left behind.
            AppState.topOffset = 0;
            if (keys == 1) Press(VK_NEXT);
            Pump();
            shown.push_back({view, keys, Page()});
        }
    }
    // The same pages of the unpacked bytes loaded as a file in the console's order.
    Command(ID_VIEW_BYTE_ORDER_Z64);
    // The order has to be chosen by hand before this load: the unpacked bytes begin with a jump
    // and not with a cartridge's first word, so detection would fall back to v64 and swap the
    // bytes in each pair.
    OpenImageFile(window, extracted.c_str(), nullptr);
    Pump();
    EXPECT_FALSE(BlockShown());
    for (const Shown& s : shown) {
        SCOPED_TRACE(testing::Message() << "view " << s.view << ", page " << s.keys);
        Command(s.view);
        AppState.topOffset = 0;
        if (s.keys == 1) Press(VK_NEXT);
        Pump();
        EXPECT_EQ(Page(), s.page);
    }
}

TEST_F(BlocksWindowTest, SearchFollowAndBackWorkInsideTheBlockAndBackFromItsFirstPlaceLeavesIt) {
    // A place known only to the cartridge's history. The last Back in this test has to arrive
    // here, which shows that opening the block did not lose that history.
    AppState.topOffset = 0x300;
    OpenListed(0);
    Pump();
    ASSERT_TRUE(BlockShown());
    // The text stands in the cartridge too, after the block's offset: a search of the cartridge
    // would end there.
    std::strcpy(AppState.searchText, kBlockText);
    AppState.searchMode = kSearchAscii;
    Command(ID_SEARCH_NEXT);
    EXPECT_EQ(uint32_t(AppState.topOffset), kBlockTextAt);
    EXPECT_EQ(GridBeepCount(), 0);

    // Follow acts on the row at the top of the page, so the page goes back to the block's first
    // row, which holds a jump.
    Press(VK_HOME);
    Command(ID_VIEW_FOLLOW);
    EXPECT_EQ(AppState.topOffset, 0x10) << "the jump of the block's first row";
    // Who refers to the row: the jump at the start of each of the block's 16 copies of its first
    // 256 bytes, none of the cartridge's rows.
    std::vector<std::string> references;
    // Set directly instead of through Blocks, which would send its own command. The references
    // asked for are those to the row at the top, now 0x10.
    SetDialogScript([&](Window* dialog) { references = ListItems(dialog, IDC_REFERENCE_LIST); });
    Command(ID_VIEW_REFERENCES);
    SetDialogScript(nullptr);
    ASSERT_EQ(references.size(), 16u);
    for (size_t i = 0; i < references.size(); ++i) {
        char offset[16];
        // The copies lie 0x100 apart, so entry 3 has to begin with "00000300". This also pins down
        // the order of the list.
        std::snprintf(offset, sizeof offset, "%.8X", unsigned(i * 0x100));
        EXPECT_EQ(references[i].substr(0, 8), offset);
    }
    EXPECT_EQ(AppState.topOffset, 0x10) << "Esc in the dialog leaves the page";
    // This Back undoes the Follow and the next one already leaves the block, so the search and
    // Home before them take no Back of their own.
    Press(VK_BACK);
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_TRUE(BlockShown());
    // From the block's first place: the cartridge, at the block's Program row, with its history.
    Press(VK_BACK);
    EXPECT_FALSE(BlockShown());
    // Leaving lands on the row at 0x20000, since the block's offset 0x20001 is not a multiple of
    // 4.
    EXPECT_EQ(uint32_t(AppState.topOffset), kYaz0At & ~3u);
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - cart.z64 [z64]");
    EXPECT_EQ(AppState.imageSize, kBlockCartridgeSize);
    Press(VK_BACK);
    EXPECT_EQ(AppState.topOffset, 0x300) << "the cartridge's place before the block was gone to";
    // The search text and mode are still those set inside the block, so only the image being
    // searched has changed.
    Command(ID_SEARCH_NEXT);
    EXPECT_EQ(uint32_t(AppState.topOffset), kCartridgeTextAt) << "the search reads the cartridge again";
}

TEST_F(BlocksWindowTest, CloseBlockIsGrayedWithoutABlockAndBlocksIsWithOne) {
    EXPECT_EQ(MenuItemFlags(window, ID_VIEW_CLOSE_BLOCK) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(MenuItemFlags(window, ID_VIEW_BLOCKS) & MF_GRAYED, 0u);
    // Set to something other than 0 before the opening; otherwise neither the 0 inside the block
    // nor the value put back at closing could be told from an address that was never touched.
    AppState.loadAddress = 0x80000000;
    OpenListed(1);
    Pump();
    ASSERT_TRUE(BlockShown());
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - cart.z64 > MIO0 at 00040000");
    EXPECT_EQ(AppState.loadAddress, 0u) << "a block's bytes start at 0";
    EXPECT_EQ(MenuItemFlags(window, ID_VIEW_CLOSE_BLOCK) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuItemFlags(window, ID_VIEW_BLOCKS) & MF_GRAYED, MF_GRAYED);
    // Chosen anyway (a command from elsewhere), Blocks... beeps inside a block.
    const size_t dialogs = DialogRecords().size();
    Command(ID_VIEW_BLOCKS);
    EXPECT_EQ(DialogRecords().size(), dialogs);
    EXPECT_EQ(GridBeepCount(), 1);
    // Moves away from the block's start, so the check after closing shows that the place inside
    // the block does not carry over to the cartridge.
    Press(VK_NEXT);
    Command(ID_VIEW_CLOSE_BLOCK);
    Pump();
    EXPECT_FALSE(BlockShown());
    // 0x40000 is a multiple of 4 already, so unlike the Yaz0 block this one needs no rounding down
    // to its row.
    EXPECT_EQ(uint32_t(AppState.topOffset), kMio0At);
    // Checks the capacity and not the size, because clearing a vector empties it but keeps its
    // memory.
    EXPECT_EQ(AppState.block.bytes.capacity(), 0u) << "the block's bytes are given back";
    EXPECT_EQ(AppState.loadAddress, 0x80000000u);
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - cart.z64 [z64]");
    EXPECT_EQ(MenuItemFlags(window, ID_VIEW_CLOSE_BLOCK) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(MenuItemFlags(window, ID_VIEW_BLOCKS) & MF_GRAYED, 0u);
    Command(ID_VIEW_CLOSE_BLOCK);
    EXPECT_EQ(uint32_t(AppState.topOffset), kMio0At) << "nothing to close";
}

TEST_F(BlocksWindowTest, FileInfoAndTheHeaderBoxStayTheCartridgesWhileABlockIsShown) {
    // The first pair of boxes is taken with the cartridge shown and serves as the reference: box 2
    // must repeat box 0, and box 3 must repeat box 1.
    Command(ID_ABOUT_FILE_INFO);
    Command(ID_ABOUT_CARTRIDGE_HEADER);
    OpenListed(0);
    Pump();
    ASSERT_TRUE(BlockShown());
    Command(ID_ABOUT_FILE_INFO);
    Command(ID_ABOUT_CARTRIDGE_HEADER);
    const std::vector<GridMessageBox>& boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2].caption, "File Info");
    EXPECT_EQ(boxes[2].text, boxes[0].text);
    EXPECT_NE(boxes[0].text.find("QUORLAN BLOCK CART"), std::string::npos);
    EXPECT_EQ(boxes[3].caption, "Cartridge Header");
    EXPECT_EQ(boxes[3].text, boxes[1].text);
    EXPECT_TRUE(BlockShown());
    // Compares addresses, not contents: the image pointer must be on the block's own buffer again
    // once the boxes have given the cartridge's data.
    EXPECT_EQ(AppState.imageBase, AppState.block.bytes.data()) << "the block is shown again after them";
}

TEST_F(BlocksWindowTest, LoadingAnImageOrChangingTheByteOrderClosesTheBlock) {
    // With false the cartridge is built without compressed blocks; the test of an image without
    // blocks relies on the same call.
    const std::string other = WriteFile("other.z64", BlockCartridgeLogical(false));
    OpenListed(0);
    Pump();
    ASSERT_TRUE(BlockShown());
    OpenImageFile(window, other.c_str(), nullptr);
    Pump();
    EXPECT_FALSE(BlockShown());
    EXPECT_EQ(AppState.block.bytes.capacity(), 0u);
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - other.z64 [z64]");
    // A new image starts at its top, unlike Close Block, which goes to the block's row in the old
    // one.
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(MenuItemFlags(window, ID_VIEW_CLOSE_BLOCK) & MF_GRAYED, MF_GRAYED);

    OpenImageFile(window, path.c_str(), nullptr);
    Pump();
    OpenListed(0);
    Pump();
    ASSERT_TRUE(BlockShown());
    // A load that fails leaves the block shown.
    OpenImageFile(window, (path + ".missing").c_str(), nullptr);
    Pump();
    EXPECT_TRUE(BlockShown());
    // The image was detected as z64 already, so this alters the choice but not how the bytes are
    // read. The block closes all the same, and the cartridge returns at the block's row.
    Command(ID_VIEW_BYTE_ORDER_Z64);
    EXPECT_FALSE(BlockShown());
    EXPECT_EQ(uint32_t(AppState.topOffset), kYaz0At & ~3u);
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - cart.z64 [z64]");
}

TEST_F(BlocksWindowTest, CancelStopsTheScanAndKeepsWhatItListedThenCloses) {
    std::vector<std::string> listed;
    std::string note, button;
    int rounds = -1;
    bool openAfterCancel = false;
    Blocks([&](Window* dialog) {
        // Pressed before any time passes, while the scan still has offsets to go. Only the first
        // MiB has been scanned, so the list holds the blocks at 00020001 and 00040000 but not the
        // Yay0 block beyond it.
        PressEscape(dialog);
        openAfterCancel = DialogOpen(dialog);
        rounds = LetTimePass(dialog);
        listed = ListItems(dialog, IDC_BLOCK_LIST);
        note = ControlText(dialog, IDC_BLOCK_PROGRESS);
        button = ControlText(dialog, IDCANCEL);
    });
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(rounds, 0) << "no step after Cancel";
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(note, "Scan cancelled at 00100000: 2 blocks listed");
    EXPECT_EQ(button, "Close");
    EXPECT_FALSE(DialogRecords().back().forced) << "the second Esc closes it";
    // A cancelled scan still ends as a dialog closed without a choice.
    EXPECT_EQ(DialogRecords().back().result, 0);
    EXPECT_EQ(GridBeepCount(), 0);
}

TEST_F(BlocksWindowTest, AnImageWithoutBlocksBeepsAndSoDoesAChoiceOfNone) {
    // The path WriteFile returns is a temporary that lives until the end of this statement, so the
    // pointer is valid throughout the call.
    OpenImageFile(window, WriteFile("none.z64", BlockCartridgeLogical(false)).c_str(), nullptr);
    Pump();
    EXPECT_EQ(RunDump({"--scan", "--byte-order=z64", tempDir + "/none.z64"}).exitCode, 1);
    std::vector<std::string> listed;
    std::string note;
    int beepsAtEnd = -1;
    bool openAfterEnter = false;
    Blocks([&](Window* dialog) {
        LetTimePass(dialog);
        // Read before the two choices below, which separates the scan's own beep from theirs: 1
        // for the scan, then one each for Enter and Open, makes 3.
        beepsAtEnd = GridBeepCount();
        listed = ListItems(dialog, IDC_BLOCK_LIST);
        note = ControlText(dialog, IDC_BLOCK_PROGRESS);
        PressEnter(dialog);
        ClickButton(dialog, IDC_BLOCK_OPEN);
        openAfterEnter = DialogOpen(dialog);
    });
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(note, "No compressed blocks in this image");
    EXPECT_EQ(beepsAtEnd, 1) << "the scan that found none";
    EXPECT_EQ(GridBeepCount(), 3) << "Go To and Open with nothing chosen";
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(AppState.topOffset, 0);
}

TEST_F(BlocksWindowTest, ABlockThatIsNoLongerValidIsReportedAndNotOpened) {
    // An offset where no block stands, as when another program wrote the file after the listing.
    OpenBlock(window, kYaz0At + 1);
    // The failure leaves the cartridge as the image; the message box is its only trace.
    EXPECT_FALSE(BlockShown());
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].caption, "Blocks");
    // Only the start of the message is fixed here, up to the place where the reason begins.
    EXPECT_EQ(MessageBoxes()[0].text.rfind("Cannot open the block of cart.z64: ", 0), 0u)
        << MessageBoxes()[0].text;
}

// ---- Save Fixed Copy --------------------------------------------------------------------------

TEST_F(BlocksWindowTest, TheFixedCopyHasTheChecksumsHeaderComputesAndTheImageIsUntouched) {
    const DumpRun before = RunDump({"--header", "--byte-order=z64", path});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    // The cartridge must start with wrong checksums, or a copy made without correcting them would
    // pass too.
    EXPECT_EQ(HeaderValue(before.out, "crc_status"), "MISMATCH");
    const std::string copy = tempDir + "/copy.z64";
    // The answer is set before the command, because the Save dialog takes it while the command
    // runs.
    SetSaveFileAnswer(copy.c_str());
    // A block shown makes no difference: the copy is the cartridge's.
    OpenListed(0);
    Pump();
    Command(ID_FILE_SAVE_FIXED_COPY);
    // googletest evaluates the streamed part only when the check fails, so the first box is not
    // touched while the list is empty.
    EXPECT_TRUE(MessageBoxes().empty()) << MessageBoxes()[0].text;
    ASSERT_EQ(SaveFileCalls().size(), 1u);
    EXPECT_EQ(SaveFileCalls()[0].title, "Save Fixed Copy");
    EXPECT_EQ(SaveFileCalls()[0].initialFile, "cart.fixed.z64");
    EXPECT_EQ(SaveFileCalls()[0].defaultExtension, "z64");
    EXPECT_EQ(SaveFileCalls()[0].flags & OFN_OVERWRITEPROMPT, OFN_OVERWRITEPROMPT);
    const DumpRun after = RunDump({"--header", "--byte-order=z64", copy});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(HeaderValue(after.out, "crc_status"), "ok");
    // The copy must store exactly the values that the dump computed for the unchanged cartridge,
    // and not merely values that pass its check.
    EXPECT_EQ(HeaderValue(after.out, "crc1"), HeaderValue(before.out, "crc1_computed"));
    EXPECT_EQ(HeaderValue(after.out, "crc2"), HeaderValue(before.out, "crc2_computed"));
    // As the dump's --fix-checksum writes it, and nothing but the two words changed.
    const std::string dumped = tempDir + "/dumped.z64";
    ASSERT_EQ(RunDump({"--fix-checksum", "--output=" + dumped, "--byte-order=z64", path}).exitCode, 0);
    const std::string written = ReadFileBytes(copy);
    EXPECT_EQ(written, ReadFileBytes(dumped));
    const std::string stored = ReadFileBytes(path);
    EXPECT_EQ(stored, std::string(cartridge.begin(), cartridge.end())) << "the image is never written";
    // Fatal, because the loop below indexes both strings by the size of one.
    ASSERT_EQ(written.size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // Offsets 0x10 to 0x17 hold the two four-byte checksum words. The fatal check inside stops
        // at the first other byte that differs instead of reporting each one.
        if (i < 0x10 || i >= 0x18) {
            ASSERT_EQ(written[i], stored[i]) << "byte " << i;
        }
    }
    EXPECT_TRUE(BlockShown());

    // The header box of each says whether its own checksums are right.
    Command(ID_ABOUT_CARTRIDGE_HEADER);
    // This load closes the block, so the second header box is that of the copy. The first was
    // asked for with the block still shown and nevertheless tells of the cartridge.
    OpenImageFile(window, copy.c_str(), nullptr);
    Pump();
    Command(ID_ABOUT_CARTRIDGE_HEADER);
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_NE(MessageBoxes()[0].text.find("\nCRC check:               MISMATCH\n"), std::string::npos);
    EXPECT_NE(MessageBoxes()[1].text.find("\nCRC check:               ok\n"), std::string::npos);
}

TEST_F(BlocksWindowTest, ACopyThatCannotBeSavedIsToldWithTheFileAndTheReason) {
    const std::string stored = ReadFileBytes(path);
    std::string link = tempDir + "/link.z64";
    // The link is another name for the same file, so comparing the names alone would not recognise
    // the image shown.
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    struct Case {
        std::string answer;
        std::string text;
    };
    const Case cases[] = {
        {path, "Cannot save " + path + ": it is the image shown, which is never written"},
        {link, "Cannot save " + link + ": it is the image shown, which is never written"},
        {tempDir + "/no/such/folder/copy.z64",
         "Cannot save " + tempDir + "/no/such/folder/copy.z64: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Boxes from earlier cases stay in the list, so each case checks for one more than before.
        const size_t boxes = MessageBoxes().size();
        SetSaveFileAnswer(c.answer.c_str());
        Command(ID_FILE_SAVE_FIXED_COPY);
        ASSERT_EQ(MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(MessageBoxes().back().caption, "Save Fixed Copy");
        EXPECT_EQ(MessageBoxes().back().text, c.text);
        // Checked after each case, since writing through the path or the link would change the
        // loaded file itself.
        EXPECT_EQ(ReadFileBytes(path), stored);
    }
    // Cancel: nothing written, nothing told.
    const size_t boxes = MessageBoxes().size();
    SetSaveFileAnswer(nullptr);
    Command(ID_FILE_SAVE_FIXED_COPY);
    EXPECT_EQ(MessageBoxes().size(), boxes);
}

TEST_F(BlocksWindowTest, ACartridgeWhoseChecksumsCannotBeComputedIsToldBeforeANameIsAsked) {
    std::vector<uint8_t> unknown = cartridge;
    // XOR with 0xFF flips every bit, so the byte differs from the old one whatever its value was.
    unknown[0x100] ^= 0xFF; // another boot code
    OpenImageFile(window, WriteFile("unknown.z64", unknown).c_str(), nullptr);
    Pump();
    const DumpRun dump = RunDump(
        {"--fix-checksum", "--output=" + tempDir + "/x.z64", "--byte-order=z64", tempDir + "/unknown.z64"});
    EXPECT_EQ(dump.exitCode, 2);
    // An answer is ready although none should be needed; the empty list of calls below shows that
    // the failure came before the question.
    SetSaveFileAnswer((tempDir + "/x.z64").c_str());
    Command(ID_FILE_SAVE_FIXED_COPY);
    EXPECT_TRUE(SaveFileCalls().empty());
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text.rfind("Cannot make a copy of unknown.z64: the boot code is unknown", 0),
              0u)
        << MessageBoxes()[0].text;
    // Drops the window's own opening words and looks for the rest in the dump's error output, so
    // both must give the same reason.
    EXPECT_NE(
        dump.err.find(MessageBoxes()[0].text.substr(std::strlen("Cannot make a copy of unknown.z64: "))),
        std::string::npos)
        << "the dump's reason: " << dump.err;
}

TEST(FixedCopyName, TheProposedNameKeepsTheExtensionAfterFixed) {
    struct Case {
        const char* title;
        const char* name;
    };
    // The last dot decides: "a.b.v64" is split before "v64". A dot at the very start begins no
    // extension, so ".hidden" gets the addition at its end, while "game." has an empty extension
    // and keeps its dot last.
    const Case cases[] = {
        {"game.z64", "game.fixed.z64"}, {"game", "game.fixed"},   {"a.b.v64", "a.b.fixed.v64"},
        {".hidden", ".hidden.fixed"},   {"game.", "game.fixed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        char name[64];
        ProposeFixedCopyName(c.title, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
}

} // namespace
