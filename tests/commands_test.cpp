// The menu, the accelerator table and the command dispatch, driven through the main window on the
// grid as a user does: menu choices, Ctrl keys and Enter.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/commands.h"
#include "platform/resource_types.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"

namespace {

// ---- The resources -----------------------------------------------------------------------

struct MenuRow {
    // The title of the popup that holds the item, repeated in each row so that the whole menu can
    // be compared as one flat list.
    const char* popup;
    const char* text; // null for a separator
    // 0 for a separator and for an item that opens a submenu, since neither sends a command.
    int commandId;
    // The item's flags without MF_SEPARATOR, which the null text already stands for.
    uint32_t flags;
};

// clang-format off
const MenuRow kExpectedMenu[] = {
    { "&File",   "Load\tCtrl+L",           101, 0          },
    { "&File",   nullptr,                  0,   0          },
    { "&File",   "Upload",                 102, MF_GRAYED  },
    { "&File",   "Download",               103, MF_GRAYED  },
    // Added after the items above, before the separator and Exit.
    { "&File",   "Load Symbols...",        105, 0          },
    { "&File",   "Save Fixed Copy...",     106, 0          },
    { "&File",   "Save Picture...",        107, 0          },
    { "&File",   nullptr,                  0,   0          },
    { "&File",   "Exit",                   104, 0          },
    { "&View",   "Memory\tCtrl+M",         201, 0          },
    { "&View",   "Program\tCtrl+P",        202, MF_CHECKED },
    { "&View",   "Text\tCtrl+T",           203, 0          },
    { "&View",   nullptr,                  0,   0          },
    { "&View",   "Address Offset\tCtrl+A", 204, 0          },
    { "&View",   nullptr,                  0,   0          },
    { "&View",   "Byte Order",             0,   MF_POPUP   },
    { "&View",   "Load Address...",        209, 0          },
    { "&View",   "Copy Page\tCtrl+C",      210, 0          },
    // Added after the items above, after a separator: following the code.
    { "&View",   nullptr,                  0,   0          },
    { "&View",   "Follow Target\tCtrl+J",  211, 0          },
    { "&View",   "Back\tBackspace",        212, 0          },
    { "&View",   "Forward\tAlt+Right",     213, 0          },
    // Added after them, after a separator: how the Program view reads each word.
    { "&View",   nullptr,                  0,   0          },
    { "&View",   "Decoder",                0,   MF_POPUP   },
    { "&View",   "Register Names",         0,   MF_POPUP   },
    { "&View",   "Pseudo-instructions",    218, 0          },
    // Added after them, after a separator: who refers to the page's address, and the names.
    { "&View",   nullptr,                  0,   0          },
    { "&View",   "References...\tCtrl+R",  219, 0          },
    { "&View",   "Go to Name...\tCtrl+E",  220, 0          },
    // Added after them, after a separator: the compressed blocks.
    { "&View",   nullptr,                  0,   0          },
    { "&View",   "Blocks...",              221, 0          },
    { "&View",   "Close Block",            222, MF_GRAYED  },
    // Added after them, after a separator: the bytes as textures.
    { "&View",   nullptr,                  0,   0          },
    { "&View",   "Graphics\tCtrl+G",       223, 0          },
    { "&View",   "Graphics Format",        0,   MF_POPUP   },
    { "&View",   "Graphics Palette...",    224, 0          },
    { "&Search", "Search\tCtrl+S",         301, 0          },
    { "&Search", "Search Next\tCtrl+N",    302, 0          },
    { "&About",  "File Info",              401, 0          },
    { "&About",  nullptr,                  0,   0          },
    { "&About",  "About",                  402, 0          },
    { "&About",  nullptr,                  0,   0          },
    { "&About",  "Cartridge Header...",    403, 0          },
};
// clang-format on

TEST(Resources, TheMenuHasItsPopupsAndItemsInOrderWithTheirStates) {
    // Flattens the popups into rows in the order of the template and compares them one by one with
    // the table, so an item that is moved fails as surely as one that is missing. Submenus appear
    // as a single row with MF_POPUP. Their items are checked in the tests that follow.
    const MenuTemplate* menu = FindMenuTemplate(&ProgramResources, "Quorlan64Menu");
    ASSERT_NE(menu, nullptr);
    std::vector<MenuRow> rows;
    for (size_t p = 0; p < menu->popupCount; ++p)
        for (size_t i = 0; i < menu->popups[p].itemCount; ++i) {
            const MenuItemTemplate& item = menu->popups[p].items[i];
            // A separator's text becomes null whatever the template holds there, while its command
            // id must really be 0.
            const bool separator = (item.flags & MF_SEPARATOR) != 0;
            rows.push_back({menu->popups[p].text, separator ? nullptr : item.text, item.commandId,
                            item.flags & ~MF_SEPARATOR});
            if (separator) {
                EXPECT_EQ(item.commandId, 0);
            }
        }
    // The loop below indexes both lists by the same number, so a difference in length has to end
    // the test here.
    ASSERT_EQ(rows.size(), std::size(kExpectedMenu));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(rows[i].popup, kExpectedMenu[i].popup);
        if (kExpectedMenu[i].text == nullptr) {
            EXPECT_EQ(rows[i].text, nullptr);
        } else {
            EXPECT_STREQ(rows[i].text, kExpectedMenu[i].text);
        }
        EXPECT_EQ(rows[i].commandId, kExpectedMenu[i].commandId);
        EXPECT_EQ(rows[i].flags, kExpectedMenu[i].flags);
    }
}

