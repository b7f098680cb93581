// The save-file dialog on the grid, as the window sets it up (SaveDialogSettings): what it is asked,
// the name it proposes, the default extension, the buffers' rule it shares with the open dialog, and
// that it writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/image_file.h"
#include "platform/common/open_file_rule.h"
#include "tests/grid_app_fixture.h"

namespace {

using SaveFileDialogTest = GridAppTest;

// Labels and patterns alternate, each ended by a zero, and the list ends with an empty string. The
// literal's own terminator is that second zero, so sizeof counts both; the test drops them with
// sizeof kFilter - 2.
constexpr char kFilter[] = "Images\0*.z64\0All Files\0*.*\0";

struct Saved {
    int result = 0;
    uint32_t error = 0;
    std::string path;
    std::string title;
};

// The path buffer carries the proposed name in and the chosen path out, and its contents are
// copied because the buffers die with this call. maxFile is only the size the dialog is told, so a
// test can set a low limit while the array stays PATH_MAX long; it must not be larger than that.
Saved Save(Window* window, const char* proposed, const char* extension, uint32_t maxFile = PATH_MAX) {
    char path[PATH_MAX] = {};
    char title[256] = {};
    std::strcpy(path, proposed);
    OpenFileName settings =
        SaveDialogSettings(window, "Save Fixed Copy", kFilter, extension, path, maxFile, title, sizeof title);
    Saved saved;
    saved.result = GetSaveFileNameA(&settings);
    // Read straight after the dialog call, because it reports on the latest common dialog.
    saved.error = CommDlgExtendedError();
    saved.path = path;
    saved.title = title;
    return saved;
}

TEST_F(SaveFileDialogTest, TheDialogIsAskedForANameToReplaceWithAPromptWhereTheLastImageCameFrom) {
    std::strcpy(AppState.loadFolder, "/tmp/images");
    // A null answer stands for the user's Cancel: result 0 with no error code.
    SetSaveFileAnswer(nullptr);
    const Saved cancelled = Save(window, "game.fixed.z64", "z64");
    EXPECT_EQ(cancelled.result, 0);
    EXPECT_EQ(cancelled.error, 0u) << "Cancel is no error";
    EXPECT_TRUE(OpenFileCalls().empty()) << "the open dialog is not asked";
    ASSERT_EQ(SaveFileCalls().size(), 1u);
    const GridOpenFileCall& call = SaveFileCalls()[0];
    EXPECT_EQ(call.owner, window);
    EXPECT_EQ(call.title, "Save Fixed Copy");
    EXPECT_EQ(call.filter, std::string(kFilter, sizeof kFilter - 2));
    EXPECT_EQ(call.filterIndex, 1u);
    EXPECT_EQ(call.flags, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(call.flags & OFN_FILEMUSTEXIST, 0u) << "the file to save need not exist";
    EXPECT_EQ(call.initialDir, "/tmp/images");
    EXPECT_EQ(call.initialFile, "game.fixed.z64");
    EXPECT_EQ(call.defaultExtension, "z64");
}

TEST_F(SaveFileDialogTest, TheChosenNameComesBackWithTheDefaultExtensionWhenItHasNone) {
    struct Case {
        const char* answer;
        const char* extension;
        const char* path;
        const char* title;
    };
    // The extension is added only when the file name itself has no dot: the one in /tmp/out.d
    // doesn't count, and copy.bin keeps its own. A null or empty extension adds nothing, not even
    // a dot.
    const Case cases[] = {
        {"/tmp/out/copy", "z64", "/tmp/out/copy.z64", "copy.z64"},
        {"/tmp/out/copy.bin", "z64", "/tmp/out/copy.bin", "copy.bin"},
        {"/tmp/out.d/copy", "png", "/tmp/out.d/copy.png", "copy.png"},
        {"/tmp/out/copy", nullptr, "/tmp/out/copy", "copy"},
        {"/tmp/out/copy", "", "/tmp/out/copy", "copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SetSaveFileAnswer(c.answer);
        const Saved saved = Save(window, "", c.extension);
        EXPECT_EQ(saved.result, 1);
        EXPECT_EQ(saved.path, c.path);
        EXPECT_EQ(saved.title, c.title);
        EXPECT_EQ(WithDefaultExtension(c.answer, c.extension), c.path) << "the rule both backends share";
    }
    // The dialog only names the file: nothing is made.
    struct stat status;
    // stat has to fail, so this also relies on no such file having been there before the test.
    EXPECT_NE(stat("/tmp/out/copy.z64", &status), 0);
}

TEST_F(SaveFileDialogTest, AChoiceLongerThanItsBufferIsRefusedAsForTheOpenDialog) {
    const std::string answer = "/tmp/out/a-long-name";
    SetSaveFileAnswer(answer.c_str());
    // With the extension the path needs four bytes more, and its zero.
    const Saved refused = Save(window, "", "z64", uint32_t(answer.size() + 4));
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.error, FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(refused.path, "");
    EXPECT_EQ(refused.title, "a-long-name.z64") << "the name is still there to report";
    const Saved fits = Save(window, "", "z64", uint32_t(answer.size() + 5));
    EXPECT_EQ(fits.result, 1);
    EXPECT_EQ(fits.error, 0u);
    EXPECT_EQ(fits.path, answer + ".z64");
}

} // namespace
