// The Program view's page on the character grid: header, rows, colours, repaints, short images.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "platform/grid/char_grid.h"
#include "tests/guarded_image.h"
#include "views/views.h"

namespace {

constexpr int kRowColumns = 74;
constexpr ColorRef kRowColor = 0x00336699;

// The logical bytes of the words, each most significant byte first, as the console reads them.
std::vector<uint8_t> LogicalWords(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> logical;
    for (uint32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            logical.push_back(uint8_t(w >> shift));
    return logical;
}

std::string Row(uint32_t a, uint32_t f, const std::string& instruction) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%08X  %08X  ", a, f);
    return prefix + instruction;
}

class ProgramViewTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetAppState();
        AppState.charWidth = kGridCharWidth;
        AppState.lineHeight = kGridLineHeight;
        grid_.Erase();
    }
    void TearDown() override { ResetAppState(); }
    void UseFileBytes(const std::vector<uint8_t>& fileBytes) {
        image_ = std::make_unique<GuardedImage>(fileBytes);
        ASSERT_TRUE(image_->ok());
        image_->Install();
    }
    void UseWords(const std::vector<uint32_t>& words) { UseFileBytes(ToFileOrder(LogicalWords(words))); }
    // Paints without erasing, as a repaint after a key does.
    void Paint(int32_t top) {
        AppState.topOffset = top;
        dc_ = MakeGridDC(&grid_);
        dc_.textColor = kRowColor;
        PaintProgramView(&dc_);
    }
    std::string Line(int line) const { return GridLineText(grid_, line); }
    const GridCell& Cell(int line, int column) const { return grid_.cells[line][column]; }

    std::unique_ptr<GuardedImage> image_;
    CharGrid grid_;
    DeviceContext dc_;
};

// The word at file offsets 4..7 is read with each stored pair exchanged back.
TEST_F(ProgramViewTest, ReadsTheWordInTheConsolesByteOrder) {
    std::vector<uint8_t> file(96, 0);
    const uint8_t stored[] = {0xBD, 0x27, 0xE8, 0xFF};
    std::copy(std::begin(stored), std::end(stored), file.begin() + 4);
    UseFileBytes(file);
    Paint(0);
    EXPECT_EQ(Line(2), Row(0, 0, "SLL     R0,R0,0"));
    EXPECT_EQ(Line(3), Row(4, 0x27BDFFE8, "ADDIU   R29,R29,0xFFE8"));
}

TEST_F(ProgramViewTest, PageHasARedHeaderAndTwentyFourRowsInThePreviousColour) {
    std::vector<uint32_t> words(64);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = 0x24000000u | uint32_t(i); // ADDIU R0,R0,i
    UseWords(words);
    Paint(0x20);
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(Line(1), " OFFSET    OPCODE   INSTRUCTION");
    EXPECT_FALSE(Cell(1, 0).drawn);
    for (int column = 1; column <= 31; ++column)
        EXPECT_EQ(Cell(1, column).color, kHeaderColor) << column;
    for (int r = 0; r < 24; ++r) {
        const uint32_t a = 0x20 + 4 * uint32_t(r);
        SCOPED_TRACE(r);
        char instruction[32];
        std::snprintf(instruction, sizeof instruction, "ADDIU   R0,R0,0x%04X", a / 4);
        EXPECT_EQ(Line(2 + r), Row(a, 0x24000000u | (a / 4), instruction));
        EXPECT_EQ(Cell(2 + r, 1).color, kRowColor);
        EXPECT_EQ(Cell(2 + r, kRowColumns).color, kRowColor);
        EXPECT_FALSE(Cell(2 + r, 0).drawn) << "rows begin one cell from the left";
        EXPECT_TRUE(Cell(2 + r, kRowColumns).drawn) << "every row is drawn 74 cells wide";
        EXPECT_FALSE(Cell(2 + r, kRowColumns + 1).drawn);
    }
    EXPECT_EQ(Line(26), "");
    EXPECT_EQ(dc_.textColor, kRowColor);
}