// The View menu's submenu of that name; null when it has none.
const MenuItemTemplate* ViewSubmenu(const char* text) {
    const MenuTemplate* menu = FindMenuTemplate(&ProgramResources, "Quorlan64Menu");
    if (menu == nullptr) return nullptr;
    // The View popup is taken by its position, second after File. A popup put in before it would
    // make the submenu tests look in the wrong menu.
    const MenuPopupTemplate& view = menu->popups[1];
    // The flag is tested before the text, so a plain item with the same words is not taken for the
    // submenu, and the text of a separator is not made into a string.
    for (size_t i = 0; i < view.itemCount; ++i)
        if ((view.items[i].flags & MF_POPUP) != 0 && std::string(view.items[i].text) == text)
            return &view.items[i];
    return nullptr;
}

// The View menu's Byte Order submenu: four radio items, Detect checked at start.
TEST(Resources, TheByteOrderSubmenuHasFourRadioItemsWithDetectChecked) {
    const MenuItemTemplate* submenu = ViewSubmenu("Byte Order");
    ASSERT_NE(submenu, nullptr);
    // Each item needs the radio flag, also when unchecked, and exactly one starts checked. The ids
    // 205 to 208 follow the order of the items.
    const MenuItemTemplate expected[] = {
        {"Detect", 205, MFT_RADIOCHECK | MF_CHECKED},
        {"V64", 206, MFT_RADIOCHECK},
        {"Z64", 207, MFT_RADIOCHECK},
        {"N64", 208, MFT_RADIOCHECK},
    };
    ASSERT_EQ(submenu->itemCount, std::size(expected));
    for (size_t i = 0; i < submenu->itemCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(submenu->items[i].text, expected[i].text);
        EXPECT_EQ(submenu->items[i].commandId, expected[i].commandId);
        EXPECT_EQ(submenu->items[i].flags, expected[i].flags);
    }
}

// The Program view's reading: two radio groups whose first item, the pattern table's way, is checked.
TEST(Resources, TheDecoderRegisterNamesAndGraphicsFormatSubmenusAreRadioGroupsWithTheFirstChecked) {
    const struct {
        const char* submenu;
        // A vector, because the groups differ in length: two decoders, two ways to name registers
        // and nine texel formats.
        std::vector<MenuItemTemplate> items;
    } cases[] = {
        {"Decoder",
         {{"Pattern Table", 214, MFT_RADIOCHECK | MF_CHECKED}, {"Whole VR4300", 215, MFT_RADIOCHECK}}},
        {"Register Names", {{"Numbers", 216, MFT_RADIOCHECK | MF_CHECKED}, {"ABI", 217, MFT_RADIOCHECK}}},
        // The texel formats in the order of the texel table, the window's first one checked.
        {"Graphics Format",
         {{"RGBA16", 230, MFT_RADIOCHECK | MF_CHECKED},
          {"RGBA32", 231, MFT_RADIOCHECK},
          {"IA16", 232, MFT_RADIOCHECK},
          {"IA8", 233, MFT_RADIOCHECK},
          {"IA4", 234, MFT_RADIOCHECK},
          {"I8", 235, MFT_RADIOCHECK},
          {"I4", 236, MFT_RADIOCHECK},
          {"CI8", 237, MFT_RADIOCHECK},
          {"CI4", 238, MFT_RADIOCHECK}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.submenu);
        const MenuItemTemplate* submenu = ViewSubmenu(c.submenu);
        ASSERT_NE(submenu, nullptr);
        // Besides a missing format, this catches one added to the menu but not to this table,
        // before the items are compared by index.
        ASSERT_EQ(submenu->itemCount, c.items.size());
        for (size_t i = 0; i < submenu->itemCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_STREQ(submenu->items[i].text, c.items[i].text);
            EXPECT_EQ(submenu->items[i].commandId, c.items[i].commandId);
            EXPECT_EQ(submenu->items[i].flags, c.items[i].flags);
        }
    }
}

TEST(Resources, TheAcceleratorTableHasTheSevenCharacterCodesFirstThenTheAddedKeys) {
    const AcceleratorTemplate* table = FindAcceleratorTemplate(&ProgramResources, "Quorlan64Accelerators");
    ASSERT_NE(table, nullptr);
    // Entries without flags match typed characters, and Ctrl with a letter types the letter's
    // place in the alphabet: Ctrl+L is the 12th letter, so {12, 101} loads. Backspace is a virtual
    // key instead, because its character 8 is also what Ctrl+H types.
    const AcceleratorEntry expected[] = {{1, 204},
                                         {13, 201},
                                         {16, 202},
                                         {20, 203},
                                         {12, 101},
                                         {19, 301},
                                         {14, 302},
                                         {10, 211},
                                         {VK_BACK, 212, FVIRTKEY},
                                         {VK_LEFT, 212, FVIRTKEY | FALT},
                                         {VK_RIGHT, 213, FVIRTKEY | FALT},
                                         {3, 210},
                                         {18, 219},
                                         {5, 220},
                                         {7, 223}};
    // Entries are compared by position, so a new key belongs at the same place in both tables.
    ASSERT_EQ(table->entryCount, std::size(expected));
    for (size_t i = 0; i < table->entryCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table->entries[i].key, expected[i].key);
        EXPECT_EQ(table->entries[i].commandId, expected[i].commandId);
        EXPECT_EQ(table->entries[i].flags, expected[i].flags);
    }
}

