// About > Cartridge Header on the grid: --header's values under labels for people in a message box in
// the fixed font, for the image in the order it is read.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "resources/resource_ids.h"
#include "tests/grid_app_fixture.h"
#include "tests/sample_orders.h"

namespace {

class HeaderBoxTest : public GridAppTest {
  protected:
    SampleOrders sample;
};

// The box's label of each of --header's keys, in --header's order.
// clang-format off
const std::pair<const char*, const char*> kLabels[] = {
    {"pi_config",          "PI bus configuration"},
    {"clock_rate",         "Clock rate"},
    {"clock_rate_default", "Default clock rate"},
    {"entry_point",        "Entry point"},
    {"release",            "libultra release"},
    {"libultra",           "libultra version"},
    {"crc1",               "CRC1 (stored)"},
    {"crc2",               "CRC2 (stored)"},
    {"name",               "Cartridge name"},
    {"category",           "Category code"},
    {"category_name",      "Category"},
    {"cartridge_id",       "Cartridge ID"},
    {"country",            "Country code"},
    {"region",             "Region"},
    {"tv_system",          "TV system"},
    {"version",            "Version"},
    {"boot_code",          "Boot code"},
    {"boot_crc32",         "Boot code CRC32"},
    {"crc1_computed",      "CRC1 (computed)"},
    {"crc2_computed",      "CRC2 (computed)"},
    {"crc_status",         "CRC check"},
    {"boot_entry_point",   "Entry point (as booted)"},
};
// clang-format on

// --header's "key: value" lines, the box's lines: each key's label, a colon, blanks up to the one
// column all values start in, one after the longest label's colon, and the value --header prints.
void ExpectTheBoxLabelsTheValues(const std::string& box, const std::string& printed) {
    const std::vector<std::string> header = Lines(printed);
    const std::vector<std::string> shown = Lines(box + "\n");
    ASSERT_EQ(header.size(), std::size(kLabels));
    ASSERT_EQ(shown.size(), header.size());
    const size_t column = std::string("Entry point (as booted): ").size();
    for (size_t i = 0; i < header.size(); ++i) {
        const auto& [key, label] = kLabels[i];
        SCOPED_TRACE(key);
        ASSERT_EQ(header[i].rfind(std::string(key) + ": ", 0), 0u) << "--header keeps its keys";
        const std::string value = header[i].substr(std::string(key).size() + 2);
        const std::string padded = std::string(label) + ":" + std::string(column - strlen(label) - 1, ' ');
        EXPECT_EQ(shown[i], padded + value);
    }
}

TEST_F(HeaderBoxTest, TheBoxLabelsTheValuesHeaderPrintsInTheOrderTheImageIsRead) {
    // A copy long enough for the checksums, which the boot code computes over the first MiB of code.
    const std::string big = sample.dir.File("big.z64");
    std::string bytes = ReadFileBytes(sample.z64);
    bytes.resize(0x101000, '\0');
    WriteFileBytes(big, bytes);
    // An image shorter than the header: its missing fields say so under their labels too.
    const std::string tiny = sample.dir.File("tiny.z64");
    WriteFileBytes(tiny, bytes.substr(0, 10));
    for (const std::string& path : {sample.v64, sample.z64, sample.n64, big, tiny}) {
        SCOPED_TRACE(path);
        OpenImageFile(window, path.c_str(), nullptr);
        Pump();
        const size_t boxes = MessageBoxes().size();
        Command(ID_ABOUT_CARTRIDGE_HEADER);
        ASSERT_EQ(MessageBoxes().size(), boxes + 1);
        const GridMessageBox& box = MessageBoxes().back();
        const DumpRun run = RunDump({"--header", "--byte-order=auto", path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectTheBoxLabelsTheValues(box.text, run.out);
        EXPECT_NE(box.text.back(), '\n') << "no empty line under the text";
        EXPECT_EQ(box.caption, "Cartridge Header");
        EXPECT_EQ(box.style, MB_OK | MB_ICONINFORMATION | MB_FIXEDFONT);
        EXPECT_EQ(box.owner, window);
        EXPECT_FALSE(State().invalid) << "nothing to repaint";
    }
    EXPECT_NE(MessageBoxes()[3].text.find("\nCRC check:               MISMATCH\n"), std::string::npos);
    EXPECT_NE(MessageBoxes()[0].text.find("\nCRC1 (computed):         not computable\n"), std::string::npos);
    EXPECT_NE(MessageBoxes()[4].text.find("\nCartridge name:          missing\n"), std::string::npos);
}

// The box follows the order chosen, even one that reads the image wrongly.
TEST_F(HeaderBoxTest, TheBoxFollowsTheChosenOrder) {
    OpenImageFile(window, sample.z64.c_str(), nullptr);
    Command(ID_VIEW_BYTE_ORDER_V64);
    Command(ID_ABOUT_CARTRIDGE_HEADER);
    const DumpRun run = RunDump({"--header", "--byte-order=v64", sample.z64});
    ASSERT_EQ(MessageBoxes().size(), 1u);
    ExpectTheBoxLabelsTheValues(MessageBoxes()[0].text, run.out);
    EXPECT_EQ(MessageBoxes()[0].text.substr(0, 34), "PI bus configuration:    37804012\n");
}

TEST_F(HeaderBoxTest, NothingButTheBeepWithoutAnImage) {
    Command(ID_ABOUT_CARTRIDGE_HEADER);
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_EQ(GridBeepCount(), 1);
}

} // namespace
