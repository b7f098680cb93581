// About > Cartridge Header on the grid: --header's text in a message box in the fixed font, for the
// image in the order it is read.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"
#include "tests/sample_orders.h"

namespace {

class HeaderBoxTest : public GridAppTest {
  protected:
    SampleOrders sample;
};

std::string WithoutLastFeed(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

TEST_F(HeaderBoxTest, TheBoxShowsWhatHeaderPrintsInTheOrderTheImageIsRead) {
    // A copy long enough for the checksums, which the boot code computes over the first MiB of code.
    const std::string big = sample.dir.File("big.z64");
    std::string bytes = ReadFileBytes(sample.z64);
    bytes.resize(0x101000, '\0');
    WriteFileBytes(big, bytes);
    for (const std::string& path : {sample.v64, sample.z64, sample.n64, big}) {
        SCOPED_TRACE(path);
        OpenImageFile(window, path.c_str(), nullptr);
        Pump();
        const size_t boxes = MessageBoxes().size();
        Command(ID_ABOUT_CARTRIDGE_HEADER);
        ASSERT_EQ(MessageBoxes().size(), boxes + 1);
        const GridMessageBox& box = MessageBoxes().back();
        const DumpRun run = RunDump({"--header", "--byte-order=auto", path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(box.text, WithoutLastFeed(run.out));
        EXPECT_EQ(box.caption, "Cartridge Header");
        EXPECT_EQ(box.style, MB_OK | MB_ICONINFORMATION | MB_FIXEDFONT);
        EXPECT_EQ(box.owner, window);
        EXPECT_FALSE(State().invalid) << "nothing to repaint";
    }
    EXPECT_NE(MessageBoxes().back().text.find("crc_status: MISMATCH"), std::string::npos);
    EXPECT_NE(MessageBoxes().front().text.find("crc_status: not computable"), std::string::npos);
}

// The box follows the order chosen, even one that reads the image wrongly.
TEST_F(HeaderBoxTest, TheBoxFollowsTheChosenOrder) {
    OpenImageFile(window, sample.z64.c_str(), nullptr);
    Command(ID_VIEW_BYTE_ORDER_V64);
    Command(ID_ABOUT_CARTRIDGE_HEADER);
    const DumpRun run = RunDump({"--header", "--byte-order=v64", sample.z64});
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, WithoutLastFeed(run.out));
    EXPECT_EQ(MessageBoxes()[0].text.substr(0, 20), "pi_config: 37804012\n");
}

TEST_F(HeaderBoxTest, NothingWithoutAnImage) {
    Command(ID_ABOUT_CARTRIDGE_HEADER);
    EXPECT_TRUE(MessageBoxes().empty());
}

} // namespace