TEST(Resources, NamesAreFoundWithoutRegardToCase) {
    EXPECT_NE(FindMenuTemplate(&ProgramResources, "QUORLAN64MENU"), nullptr);
    EXPECT_NE(FindAcceleratorTemplate(&ProgramResources, "quorlan64accelerators"), nullptr);
    // Menus and accelerator tables are looked up apart, so the name of one finds nothing among the
    // other.
    EXPECT_EQ(FindMenuTemplate(&ProgramResources, "Quorlan64Accelerators"), nullptr);
    // The whole name has to match: neither a name cut short by a letter nor one with a letter too
    // many is found.
    EXPECT_EQ(FindMenuTemplate(&ProgramResources, "Quorlan64Men"), nullptr);
    EXPECT_EQ(FindMenuTemplate(&ProgramResources, "Quorlan64MenuX"), nullptr);
    // A null module or a null name finds nothing, and neither lookup may read through it.
    EXPECT_EQ(FindMenuTemplate(nullptr, "Quorlan64Menu"), nullptr);
    EXPECT_EQ(FindAcceleratorTemplate(&ProgramResources, nullptr), nullptr);
}

// One rule for every name, in both backends: ASCII letters fold, no other byte does, not even the
// neighbours of the letters that differ from them by the same bit.
TEST(Resources, NamesMatchByOneAsciiRule) {
    // An ASCII capital differs from its small letter by the bit 0x20, and so do "@" (0x40) and "`"
    // (0x60), "[" (0x5B) and "{" (0x7B), and the bytes 0xC9 and 0xE9. A comparison that ignores
    // that bit in every byte passes the letter rows and fails on these.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Quorlan64Menu", "QUORLAN64MENU", true},
        {"az", "AZ", true},
        {"", "", true},
        {"@[`{", "@[`{", true},
        {"@", "`", false},
        {"[", "{", false},
        {"Caf\xC9", "CAF\xE9", false},
        {"Menu", "Menu ", false},
        {"Menu ", "Menu", false},
        {nullptr, "Menu", false},
        {"Menu", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)"));
        EXPECT_EQ(SameResourceName(c.a, c.b), c.same);
        // Both orders are tried, so a name that is merely the start of the other, or a null on
        // either side, gives the same answer.
        EXPECT_EQ(SameResourceName(c.b, c.a), c.same);
    }
}

// Window classes are named by the same rule on the grid.
TEST(Resources, WindowClassNamesMatchByTheSameRule) {
    // Registered classes stay in the grid until it is reset. A class left by another test could
    // make a registration below fail as a duplicate.
    ResetGridProgram();
    WindowClass windowClass;
    windowClass.windowProc = DefWindowProcA;
    windowClass.className = "Caf\xC9";
    // Registration gives 0 when it fails, so a result other than 0 means the name was still free.
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
    windowClass.className = "CAF\xC9";
    EXPECT_EQ(RegisterClassExA(&windowClass), 0) << "the same name in other letters";
    // The last byte is 0xE9 where the first class has 0xC9. Outside ASCII the two do not fold, so
    // this is a new name and not a duplicate.
    windowClass.className = "caf\xE9";
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
    // A third spelling still finds the first class, so creating a window follows the same rule as
    // registering.
    EXPECT_NE(CreateWindowExA("cAf\xC9", "", 0, 0, 10, 10, nullptr), nullptr);
    ResetGridProgram();
}

