// Files dropped on the window and the folder the open-file dialog starts in, on the grid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"
#include "tests/sample_orders.h"

namespace {

// Tests the two ways a file is loaded, by dropping it on the window and through the open-file
// dialog, and the folder that both leave in AppState. A test hands over paths, lets Pump() deliver
// the drop, then reads the title, the message boxes and the count of drops still open.
// SampleOrders supplies the files to load and the directory they lie in.
class DroppedFilesTest : public GridAppTest {
  protected:
    SampleOrders sample;
};

TEST_F(DroppedFilesTest, TheFirstOfTheDroppedFilesIsLoadedAsLoadLoadsIt) {
    ASSERT_TRUE(DropFiles({sample.n64, sample.z64, sample.v64}));
    Pump();
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - sample.n64 [n64]");
    EXPECT_EQ(Line(2), "00000000  80371240  LB      R23,0x1240(R1)");
    EXPECT_EQ(OpenDrops(), 0u) << "the drop is released";
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_TRUE(OpenFileCalls().empty());
    // Like a Load: the page and the load address start afresh.
    AppState.topOffset = 0x100;
    // Values other than zero, set by hand, so that the zeros below can only come from the second
    // load.
    AppState.loadAddress = 0x7FFFF400;
    ASSERT_TRUE(DropFiles({sample.v64}));
    Pump();
    // An image in v64 order gets no tag in the title, while n64 and z64 are named there.
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - sample.v64");
    EXPECT_EQ(AppState.topOffset, 0);
    EXPECT_EQ(AppState.loadAddress, 0u);
}

TEST_F(DroppedFilesTest, ADroppedFileThatCannotBeLoadedIsReportedAndTheImageStays) {
    ASSERT_TRUE(DropFiles({sample.z64}));
    Pump();
    // A directory first and a loadable file second: the failure must not make the program try the
    // next path.
    ASSERT_TRUE(DropFiles({sample.dir.path, sample.v64}));
    Pump();
    ASSERT_EQ(MessageBoxes().size(), 1u);
    // The message names only the last component of the path, cut after the final slash.
    EXPECT_EQ(MessageBoxes()[0].text,
              "Cannot load " + sample.dir.path.substr(sample.dir.path.rfind('/') + 1) + ": is a directory");
    EXPECT_EQ(WindowTitle(window), "Quorlan 64 - sample.z64 [z64]");
    EXPECT_NE(AppState.imageBase, nullptr);
    EXPECT_EQ(OpenDrops(), 0u);
}

TEST_F(DroppedFilesTest, ADropWithNoFileDoesNothing) {
    ASSERT_TRUE(DropFiles({}));
    Pump();
    EXPECT_EQ(AppState.imageBase, nullptr);
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_EQ(OpenDrops(), 0u);
}

TEST_F(DroppedFilesTest, TheDialogStartsInTheFolderOfTheFileLoadedLast) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(sample.dir.path.c_str()), 0);
    // The steps depend on each other: one that fails expects the folder of the last that loaded. A
    // relative name without a slash gives ".".
    const struct {
        const char* how;
        std::string path;
        bool loads;
        std::string folderAfter;
    } steps[] = {
        {"dropped", sample.v64, true, sample.v64.substr(0, sample.v64.rfind('/'))},
        {"chosen, relative", "sample.z64", true, "."},
        {"chosen, missing", "/nowhere/game.z64", false, "."},
        {"chosen, in the root", "/", false, "."},
        {"dropped, absolute", sample.n64, true, sample.dir.path},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.how);
        const size_t boxes = MessageBoxes().size();
        // The label chooses the route, so a step meant as a drop has to begin with "dropped".
        if (std::string(step.how).starts_with("dropped")) {
            ASSERT_TRUE(DropFiles({step.path}));
            Pump();
        } else {
            SetOpenFileAnswer(step.path.c_str());
            Command(ID_FILE_LOAD);
        }
        EXPECT_EQ(MessageBoxes().size(), boxes + (step.loads ? 0 : 1));
        EXPECT_EQ(AppState.loadFolder, step.folderAfter);
        // With no answer set the dialog is opened only to record its starting folder, and nothing
        // is loaded.
        SetOpenFileAnswer(nullptr);
        Command(ID_FILE_LOAD);
        ASSERT_FALSE(OpenFileCalls().empty());
        EXPECT_TRUE(OpenFileCalls().back().hadInitialDir);
        EXPECT_EQ(OpenFileCalls().back().initialDir, step.folderAfter);
    }
    ASSERT_EQ(chdir(cwd), 0);
}

} // namespace