// Each row takes one run for the unknown text and one per matching group.
TEST_F(ProgramViewTest, MakesOneRunForTheHeaderAndOnePerRowText) {
    struct Case {
        const char* name;
        uint32_t word;
        int runs;
    };
    const Case cases[] = {
        {"unknown words", 0x7C000000, 1 + 24},       {"failed condition", 0x4D000010, 1 + 24},
        {"one group each", 0x3C1A8000, 1 + 24 * 2},  {"MTC0, drawn by two groups", 0x40806800, 1 + 24 * 3},
        {"TLBWI over COP0", 0x42000002, 1 + 24 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseWords(std::vector<uint32_t>(24, c.word));
        grid_.Erase();
        Paint(0);
        EXPECT_EQ(dc_.textRuns, c.runs);
    }
}

TEST_F(ProgramViewTest, RowsShowTheOverlayOfTheirTexts) {
    UseWords({0x42000001, 0x42000002, 0x42000006, 0x42000008, 0x42000018, 0x42000010, 0x40806800, 0x4D000010,
              0x40486800, 0x0000004F});
    Paint(0);
    EXPECT_EQ(Line(2), Row(0x00, 0x42000001, "TLBR    0x00000001"));
    EXPECT_EQ(Line(3), Row(0x04, 0x42000002, "TLBWI   0x00000002"));
    EXPECT_EQ(Line(4), Row(0x08, 0x42000006, "TLBWR   0x00000006"));
    EXPECT_EQ(Line(5), Row(0x0C, 0x42000008, "TLBP    0x00000008"));
    EXPECT_EQ(Line(6), Row(0x10, 0x42000018, "ERET"));
    EXPECT_EQ(Line(7), Row(0x14, 0x42000010, "COP0    0x00000010"));
    EXPECT_EQ(Line(8), Row(0x18, 0x40806800, "MTC0    R0,R13"));
    EXPECT_EQ(Line(9), Row(0x1C, 0x4D000010, "????"));
    EXPECT_EQ(Line(10), Row(0x20, 0x40486800, "????"));
    EXPECT_EQ(Line(11), Row(0x24, 0x0000004F, "????"));
}

// A repaint after a key does not erase: a row drawn over a longer one must not keep its tail.
TEST_F(ProgramViewTest, RepaintWithoutErasingKeepsNoStaleCells) {
    std::vector<uint32_t> words;
    for (int i = 0; i < 30; ++i)
        words.push_back(i % 2 == 0 ? 0x13FFFFFF : 0x0000000F); // BEQ R31,R31 / SYNC
    UseWords(words);
    Paint(0);
    Paint(4);
    CharGrid fresh;
    DeviceContext dc = MakeGridDC(&fresh);
    dc.textColor = kRowColor;
    AppState.topOffset = 4;
    PaintProgramView(&dc);
    for (int line = 0; line < kGridLines; ++line)
        EXPECT_EQ(Line(line), GridLineText(fresh, line)) << line;
    EXPECT_EQ(Line(2), Row(4, 0x0000000F, "SYNC"));
}

// Past the image's end a row shows its offset and the half-word left there, if any, else blanks;
// either way it is drawn 74 cells wide in one run, and nothing past the image is read.
TEST_F(ProgramViewTest, ShortImagesShowWhatIsLeftAndReadNothingPastTheEnd) {
    struct Case {
        std::vector<uint8_t> logical;
        std::vector<std::string> rows; // the first rows; all later ones are blank
    };
    const std::vector<uint8_t> two = LogicalWords({0x3C1A8000, 0x0000000F});
    auto plus = [](std::vector<uint8_t> bytes, std::vector<uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    const std::vector<Case> cases = {
        {two, {Row(0, 0x3C1A8000, "LUI     R26,0x8000"), Row(4, 0x0F, "SYNC")}},
        {plus(two, {0xAB, 0xCD}),
         {Row(0, 0x3C1A8000, "LUI     R26,0x8000"), Row(4, 0x0F, "SYNC"), "00000008  ABCD"}},
        {plus(two, {0xAB, 0xCD, 0xEF}),
         {Row(0, 0x3C1A8000, "LUI     R26,0x8000"), Row(4, 0x0F, "SYNC"), "00000008  ABCD"}},
        {plus(two, {0xAB}), {Row(0, 0x3C1A8000, "LUI     R26,0x8000"), Row(4, 0x0F, "SYNC")}},
        {{0x12, 0x34}, {"00000000  1234"}},
        {{0x12}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logical.size() << " bytes");
        UseFileBytes(ToFileOrder(c.logical));
        grid_.Erase();
        Paint(0);
        int runs = 1;
        for (int r = 0; r < 24; ++r) {
            SCOPED_TRACE(r);
            const std::string expected = size_t(r) < c.rows.size() ? c.rows[size_t(r)] : "";
            EXPECT_EQ(Line(2 + r), expected);
            EXPECT_TRUE(Cell(2 + r, kRowColumns).drawn);
            EXPECT_FALSE(Cell(2 + r, kRowColumns + 1).drawn);
            runs += expected.size() > 16 ? 2 : 1;
        }
        EXPECT_EQ(dc_.textRuns, runs);
    }
}

// A stale row from a longer image must be blanked by the short one's page.
TEST_F(ProgramViewTest, RowsPastTheEndBlankWhatWasThere) {
    UseWords(std::vector<uint32_t>(24, 0x13FFFFFF));
    Paint(0);
    UseWords({0x0000000F});
    Paint(0);
    EXPECT_EQ(Line(2), Row(0, 0x0F, "SYNC"));
    for (int line = 3; line < 26; ++line)
        EXPECT_EQ(Line(line), "") << line;
}

TEST_F(ProgramViewTest, SingleRowIsDrawnAtItsLine) {
    UseWords({0, 0, 0, 0x03E00008});
    dc_ = MakeGridDC(&grid_);
    PaintProgramRow(&dc_, AppImage(), AppPage(), 7, 12);
    EXPECT_EQ(Line(7), Row(12, 0x03E00008, "JR      R31"));
    EXPECT_EQ(dc_.textRuns, 2);
    for (int line = 0; line < kGridLines; ++line) {
        if (line == 7) continue;
        EXPECT_EQ(Line(line), "") << line;
    }
}

// A context that cannot draw fails every text; each row reports it and returns.
TEST_F(ProgramViewTest, FailedDrawIsReported) {
    UseWords({0x3C1A8000, 0x40806800});
    DeviceContext broken = MakeGridDC(nullptr);
    for (uint32_t a : {0u, 4u, 0x1000u}) {
        SCOPED_TRACE(a);
        ForgetFailures();
        PaintProgramRow(&broken, AppImage(), AppPage(), 2, a);
        ASSERT_NE(FirstFailedCall(), nullptr);
        EXPECT_STREQ(FirstFailedCall(), "TextOutA");
    }
}

} // namespace