// The resource directory holds names in upper case; the program asks in its own spelling.
TEST(Resources, TheDirectoryHoldsEveryNameInUpperCase) {
    // The counts are checked first because the table below indexes up to the last dialog, and
    // reading past an array would be undefined.
    ASSERT_EQ(ProgramResources.menuCount, 1u);
    ASSERT_EQ(ProgramResources.acceleratorCount, 1u);
    ASSERT_EQ(ProgramResources.dialogCount, 7u);
    const ModuleResources& r = ProgramResources;
    const struct {
        const char* held;
        const char* expected;
        // Compares addresses, so the lookup must return this very entry and not just some entry
        // with a matching name.
        bool foundAsTheProgramAsks;
    } names[] = {
        {r.menus[0].name, "QUORLAN64MENU", FindMenuTemplate(&r, "Quorlan64Menu") == &r.menus[0]},
        {r.accelerators[0].name, "QUORLAN64ACCELERATORS",
         FindAcceleratorTemplate(&r, "Quorlan64Accelerators") == &r.accelerators[0]},
        {r.dialogs[0].name, "VIEWADDRESSOFFSETDIALOGBOX",
         FindDialogTemplate(&r, "ViewAddressOffsetDialogBox") == &r.dialogs[0]},
        {r.dialogs[1].name, "SEARCHDIALOGBOX", FindDialogTemplate(&r, "SearchDialogBox") == &r.dialogs[1]},
        {r.dialogs[2].name, "LOADADDRESSDIALOGBOX",
         FindDialogTemplate(&r, "LoadAddressDialogBox") == &r.dialogs[2]},
        {r.dialogs[3].name, "REFERENCESDIALOGBOX",
         FindDialogTemplate(&r, "ReferencesDialogBox") == &r.dialogs[3]},
        {r.dialogs[4].name, "GOTONAMEDIALOGBOX",
         FindDialogTemplate(&r, "GoToNameDialogBox") == &r.dialogs[4]},
        {r.dialogs[5].name, "BLOCKSDIALOGBOX", FindDialogTemplate(&r, "BlocksDialogBox") == &r.dialogs[5]},
        {r.dialogs[6].name, "GRAPHICSPALETTEDIALOGBOX",
         FindDialogTemplate(&r, "GraphicsPaletteDialogBox") == &r.dialogs[6]},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.expected);
        EXPECT_STREQ(name.held, name.expected);
        EXPECT_TRUE(name.foundAsTheProgramAsks);
    }
}

// ---- The accelerators on the grid --------------------------------------------------------

std::vector<Message> recorded;

// Stands in for the program's window procedure and keeps the commands it receives. Other messages
// are answered with 0 and not kept, so the length of the list is the number of commands sent. A
// window procedure has no fixture to write to, hence the list outside the class.
intptr_t RecordingProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_COMMAND) recorded.push_back(Message{window, message, wParam, lParam});
    return 0;
}

// Tests the program's accelerator table against a bare window that records commands. A wrong
// translation is seen directly here, without the effects a command has on the real main window.
class AcceleratorsTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetGridPlatform();
        WindowClass recorder;
        recorder.windowProc = RecordingProc;
        recorder.className = "Recorder";
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // window and the table without checking them.
        ASSERT_NE(RegisterClassExA(&recorder), 0);
        window = CreateWindowExA("Recorder", "", 0, 0, 10, 10, &ProgramResources);
        ASSERT_NE(window, nullptr);
        table = LoadAcceleratorsA(&ProgramResources, "Quorlan64Accelerators");
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override { ResetGridPlatform(); }

    // The command the message was translated into, 0 for none.
    int Translated(const Message& message) {
        // Cleared first, or the command of an earlier message would be counted again.
        recorded.clear();
        // The command is sent while the translation runs and is not left in a queue, so it can be
        // read as soon as the call returns.
        const int result = TranslateAcceleratorA(window, table, &message);
        // The result and the command have to agree: a message reported as translated without a
        // command fails, and so does a command sent with a result of 0.
        EXPECT_EQ(recorded.size(), result != 0 ? 1u : 0u);
        // The id is in the low word. The test for an empty list is needed because the expectation
        // above does not stop the test when it fails.
        return result != 0 && !recorded.empty() ? static_cast<int>(LowWord(recorded[0].wParam)) : 0;
    }

    Window* window = nullptr;
    AcceleratorTable* table = nullptr;
};

