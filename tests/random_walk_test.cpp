// A long random walk of the user's commands and keys through the main window on the grid: after
// every paint the page start is even and within the image, the view and its row stride belong
// together, and no painter has read past the image (in-memory images end at a guard page).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"

namespace {

// Drives the grid window with random keys, commands, image changes and dialog answers drawn from
// one fixed seed. The test first makes the same images as files and as guarded memory, then sets a
// paint hook, posts one action a step and pumps the program's messages. The hook calls
// CheckAfterPaint, which keeps the first violation, on which the loop stops, and counts what the
// walk reached. Minimum counts at the end fail a walk that does too little.
constexpr int kSteps = 100000;
// Images, actions and dialog answers all draw from the one generator in turn, so a draw added or
// removed anywhere changes the whole walk after it.
constexpr uint32_t kSeed = 0x51A7E64u;

// Pages of 0 to 3 for each view's page size, each also one byte longer (an odd size), and a few
// sizes around the smallest page.
std::vector<size_t> ImageSizes() {
    // A page is 24 rows, so 96, 384 and 1536 bytes for strides of 4, 16 and 64. Repeated sizes,
    // such as 0 and 1 from each page size, are kept and are simply picked more often.
    std::vector<size_t> sizes = {1, 2, 3, 95, 97, 383, 385};
    for (size_t page : {96u, 384u, 1536u})
        for (size_t pages = 0; pages <= 3; ++pages) {
            sizes.push_back(pages * page);
            sizes.push_back(pages * page + 1);
        }
    return sizes;
}

// Letters a to h, so that short ASCII strings and their HEXA spellings match now and then.
std::vector<uint8_t> ImageBytes(size_t size, std::mt19937& random) {
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>('a' + random() % 8);
    return bytes;
}

class RandomWalk : public GridAppTest {
  protected:
    // Gives 0 to count - 1; count must not be zero.
    uint32_t Pick(uint32_t count) { return static_cast<uint32_t>(random() % count); }

    void CheckAfterPaint() {
        ++paintsChecked;
        // Only the first violation is kept, since later ones may just follow from it. The paint is
        // still counted.
        if (!violation.empty()) return;
        const bool validPair = (AppState.viewMode == kViewMemory && AppState.rowStride == kStrideMemory) ||
                               (AppState.viewMode == kViewProgram && AppState.rowStride == kStrideProgram) ||
                               (AppState.viewMode == kViewText && AppState.rowStride == kStrideText);
        // The start of the last full page, in signed 64 bits so that a short image gives a
        // negative number and no wrap. With stride 4, size 95 gives -1, so only 0 is allowed; size
        // 97 gives 1, and again only 0 passes, as 1 is odd.
        const int64_t limit =
            static_cast<int64_t>(AppState.imageSize) - kPageRows * int64_t{AppState.rowStride};
        const int64_t top = AppState.topOffset;
        char text[200];
        if (!validPair)
            std::snprintf(text, sizeof text, "view %u with row stride %u", AppState.viewMode,
                          AppState.rowStride);
        else if (top % 2 != 0 || top < 0 || top > std::max<int64_t>(0, limit))
            std::snprintf(text, sizeof text, "topOffset 0x%X for image size %u, stride %u",
                          static_cast<uint32_t>(AppState.topOffset), AppState.imageSize, AppState.rowStride);
        else {
            CountCoverage(top, limit);
            return;
        }
        violation = std::string(text) + " at step " + std::to_string(step);
    }

    // What the walk reached, so that a walk that stopped doing anything cannot pass unseen.
    void CountCoverage(int64_t top, int64_t limit) {
        if (AppState.imageBase == nullptr) return;
        // Relies on the three view constants being consecutive from kViewMemory, and on the view
        // having been checked before this is called.
        ++imagePaints[AppState.viewMode - kViewMemory];
        // An odd limit is rounded down to the even start before it: size 385 at stride 4 has limit
        // 289 and its last page at 288.
        if (limit > 0 && top == limit - (limit & 1)) ++lastPagePaints;
        if (top > 0 && top < limit) ++middlePaints;
        if (AppState.imageMapping != nullptr) ++filePaints;
    }

    void LoadFile() {
        const bool cancel = Pick(10) == 0;
        // A null answer stands for a cancelled dialog, one load in ten. It is set before the key
        // or command is posted, because the dialog opens when that message is handled.
        SetOpenFileAnswer(cancel ? nullptr : files[Pick(static_cast<uint32_t>(files.size()))].c_str());
        if (Pick(2) == 0)
            PostKey(VkLetter('L'), CtrlCharacter('L'));
        else
            PostCommand(ID_FILE_LOAD);
    }

