// The window's desktop entry, icon and AppStream metainfo: that installing the build puts them where
// menus, icon themes and software centres look. Their contents are checked by desktop-file-validate
// and appstreamcli in scripts/package.sh.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/dump_process.h"

namespace {

std::string SourceFile(const std::string& relative) {
    return std::string(Q64_SOURCE_DIR) + "/" + relative;
}

// The build folder is where quorlan64-dump is built; its cache tells how it was configured.
std::string CacheValue(const std::string& cache, const std::string& name) {
    std::istringstream lines(cache);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + ":", 0) == 0) return line.substr(line.find('=') + 1);
    return "";
}

TEST(DesktopEntry, IsInstalledWithItsIconAndMetainfoWhereMenusLook) {
    const std::string build = std::filesystem::path(Q64_DUMP_PATH).parent_path().string();
    const std::string cache = ReadFileBytes(build + "/CMakeCache.txt");
    const std::string cmake = CacheValue(cache, "CMAKE_COMMAND");
    ASSERT_FALSE(cmake.empty()) << "no CMakeCache.txt in " << build;
    const bool withWindow = CacheValue(cache, "Q64_BUILD_WINDOW") == "ON";

    ScratchDir prefix;
    const std::string command = "'" + cmake + "' --install '" + build + "' --component desktop --prefix '" +
                                prefix.path + "' > /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    ASSERT_EQ(WEXITSTATUS(status), 0) << command;

    const struct {
        const char* installed;
        const char* source;
    } files[] = {
        {"share/applications/quorlan64.desktop", "resources/quorlan64.desktop"},
        // The entry's Icon=quorlan64, found by name in the icon theme every theme falls back to.
        {"share/icons/hicolor/scalable/apps/quorlan64.svg", "resources/quorlan64.svg"},
        {"share/metainfo/org.quorlan64.Quorlan64.metainfo.xml",
         "resources/org.quorlan64.Quorlan64.metainfo.xml"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.installed);
        const std::string installed = prefix.File(file.installed);
        // A build without the window installs nothing for a program it does not have.
        ASSERT_EQ(std::filesystem::exists(installed), withWindow) << installed;
        if (withWindow) {
            EXPECT_EQ(ReadFileBytes(installed), ReadFileBytes(SourceFile(file.source)));
        }
    }
}

} // namespace