TEST_F(AcceleratorsTest, ExactlyTheEightCharacterCodesSendTheirCommands) {
    // Has to stay sorted by code, because the loop walks it with a single cursor. An entry out of
    // order would never be reached, and those after it would be missed as well.
    const struct {
        uint32_t code;
        int command;
    } expected[] = {{1, 204},  {3, 210},  {5, 220},  {7, 223},  {10, 211}, {12, 101},
                    {13, 201}, {14, 302}, {16, 202}, {18, 219}, {19, 301}, {20, 203}};
    size_t next = 0;
    for (uint32_t code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // The cursor moves on when its code comes up. After code 1 it waits for 3, so code 2 must
        // translate to nothing.
        const bool isAccelerator = next < std::size(expected) && expected[next].code == code;
        EXPECT_EQ(Translated(Message{window, WM_CHAR, code, 1}), isAccelerator ? expected[next].command : 0);
        if (isAccelerator) ++next;
    }
    // A key-down with the same number is no character: only character messages match them.
    EXPECT_EQ(Translated(Message{window, WM_KEYDOWN, 13, 1}), 0);
    EXPECT_EQ(Translated(Message{window, WM_KEYDOWN, 10, 1}), 0);
}

// Backspace, Alt+Left and Alt+Right are key-downs: the same key with another Alt, or a character of
// the same number (Backspace types 8), is no accelerator.
TEST_F(AcceleratorsTest, TheVirtualKeysMatchKeyDownsWithTheirAlt) {
    // The flags of a key message are in the high word of lParam and the repeat count is in the low
    // word. KF_ALTDOWN is 0x2000, so the value is 0x20000001: Alt held, one press.
    const intptr_t alt = static_cast<intptr_t>(KF_ALTDOWN) << 16 | 1;
    const struct {
        uint32_t message;
        uint32_t key;
        intptr_t lParam;
        // 0 where the message must not match. As a character, VK_LEFT has the number 37, which is
        // the percent sign, so the WM_CHAR rows guard ordinary typing.
        int command;
    } cases[] = {
        {WM_KEYDOWN, VK_BACK, 1, 212},
        {WM_SYSKEYDOWN, VK_LEFT, alt, 212},
        {WM_SYSKEYDOWN, VK_RIGHT, alt, 213},
        {WM_KEYDOWN, VK_LEFT, 1, 0},
        {WM_KEYDOWN, VK_RIGHT, 1, 0},
        {WM_SYSKEYDOWN, VK_BACK, alt, 0},
        {WM_CHAR, VK_BACK, 1, 0},
        {WM_CHAR, VK_LEFT, 1, 0},
        {WM_SYSKEYDOWN, VK_UP, alt, 0},
        {WM_KEYDOWN, VK_HOME, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " key " << c.key);
        EXPECT_EQ(Translated(Message{window, c.message, c.key, c.lParam}), c.command);
    }
}

// Drives the real main window. Command and Press go through the message loop, whereas
// HandleCommand is called directly where a test has to see the state before the repaint.
class CommandsTest : public GridAppTest {
  protected:
    // The view is kept in several places that must agree: the mode, the bytes in a row and the
    // check marks. A view's mode is also its menu command id, so the loop finds the one item to be
    // checked by comparing the two.
    void ExpectView(uint32_t viewMode, uint32_t rowStride) {
        EXPECT_EQ(AppState.viewMode, viewMode);
        EXPECT_EQ(AppState.rowStride, rowStride);
        for (int item : {201, 202, 203})
            EXPECT_EQ(MenuItemCheck(window, item),
                      static_cast<int>(static_cast<uint32_t>(item) == viewMode ? MF_CHECKED : MF_UNCHECKED))
                << "item " << item;
    }
};

struct KeyCase {
    const char* name;
    uint32_t virtualKey;
    // What the key types, which is what the accelerators match. Enter types 13, the same as
    // Ctrl+M, and therefore shows the Memory view.
    int character;
    // The view expected after the key. For a key that is no accelerator it is the view the row
    // before left behind.
    uint32_t viewMode;
    uint32_t rowStride;
};

// The rows share one window and build on each other, so their order matters. The plain M must
// leave the Program view that Ctrl+Shift+P has just chosen.
TEST_F(CommandsTest, TheViewKeysSwitchTheViewLikeTheMenu) {
    // clang-format off
    const KeyCase keys[] = {
        { "Ctrl+M",       VkLetter('M'), CtrlCharacter('M'), kViewMemory,  kStrideMemory  },
        { "Ctrl+P",       VkLetter('P'), CtrlCharacter('P'), kViewProgram, kStrideProgram },
        { "Ctrl+T",       VkLetter('T'), CtrlCharacter('T'), kViewText,    kStrideText    },
        { "Enter",        kVkReturn,     13,                 kViewMemory,  kStrideMemory  },
        { "Ctrl+Shift+T", VkLetter('T'), CtrlCharacter('T'), kViewText,    kStrideText    },
        { "T",            VkLetter('T'), 't',                kViewText,    kStrideText    },  // no accelerator
        { "Ctrl+Shift+P", VkLetter('P'), CtrlCharacter('P'), kViewProgram, kStrideProgram },
        { "M",            VkLetter('M'), 'm',                kViewProgram, kStrideProgram },  // no accelerator
    };
    // clang-format on
    for (const KeyCase& key : keys) {
        SCOPED_TRACE(key.name);
        const GridWindowState before = State();
        Press(key.virtualKey, key.character);
        ExpectView(key.viewMode, key.rowStride);
        EXPECT_EQ(State().paints, before.paints + 1); // the key's repaint and the command's are one
    }
}