    // As a load would: the old image released, the new one at page 0, a repaint with erasing.
    void InstallInMemoryImage() {
        const size_t index = Pick(static_cast<uint32_t>(guarded.size()));
        ReleaseImage();
        // The memory belongs to the GuardedImage, so no file or mapping may be left recorded for
        // it. The null mapping also keeps these paints out of filePaints.
        AppState.imageFile = kNoFile;
        AppState.imageMapping = nullptr;
        guarded[index]->Install();
        // The new image may be shorter than the old one, whose page start could then lie past the
        // end.
        AppState.topOffset = 0;
        InvalidateRect(window, true);
    }

    void PressKey() {
        const uint32_t keys[] = {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, 0x20};
        PostKey(keys[Pick(std::size(keys))]);
    }

    void SwitchView() {
        // With Ctrl held, a letter's character is its place in the alphabet: M is 13, P 16, T 20.
        // Ctrl+M and Return thus share character 13 and differ only in the key.
        const struct {
            int command;
            uint32_t key;
            int character;
        } views[] = {{ID_VIEW_MEMORY, VkLetter('M'), 13},
                     {ID_VIEW_MEMORY, kVkReturn, 13},
                     {ID_VIEW_PROGRAM, VkLetter('P'), 16},
                     {ID_VIEW_TEXT, VkLetter('T'), 20}};
        const auto& view = views[Pick(std::size(views))];
        if (Pick(2) == 0)
            PostCommand(view.command);
        else
            PostKey(view.key, view.character);
    }

    // Gives, in the order of the cases, any 32-bit value, one within the image or up to 3999 past
    // its end, a negative one, one on either side of the largest signed 32-bit value (0x7FFFFFF0
    // to 0x8000000F), one with a blank, a prefix and trailing letters, and nothing at all.
    std::string OffsetText() {
        char text[32];
        switch (Pick(6)) {
        case 0: std::snprintf(text, sizeof text, "%X", static_cast<uint32_t>(random())); break;
        case 1: std::snprintf(text, sizeof text, "%x", Pick(AppState.imageSize + 4000)); break;
        case 2: std::snprintf(text, sizeof text, "-%X", Pick(0x10000)); break;
        case 3: std::snprintf(text, sizeof text, "%X", 0x7FFFFFF0u + Pick(32)); break;
        case 4: std::snprintf(text, sizeof text, " 0x%X zz", Pick(5000)); break;
        default: text[0] = '\0'; break;
        }
        return text;
    }

    // Up to four characters, plain or as hexadecimal pairs ('a' becomes 61). The dialog's mode is
    // drawn separately, so a pair spelling may well be searched as ASCII and the other way round.
    std::string SearchText() {
        std::string text;
        const uint32_t length = Pick(5);
        const bool hexa = Pick(2) == 0;
        for (uint32_t i = 0; i < length; ++i) {
            if (hexa) {
                char pair[3];
                std::snprintf(pair, sizeof pair, "%02X", 'a' + Pick(8));
                text += pair;
            } else {
                // Nine letters against the images' eight: a text with an 'i' in it cannot be
                // found, which exercises the failed search.
                text.push_back(static_cast<char>('a' + Pick(9)));
            }
        }
        if (Pick(8) == 0) text = "zz"; // no hexadecimal digit: the empty HEXA pattern
        return text;
    }

    void Dismiss(Window* dialog) {
        switch (Pick(5)) {
        case 0: PressEscape(dialog); break;
        case 1: PressCloseBox(dialog); break;
        case 2: ClickButton(dialog, IDCANCEL); break;
        case 3: ClickButton(dialog, IDOK); break;
        default: PressEnter(dialog); break;
        }
    }

    void OpenOffsetDialog() {
        const std::string text = OffsetText();
        // The text is drawn now and captured by value, as the script runs after this method has
        // returned. Draws inside the script happen when the dialog opens. One time in four the
        // field is left as the dialog filled it.
        SetDialogScript([this, text](Window* dialog) {
            if (Pick(4) != 0) TypeText(dialog, IDC_OFFSET, text.c_str());
            Dismiss(dialog);
        });
        if (Pick(2) == 0)
            PostKey(VkLetter('A'), CtrlCharacter('A'));
        else
            PostCommand(ID_VIEW_ADDRESS_OFFSET);
    }

