// The File Info text: the file name and the four header fields in logical order.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "image/file_info.h"
#include "platform/platform.h"
#include "tests/grid_program.h"
#include "tests/guarded_image.h"

namespace {

// A cartridge header in logical order: the name padded with spaces at 0x20, the code before the
// cartridge ID at 0x3B, the ID at 0x3C, the country code at 0x3E.
std::vector<uint8_t> Header(const std::string& name20) {
    // The two fills differ from the field values below, so a formatter that read a neighbouring
    // byte, such as 0x34 just after the name or 0x40 past the header, would put 0x11 or 0x22 into
    // the compared text.
    std::vector<uint8_t> logical(0x100, 0x22);
    const uint8_t start[8] = {0x80, 0x37, 0x12, 0x40, 0x00, 0x00, 0x00, 0x0F};
    for (size_t i = 0; i < 0x40; ++i)
        logical[i] = i < 8 ? start[i] : 0x11;
    // Exactly 20 bytes are taken, so the caller must pass a name of at least 20 characters,
    // padding included.
    for (size_t i = 0; i < 20; ++i)
        logical[0x20 + i] = static_cast<uint8_t>(name20[i]);
    logical[0x3B] = 'C';
    logical[0x3C] = 'N';
    logical[0x3D] = 'X';
    logical[0x3E] = 'E';
    logical[0x3F] = 0x00;
    return logical;
}

// Builds the expected text apart from the formatter. The labels and line feeds come to 82
// characters, the number the size checks below add to the title and the fields.
std::string Text(const std::string& title, const std::string& name, const std::string& country,
                 const std::string& id, const std::string& maker) {
    return "File Name: " + title + "\n\nCartridge Name: " + name + "\n\nCountry Code: " + country +
           "\n\nCartridge ID: " + id + "\n\nManufacturer Code: " + maker;
}

class FileInfoTest : public testing::Test {
  protected:
    // The image and title live in the global AppState, so each test starts and ends with a reset;
    // the one in TearDown runs while image_ still holds its bytes.
    void SetUp() override { ResetGridProgram(); }
    void TearDown() override { ResetGridProgram(); }
    // Takes logical bytes, cuts them or pads them with '#' to fileSize, and only then puts them in
    // file order, so an odd size leaves a last byte without a partner. A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void UseLogical(std::vector<uint8_t> logical, size_t fileSize, const char* title) {
        logical.resize(fileSize, '#');
        image_ = std::make_unique<GuardedImage>(ToFileOrder(logical));
        ASSERT_TRUE(image_->ok());
        image_->Install();
        strcpy(AppState.fileTitle, title);
    }
    std::string Format() {
        // Filling the buffer first means a zero found at buffer_[length] was written by the
        // formatter and not left there by chance.
        memset(buffer_, 0x5A, sizeof buffer_);
        const int length = FormatFileInfo(buffer_, sizeof buffer_);
        EXPECT_GE(length, 0);
        EXPECT_EQ(buffer_[length], '\0');
        // The string is built from the returned length because a field may hold zero bytes, where
        // a C string would end early.
        return std::string(buffer_, static_cast<size_t>(length));
    }
    std::unique_ptr<GuardedImage> image_;
    char buffer_[512];
};

TEST_F(FileInfoTest, FullHeaderShowsEveryFieldWithItsTrailingSpaces) {
    UseLogical(Header("QUORLAN TEST        "), 0x1000, "game.v64");
    // The ID is stored as X, N: the file holds every pair exchanged.
    EXPECT_EQ(AppState.imageBase[0x3C], 'X');
    EXPECT_EQ(AppState.imageBase[0x3D], 'N');
    const std::string text = Format();
    EXPECT_EQ(text, Text("game.v64", "QUORLAN TEST        ", "E", "NX", "C"));
    // The 24 is the field bytes of a full header: 20 of name, 1 of country, 2 of ID and 1 of
    // manufacturer.
    EXPECT_EQ(text.size(), 82 + strlen("game.v64") + 24);
}

TEST_F(FileInfoTest, FieldBytesEnterAsTheyAreZerosIncluded) {
    // The length is given because the literal holds a zero; without it the string would stop after
    // "AB".
    const std::string name("AB\0CD\x01\x7F\xFF\n       1234", 20);
    UseLogical(Header(name), 64, "zero.n64");
    const std::string text = Format();
    EXPECT_EQ(text, Text("zero.n64", name, "E", "NX", "C"));
    EXPECT_EQ(text.size(), 82 + 8 + 24);
    // strlen stops at the zero inside the name, after 11 + 8 + 18 + 2 = 39 characters, while the
    // whole text has 114.
    EXPECT_LT(strlen(buffer_), text.size());
}

TEST_F(FileInfoTest, LongestTitleFitsWhole) {
    // With its terminator this title takes 256 bytes; the text is then 82 + 255 + 24 = 361
    // characters, which fits buffer_.
    const std::string title(255, 't');
    UseLogical(Header("NAME                "), 64, title.c_str());
    const std::string text = Format();
    EXPECT_EQ(text.size(), 361u);
    EXPECT_EQ(text, Text(title, "NAME                ", "E", "NX", "C"));
}