TEST_F(CommandsTest, SwitchingTheViewWithoutAnImageKeepsTheWindowBlank) {
    // The last command chooses the view already shown, which has to erase and repaint as well.
    for (int command : {201, 203, 202, 202}) {
        SCOPED_TRACE(command);
        const GridWindowState before = State();
        Command(command);
        EXPECT_EQ(State().erasingPaints, before.erasingPaints + 1);
        EXPECT_EQ(Line(1), "");
        EXPECT_EQ(Line(2), "");
    }
    ExpectView(kViewProgram, kStrideProgram);
}

TEST_F(CommandsTest, TheViewSwitchKeepsTheOffsetUntilThePaintClampsIt) {
    InstallPatternedImage(0x800);
    AppState.topOffset = 0x700;
    // Called without running the message loop, so that the state between the command and its paint
    // can be seen. The offset is still the old one and an erasing repaint is waiting.
    HandleCommand(window, 203);
    EXPECT_EQ(AppState.topOffset, 0x700);
    EXPECT_TRUE(State().eraseOnPaint);
    Pump();
    // At 0x700 only 0x100 bytes of the image were left to show. The paint moves the page back to
    // 0x200, from which 0x600 bytes run to the end of the image at 0x800.
    EXPECT_EQ(AppState.topOffset, 0x200);
}

