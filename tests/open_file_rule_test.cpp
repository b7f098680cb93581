// The open-file dialog's rule on the grid, with the cases the window's dialog test runs in Qt's
// file dialog: a choice that does not fit the caller's buffers is refused and said to be so, its
// name kept as far as it fits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/grid/testing/grid_test_hooks.h"
#include "platform/platform.h"

namespace {

TEST(GridOpenFileRule, AChoiceLongerThanItsBuffersIsRefusedAsTooSmall) {
    const std::string path = "/tmp/folder/a-rather-long-file-name.v64";
    const uint32_t pathLength = uint32_t(path.size());
    const struct {
        const char* what;
        uint32_t maxFile, maxFileTitle;
        bool answered;
        int result;
        uint32_t error;
        const char* fileTitle;
        size_t calls; // dialogs shown
    } cases[] = {
        {"Cancel", 256, 256, false, 0, 0, "", 1},
        {"the path and its zero need one more byte", pathLength, 256, true, 0, FNERR_BUFFERTOOSMALL,
         "a-rather-long-file-name.v64", 1},
        {"the name does not fit", 256, 10, true, 0, FNERR_BUFFERTOOSMALL, "a-rather-", 1},
        {"both fit", pathLength + 1, 28, true, 1, 0, "a-rather-long-file-name.v64", 1},
        {"no name asked for", pathLength + 1, 0, true, 1, 0, "", 1},
        {"no room for any path: no dialog", 0, 256, true, 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGridPlatform();
        SetOpenFileAnswer(c.answered ? path.c_str() : nullptr);
        char file[256] = "old";
        char fileTitle[256] = {};
        OpenFileName settings;
        settings.file = file;
        settings.maxFile = c.maxFile;
        settings.fileTitle = fileTitle;
        settings.maxFileTitle = c.maxFileTitle;
        EXPECT_EQ(GetOpenFileNameA(&settings), c.result);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        EXPECT_STREQ(fileTitle, c.fileTitle);
        if (c.maxFile > 0) {
            EXPECT_EQ(std::string(file), c.result == 1 ? path : c.answered ? "" : "old");
        }
        EXPECT_EQ(OpenFileCalls().size(), c.calls);
    }
    ResetGridPlatform();
}

} // namespace