    void OpenSearchDialog() {
        const std::string text = SearchText();
        // One time in three the mode buttons are left alone, shown by 0; otherwise HEXA and ASCII
        // are equally likely.
        const int mode = Pick(3) == 0 ? 0 : (Pick(2) == 0 ? IDC_HEXA : IDC_ASCII);
        SetDialogScript([this, text, mode](Window* dialog) {
            if (Pick(4) != 0) TypeText(dialog, IDC_STRING, text.c_str());
            if (mode != 0) ClickButton(dialog, mode);
            Dismiss(dialog);
        });
        if (Pick(2) == 0)
            PostKey(VkLetter('S'), CtrlCharacter('S'));
        else
            PostCommand(ID_SEARCH_SEARCH);
    }

    void TakeStep() {
        // The bounds are running totals: 40 in 100 steps are keys, 15 view switches, 3 file loads,
        // 3 memory images, 10 offset dialogs, 7 searches, 18 Ctrl+N and 2 each of the last two.
        // The minimum counts at the end of the test depend on these shares.
        const uint32_t choice = Pick(100);
        if (choice < 40)
            PressKey();
        else if (choice < 55)
            SwitchView();
        else if (choice < 58)
            LoadFile();
        else if (choice < 61)
            InstallInMemoryImage();
        else if (choice < 71)
            OpenOffsetDialog();
        else if (choice < 78)
            OpenSearchDialog();
        else if (choice < 96)
            PostKey(VkLetter('N'), CtrlCharacter('N'));
        else if (choice < 98)
            PostCommand(ID_ABOUT_FILE_INFO);
        else
            PostCommand(ID_ABOUT_ABOUT);
    }

    std::mt19937 random{kSeed};
    std::vector<std::string> files;
    std::vector<std::unique_ptr<GuardedImage>> guarded;
    // A member and not a local of the test, so that the paint hook can name the step in its
    // message.
    int step = 0;
    long paintsChecked = 0;
    // Paints with an image loaded, in the order memory, program, text.
    long imagePaints[3] = {};
    long lastPagePaints = 0, middlePaints = 0, filePaints = 0;
    std::string violation;
};

TEST_F(RandomWalk, KeepsThePageWithinTheImageAndTheViewConsistent) {
    int fileNumber = 0;
    for (size_t size : ImageSizes()) {
        const std::vector<uint8_t> bytes = ImageBytes(size, random);
        files.push_back(WriteFile("image" + std::to_string(fileNumber++) + ".v64", bytes));
        guarded.push_back(std::make_unique<GuardedImage>(bytes));
        ASSERT_TRUE(guarded.back()->ok());
    }
    // Set after the images are made, so the checks begin with the walk itself.
    SetPaintHook([this](Window*) { CheckAfterPaint(); });

    for (step = 0; step < kSteps && violation.empty(); ++step) {
        TakeStep();
        // A false result means the program quit, which no step asks for; the walk cannot go on
        // without it.
        ASSERT_TRUE(PumpProgram()) << "quit at step " << step << ": "
                                   << (FirstFailedCall() != nullptr ? FirstFailedCall() : "no failed call");
    }
    EXPECT_EQ(violation, "") << "seed " << kSeed;
    EXPECT_EQ(FirstFailedCall(), nullptr);
    // For 100000 steps these ask for more than 50000 paints, 5000 in each view, 1000 on the last
    // page, 1000 between the ends, 5000 from files and 10000 dialogs.
    EXPECT_GT(paintsChecked, kSteps / 2);
    for (long paints : imagePaints)
        EXPECT_GT(paints, kSteps / 20);
    EXPECT_GT(lastPagePaints, kSteps / 100);
    EXPECT_GT(middlePaints, kSteps / 100);
    EXPECT_GT(filePaints, kSteps / 20);
    EXPECT_GT(DialogRecords().size(), static_cast<size_t>(kSteps / 10));
    std::printf(
        "paints %ld; with an image: memory %ld, program %ld, text %ld, from files %ld; last page %ld, "
        "between %ld; dialogs %zu\n",
        paintsChecked, imagePaints[0], imagePaints[1], imagePaints[2], filePaints, lastPagePaints,
        middlePaints, DialogRecords().size());
    EXPECT_TRUE(State().alive);
}

} // namespace