TEST_F(CommandsTest, TheViewSwitchFetchesTheMenuForEachCheckMark) {
    // The arguments let one call through and then fail one. Item 201 gets its mark, item 202 is
    // passed over, and item 203 is handled normally again.
    FailCalls("GetMenu", 1, 1); // the menu can't be fetched for the second item
    Command(201);
    EXPECT_EQ(MenuItemCheck(window, 201), static_cast<int>(MF_CHECKED));
    // Program is checked when the window opens, and with no menu to change it keeps that mark
    // beside the new one.
    EXPECT_EQ(MenuItemCheck(window, 202), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(MenuItemCheck(window, 203), static_cast<int>(MF_UNCHECKED));
    EXPECT_EQ(AppState.viewMode, kViewMemory);
    EXPECT_EQ(FirstFailedCall(), nullptr); // its result is not checked
}

TEST_F(CommandsTest, AFailedRepaintRequestQuitsAfterTheSwitchTookEffect) {
    FailCalls("InvalidateRect");
    HandleCommand(window, 203);
    // The mode, the row length and the check marks are all set before the repaint is requested, so
    // its failure does not undo them.
    ExpectView(kViewText, kStrideText);
    ASSERT_NE(FirstFailedCall(), nullptr);
    EXPECT_STREQ(FirstFailedCall(), "InvalidateRect");
}

TEST_F(CommandsTest, OnlyTheLowWordOfTheCommandCounts) {
    // The high word tells a key from a menu choice and lParam can carry a control. Here 203
    // arrives as 0x100CB with a stray lParam, and neither extra may change which command runs.
    PostWindowMessage(WM_COMMAND, (1u << 16) | 203, 0x1234);
    Pump();
    ExpectView(kViewText, kStrideText);
    // The cast is needed because 0xABCD shifted by 16 does not fit a signed 32-bit int.
    PostWindowMessage(WM_COMMAND, (uintptr_t{0xABCD} << 16) | 201, 0);
    Pump();
    ExpectView(kViewMemory, kStrideMemory);
}

// Search, the offset dialog, Copy Page, File Info and the header box have nothing to act on without
// an image: Copy Page and the header box beep, from their keys or their menu items; Search, the
// offset dialog and File Info keep the window's defined silence. None opens, copies or repaints.
TEST_F(CommandsTest, CommandsThatNeedAnImageDoNothingWithoutOne) {
    const struct {
        const char* name;
        int commandId;
        int character; // Ctrl with its letter, -1 for a command without keys
        // Whether the command beeps when there is no image. One that does has to beep once for
        // each request, from the menu and from its keys alike.
        bool beeps;
    } commands[] = {
        {"Search", ID_SEARCH_SEARCH, CtrlCharacter('S'), false},
        {"View Address Offset", ID_VIEW_ADDRESS_OFFSET, CtrlCharacter('A'), false},
        {"Copy Page", ID_VIEW_COPY_PAGE, CtrlCharacter('C'), true},
        {"File Info", ID_ABOUT_FILE_INFO, -1, false},
        {"Cartridge Header", ID_ABOUT_CARTRIDGE_HEADER, -1, true},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // The count is taken anew before each request, because beeps add up over the whole test.
        int beeps = GridBeepCount();
        Command(c.commandId);
        EXPECT_EQ(GridBeepCount(), beeps + (c.beeps ? 1 : 0)) << "from the menu";
        EXPECT_FALSE(State().invalid);
        if (c.character > 0) {
            beeps = GridBeepCount();
            // Turns the character back into its key: Ctrl+S is 19, and 18 letters after A comes S.
            Press(VkLetter(char('A' + c.character - 1)), c.character);
            EXPECT_EQ(GridBeepCount(), beeps + (c.beeps ? 1 : 0)) << "from its keys";
        }
    }
    // Checked once after the loop, since these records pile up: one dialog, box or copy from any
    // of the commands would show here.
    EXPECT_TRUE(DialogRecords().empty());
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_EQ(ClipboardWrites(), 0);
    // With an image they act, and do not beep.
    InstallPatternedImage(0x800);
    // The paint that the new image calls for is done first, so the commands start from a settled
    // window.
    Pump();
    const int beeps = GridBeepCount();
    Command(ID_VIEW_COPY_PAGE);
    Command(ID_ABOUT_FILE_INFO);
    Command(ID_ABOUT_CARTRIDGE_HEADER);
    EXPECT_EQ(ClipboardWrites(), 1);
    // One box from File Info and one from the cartridge header. Copy Page opens none and shows as
    // the single clipboard write.
    EXPECT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(GridBeepCount(), beeps);
}

TEST_F(CommandsTest, SearchNextDoesNothingWithoutAnImage) {
    // There is a text to search for, so the missing image is the one thing that can stop the
    // search.
    AppState.searchText[0] = 'z';
    AppState.searchText[1] = '\0';
    Press(VkLetter('N'), CtrlCharacter('N'));
    HandleCommand(window, ID_SEARCH_NEXT);
    EXPECT_FALSE(State().invalid);
    EXPECT_TRUE(DialogRecords().empty());
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_EQ(AppState.topOffset, 0);
    ExpectView(kViewProgram, kStrideProgram);
}

TEST_F(CommandsTest, UploadDownloadAndUnknownIdsAreIgnored) {
    InstallPatternedImage(0x800);
    Pump();
    // An offset that is neither 0 nor the start of a row, set after the paint, so any command that
    // moves the page would be noticed.
    AppState.topOffset = 0x102;
    // Upload and Download, the 0 of the separators, ids just outside those the menus use, and
    // 0xFFFF, the largest id a low word can hold.
    for (int command : {102, 103, 0, 100, 200, 299, 300, 303, 400, 404, 2001, 0xFFFF}) {
        SCOPED_TRACE(command);
        // Sent straight to the window procedure, because a grayed item cannot be chosen from the
        // menu. The procedure itself has to ignore the id.
        EXPECT_EQ(MainWindowProc(window, WM_COMMAND, static_cast<uintptr_t>(command), 0), 0);
        EXPECT_FALSE(State().invalid);
    }
    EXPECT_TRUE(State().alive);
    EXPECT_TRUE(DialogRecords().empty());
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_TRUE(OpenFileCalls().empty());
    EXPECT_EQ(AppState.topOffset, 0x102);
    EXPECT_EQ(MenuItemFlags(window, 102), MF_GRAYED);
    EXPECT_EQ(MenuItemFlags(window, 103), MF_GRAYED);
}

TEST_F(CommandsTest, AboutShowsOneLineInAnInformationBoxWithoutRepainting) {
    Command(402);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    const GridMessageBox& box = MessageBoxes()[0];
    EXPECT_EQ(box.owner, window);
    EXPECT_EQ(box.caption, "About");
    EXPECT_EQ(box.style, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(box.text, kAboutText);
    EXPECT_NE(box.text.find("Quorlan 64"), std::string::npos);
    EXPECT_EQ(box.text.find('\n'), std::string::npos);
    // The one paint is that of the window when it was first shown, so the About box has added
    // none.
    EXPECT_EQ(State().paints, 1);
}

TEST_F(CommandsTest, ExitClosesTheWindowAndTheLoopEndsWithZero) {
    InstallPatternedImage(0x800);
    PostCommand(104);
    // The command is only posted, so closing the window, the quit message and the end of the loop
    // all happen in this call. It returns false once the loop has ended.
    EXPECT_FALSE(PumpProgram());
    EXPECT_EQ(LastQuitCode(), 0);
    EXPECT_FALSE(State().alive);
    // Leaving through Exit must not look like the quit that follows a failed system call.
    EXPECT_EQ(FirstFailedCall(), nullptr);
}

TEST_F(CommandsTest, SearchNextSearchesAndRepaintsWithErasing) {
    InstallPatternedImage(0x800);
    Pump();
    // An empty HEXA pattern matches two bytes past the page start.
    std::snprintf(AppState.searchText, sizeof AppState.searchText, "zz");
    const GridWindowState before = State();
    Press(VkLetter('N'), CtrlCharacter('N'));
    // The search starts two bytes past the page start, at 0, and an empty pattern matches at once.
    // The key therefore moves the page to 2, and the menu item, which starts from there, to 4.
    EXPECT_EQ(AppState.topOffset, 2);
    EXPECT_EQ(State().erasingPaints, before.erasingPaints + 1);
    Command(302);
    EXPECT_EQ(AppState.topOffset, 4);
}

TEST_F(CommandsTest, FileInfoShowsABoxOwnedByTheWindow) {
    InstallPatternedImage(0x800);
    Pump();
    Command(401);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].owner, window);
    EXPECT_EQ(MessageBoxes()[0].caption, "File Info");
    // The box is all the command shows. The page behind it has not changed, so no repaint may be
    // waiting.
    EXPECT_FALSE(State().invalid);
}

