// The window's desktop entry: its keys, and that installing the build puts it where menus look.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/dump_process.h"

namespace {

std::string SourceFile(const std::string& relative) {
    return std::string(Q64_SOURCE_DIR) + "/" + relative;
}

// The keys of the "[Desktop Entry]" group; a key given twice is reported through `duplicates`.
std::map<std::string, std::string> EntryKeys(const std::string& text, std::string* firstLine,
                                             int* duplicates) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool first = true;
    *duplicates = 0;
    while (std::getline(lines, line)) {
        if (first) *firstLine = line;
        first = false;
        if (line.empty() || line[0] == '#' || line[0] == '[') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        if (!keys.emplace(line.substr(0, equals), line.substr(equals + 1)).second) ++*duplicates;
    }
    return keys;
}

TEST(DesktopEntry, StartsTheWindowByNameWithoutATerminal) {
    const std::string text = ReadFileBytes(SourceFile("resources/quorlan64.desktop"));
    ASSERT_FALSE(text.empty());
    std::string firstLine;
    int duplicates = 0;
    const std::map<std::string, std::string> keys = EntryKeys(text, &firstLine, &duplicates);
    EXPECT_EQ(firstLine, "[Desktop Entry]");
    EXPECT_EQ(duplicates, 0);
    const struct {
        const char* key;
        const char* value;
    } expected[] = {
        {"Type", "Application"},
        {"Name", "Quorlan 64"},
        // A file manager hands one file over, which the program loads at start.
        {"Exec", "quorlan64 %f"},
        {"Terminal", "false"},
        {"Categories", "Development;Utility;"},
        // The type the shared MIME database gives .n64, .z64 and .v64 files and their first words.
        {"MimeType", "application/x-n64-rom;"},
    };
    for (const auto& pair : expected) {
        SCOPED_TRACE(pair.key);
        const auto found = keys.find(pair.key);
        ASSERT_NE(found, keys.end());
        EXPECT_EQ(found->second, pair.value);
    }
    const auto comment = keys.find("Comment");
    ASSERT_NE(comment, keys.end());
    EXPECT_FALSE(comment->second.empty());
    EXPECT_EQ(text.back(), '\n');
}

// The build folder is where quorlan64-dump is built; its cache tells how it was configured.
std::string CacheValue(const std::string& cache, const std::string& name) {
    std::istringstream lines(cache);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + ":", 0) == 0) return line.substr(line.find('=') + 1);
    return "";
}

TEST(DesktopEntry, IsInstalledWithTheWindowIntoTheApplicationsFolder) {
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

    const std::string installed = prefix.File("share/applications/quorlan64.desktop");
    // A build without the window installs no entry for a program it does not have.
    ASSERT_EQ(std::filesystem::exists(installed), withWindow) << installed;
    if (withWindow) {
        EXPECT_EQ(ReadFileBytes(installed), ReadFileBytes(SourceFile("resources/quorlan64.desktop")));
    }
}

} // namespace