// An image shorter than the header shows the fields' bytes that exist and leaves out the rest; the
// last byte of an odd-sized image has no logical offset.
TEST_F(FileInfoTest, ShortImagesShowOnlyTheBytesThatExist) {
    // Each row gives a file size and the fields expected from it. At 61 the byte at 0x3C has no
    // partner, so the ID stays empty; at 62 both of its bytes exist. The country code at 0x3E
    // likewise needs 64 bytes, not 63.
    struct Case {
        size_t fileSize;
        std::string name, country, id, maker;
    };
    const std::string name = "QUORLAN TEST        ";
    // clang-format off
    const Case cases[] = {
        {2,  "",         "",  "",   ""},
        {10, "",         "",  "",   ""},
        {33, "",         "",  "",   ""},
        {34, "QU",       "",  "",   ""},
        {40, "QUORLAN ", "",  "",   ""},
        {41, "QUORLAN ", "",  "",   ""},
        {52, name,       "",  "",   ""},
        {60, name,       "",  "",   "C"},
        {61, name,       "",  "",   "C"},
        {62, name,       "",  "NX", "C"},
        {63, name,       "",  "NX", "C"},
        {64, name,       "E", "NX", "C"},
        {65, name,       "E", "NX", "C"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file of " << c.fileSize << " bytes");
        UseLogical(Header(name), c.fileSize, "short.v64");
        EXPECT_EQ(Format(), Text("short.v64", c.name, c.country, c.id, c.maker));
    }
}

// The command line's filters: the name's and the header's bytes each through their own, the text's
// own line feeds untouched, in the full header's format and the short image's alike.
TEST_F(FileInfoTest, FiltersTakeTheNameAndTheHeaderBytesApart) {
    // The two filters change different bytes, so the expected texts show which one each part went
    // through: in the first call the title turns to capitals while the "ab" of the header stays
    // small.
    const InfoByteFilter toHash = [](uint8_t c) { return c < 0x20 ? '#' : char(c); };
    const InfoByteFilter toUpper = [](uint8_t c) { return c >= 'a' && c <= 'z' ? char(c - 0x20) : char(c); };
    const std::string name("ab\0\n\x1B[2J            ", 20);
    // 64 bytes hold the full header; 60 end just after the manufacturer code at 0x3B, which leaves
    // the country and the ID empty.
    for (size_t fileSize : {size_t(64), size_t(60)}) {
        SCOPED_TRACE(testing::Message() << "file of " << fileSize << " bytes");
        UseLogical(Header(name), fileSize, "n\x1B\nme.v64");
        char text[512];
        int length = FormatFileInfo(text, sizeof text, toUpper, toHash);
        const std::string shortFields = fileSize == 64 ? "E" : "";
        const std::string shortId = fileSize == 64 ? "NX" : "";
        EXPECT_EQ(std::string(text, size_t(length)),
                  Text("N\x1B\nME.V64", "ab###[2J            ", shortFields, shortId, "C"));
        // The filters trade places here, and a null one leaves its bytes as they are: the name
        // keeps its zero, line feed and escape.
        length = FormatFileInfo(text, sizeof text, toHash, nullptr);
        EXPECT_EQ(std::string(text, size_t(length)), Text("n##me.v64", name, shortFields, shortId, "C"));
    }
}

TEST_F(FileInfoTest, TextIsCutToASmallBuffer) {
    UseLogical(Header("QUORLAN TEST        "), 64, "game.v64");
    char small[16];
    const int length = FormatFileInfo(small, sizeof small);
    // The length returned is that of the cut text, 16 less the terminator, not the 114 of the
    // whole.
    EXPECT_EQ(length, 15);
    EXPECT_STREQ(small, "File Name: game");
}

intptr_t PlainWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Returns null if the class cannot be registered, so the caller has to check the window before
// using it.
Window* MakeWindow() {
    WindowClass windowClass;
    windowClass.windowProc = PlainWindowProc;
    windowClass.className = "FileInfoTestClass";
    if (RegisterClassExA(&windowClass) == 0) return nullptr;
    return CreateWindowExA("FileInfoTestClass", "Quorlan 64", 0, 0, 600, 400, nullptr);
}

TEST_F(FileInfoTest, BoxShowsTheWholeTextOnlyWithAnImage) {
    Window* window = MakeWindow();
    ASSERT_NE(window, nullptr);
    // No image has been installed since SetUp, so the call must return without a box.
    ShowFileInfo(window);
    EXPECT_TRUE(MessageBoxes().empty());

    const std::string name("ZERO\0NAME           ", 20);
    UseLogical(Header(name), 0x200, "z.v64");
    ShowFileInfo(window);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    const GridMessageBox& box = MessageBoxes()[0];
    EXPECT_EQ(box.owner, window);
    EXPECT_EQ(box.text, Text("z.v64", name, "E", "NX", "C"));
    // The length is checked apart from the text, since the name's zero must not end what the box
    // is given: 82 + 5 + 24 = 111.
    EXPECT_EQ(box.textLength, static_cast<int>(82 + 5 + 24));
    EXPECT_EQ(box.caption, "File Info");
    EXPECT_EQ(box.style, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(FirstFailedCall(), nullptr);

    // A header cut short still gives a box, with the bytes that exist.
    UseLogical(Header(name), 36, "cut.v64");
    ShowFileInfo(window);
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(MessageBoxes()[1].text, Text("cut.v64", "ZERO", "", "", ""));
    EXPECT_EQ(MessageBoxes()[1].textLength, static_cast<int>(MessageBoxes()[1].text.size()));
}

} // namespace