TEST_F(CommandsTest, LoadThroughCtrlLAndCtrlShiftLOpensTheFileAndShowsItsFirstPage) {
    // The two files differ in size, so the image size tells which of them is loaded.
    const std::string first = WriteFile("first.v64", ToFileOrder(PatternedLogicalBytes(0x400)));
    const std::string second = WriteFile("second.v64", ToFileOrder(PatternedLogicalBytes(0x800)));
    // The grid shows no real file dialog. It gives this path as the user's choice.
    SetOpenFileAnswer(first.c_str());
    Press(VkLetter('L'), CtrlCharacter('L'));
    ASSERT_NE(AppState.imageBase, nullptr);
    EXPECT_EQ(AppState.imageSize, 0x400u);
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - first.v64");
    EXPECT_EQ(Line(2).substr(0, 8), "00000000");

    // Page Down moves by 96 bytes, 24 rows of one four-byte word. The page has to leave 0 first,
    // or the return to 0 after the second load would prove nothing.
    Press(VK_NEXT);
    EXPECT_EQ(AppState.topOffset, 96);
    SetOpenFileAnswer(second.c_str());
    const GridWindowState before = State();
    Press(VkLetter('L'), CtrlCharacter('L')); // Shift adds nothing to the character
    EXPECT_EQ(AppState.imageSize, 0x800u);
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - second.v64");
    EXPECT_EQ(State().erasingPaints, before.erasingPaints + 1);
    // Each load has to open the dialog once. The count is asserted because the second record is
    // read next.
    ASSERT_EQ(OpenFileCalls().size(), 2u);
    EXPECT_EQ(OpenFileCalls()[1].owner, window);
}

TEST_F(CommandsTest, CancellingLoadChangesNothing) {
    InstallPatternedImage(0x800);
    Pump();
    AppState.topOffset = 0x40;
    // A null answer stands for a user who cancels the dialog.
    SetOpenFileAnswer(nullptr);
    const GridWindowState before = State();
    HandleCommand(window, 101);
    EXPECT_EQ(OpenFileCalls().size(), 1u);
    EXPECT_EQ(AppState.topOffset, 0x40);
    EXPECT_EQ(AppState.imageSize, 0x800u);
    // The image was put in place without a file, so the window still has its opening title, and
    // cancelling must not put a file name there.
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - The Nintendo 64 Hackers Tool");
    EXPECT_FALSE(State().invalid);
    EXPECT_EQ(State().paints, before.paints);
}

TEST_F(CommandsTest, APathTooLongForTheDialogsBufferIsRefusedWithAMessage) {
    InstallPatternedImage(0x800);
    Pump();
    std::string longPath;
    // Each round adds 201 characters until the path reaches PATH_MAX. With 4096 that takes 21
    // rounds and gives 4221, to which the file name adds 9. No folder name exceeds 200 characters,
    // so it is the path as a whole that is too long and not one part of it.
    while (longPath.size() < PATH_MAX)
        longPath += "/" + std::string(200, 'd');
    longPath += "/game.v64";
    SetOpenFileAnswer(longPath.c_str());
    HandleCommand(window, ID_FILE_LOAD);
    EXPECT_EQ(OpenFileCalls().size(), 1u);
    // The refusal comes before anything is replaced, so the image loaded earlier stays.
    EXPECT_EQ(AppState.imageSize, 0x800u);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    // The message gives just the last part of the path, so it stays readable although the whole
    // path would fill thousands of characters.
    EXPECT_EQ(MessageBoxes()[0].text, "Cannot load game.v64: File name too long");
    EXPECT_FALSE(State().invalid);
}

} // namespace
