// quorlan64-dump's manual page and bash completion: that they know every option of the option table
// and every one --help lists, that the completion completes, and that installing the build puts both
// where man and bash look.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/options.h"
#include "dump_process.h"

namespace {

const std::string kManPage = std::string(Q64_SOURCE_DIR) + "/docs/quorlan64-dump.1";
const std::string kCompletion = std::string(Q64_SOURCE_DIR) + "/scripts/quorlan64-dump.bash-completion";

// The options of --help's list: the lines that start with two blanks and "--", up to "=" or a blank.
std::set<std::string> HelpOptions() {
    const DumpRun run = RunDump({"--help"});
    std::set<std::string> names;
    for (const std::string& line : Lines(run.out)) {
        if (line.rfind("  --", 0) != 0) continue;
        const size_t end = line.find_first_of("= ", 2);
        names.insert(line.substr(2, end - 2));
    }
    return names;
}

// What a shell command prints on standard output; its exit status through status.
std::string Capture(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    const int raw = pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The words of the completion script, split where bash would see a word end.
std::set<std::string> CompletionWords(const std::string& completion) {
    std::set<std::string> words;
    std::string word;
    for (char c : completion + "\n") {
        if (c == ' ' || c == '\n' || c == '"' || c == '(' || c == ')') {
            if (!word.empty()) words.insert(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// Each option has an entry of its own in the manual page: a tagged paragraph whose tag begins with
// it, the hyphens spelt "\-" as man(7) has them.
bool HasManEntry(const std::string& man, const std::string& option) {
    std::string escaped;
    for (char c : option)
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    for (const char* font : {".B ", ".BI ", ".BR "})
        if (man.find("\n.TP\n" + std::string(font) + escaped) != std::string::npos) return true;
    return false;
}

// The option table is what the parse reads and what --help lists, so an option added to it shows
// here until the manual page and the completion have it too.
TEST(DumpDocs, TheManualPageAndTheCompletionKnowEveryOptionOfTheTable) {
    const std::string man = ReadFileBytes(kManPage);
    const std::set<std::string> words = CompletionWords(ReadFileBytes(kCompletion));
    ASSERT_FALSE(man.empty());
    const std::set<std::string> listed = HelpOptions();
    ASSERT_GT(DumpOptionCount(), 0u);
    for (size_t k = 0; k < DumpOptionCount(); ++k) {
        const std::string option = DumpOptionName(k);
        SCOPED_TRACE(option);
        EXPECT_TRUE(HasManEntry(man, option));
        // The completion offers "--name=" for an option that takes a value, "--name" otherwise.
        EXPECT_EQ(words.count(DumpOptionTakesValue(k) ? option + "=" : option), 1u);
        EXPECT_EQ(listed.count(option), 1u);
    }
}

TEST(DumpDocs, TheManualPageAndTheCompletionKnowEveryOption) {
    const std::set<std::string> options = HelpOptions();
    // The list holds the options of every invocation, so a short list means a broken parse here.
    ASSERT_GE(options.size(), 18u);
    const std::string man = ReadFileBytes(kManPage);
    const std::string completion = ReadFileBytes(kCompletion);
    ASSERT_FALSE(man.empty());
    ASSERT_FALSE(completion.empty());
    const std::set<std::string> completionWords = CompletionWords(completion);
    for (const std::string& option : options) {
        SCOPED_TRACE(option);
        EXPECT_TRUE(HasManEntry(man, option));
        const bool takesValue = option != "--all" && option != "--raw" && option != "--info" &&
                                option != "--header" && option != "--json" && option != "--count" &&
                                option != "--ascii" && option != "--force" && option != "--help" &&
                                option != "--version" && option != "--pseudo" && option != "--scan" &&
                                option != "--fix-checksum";
        EXPECT_EQ(completionWords.count(takesValue ? option + "=" : option), 1u);
    }
}

TEST(DumpDocs, TheManualPageFormatsWithoutWarnings) {
    int status = -1;
    Capture("command -v groff > /dev/null 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "groff is not installed";
    const std::string warnings = Capture("groff -man -ww -z " + Quoted(kManPage) + " 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(warnings, "");
}

TEST(DumpDocs, TheCompletionCompletesOptionsValuesAndFiles) {
    ScratchDir dir;
    WriteFileBytes(dir.File("game.z64"), "x");
    WriteFileBytes(dir.File("game.v64"), "x");
    struct Case {
        std::string words; // as bash splits the line, the word being completed last
        std::string replies;
    };
    // bash splits "--view=me" into "--view", "=" and "me" while "=" is a word break, its default.
    const Case cases[] = {
        {"--view = me", "memory"},
        {"--view=te", "--view=text"},
        {"--byte-order = ''", "v64 z64 n64 auto"},
        {"--byte-order=a", "--byte-order=auto"},
        {"--convert = ''", "z64 v64 n64"},
        {"--base = e", "entry"},
        {"--base = 8", ""},
        {"--decoder = ''", "table whole"},
        {"--registers=a", "--registers=abi"},
        {"--ps", "--pseudo"},
        {"--conv", "--convert="},
        {"--find", "--find= --find-all="},
        {"--he", "--header --help"},
        {"--co", "--count --convert="},
        {"--info game.z", "game.z64"},
        {"--output = game.v", "game.v64"},
        {"--view=gr", "--view=graphics"},
        {"--format = ci", "ci8 ci4"},
        {"--format=i", "--format=ia16 --format=ia8 --format=ia4 --format=i8 --format=i4"},
        {"--palette = ''", "none"},
        {"--width = 3", ""},
        {"--png = game.z", "game.z64"},
        {"-- --h", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const std::string script = "source " + Quoted(kCompletion) + "; COMP_WORDS=(quorlan64-dump " +
                                   c.words +
                                   "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _quorlan64_dump; "
                                   "echo \"${COMPREPLY[*]}\"";
        int status = -1;
        const std::string out = Capture("cd " + Quoted(dir.path) + " && bash -c " + Quoted(script), &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, c.replies + "\n");
    }
}

// The build folder is where quorlan64-dump is built; its cache names the cmake that made it.
std::string CMakeOfThisBuild(const std::string& build) {
    std::istringstream lines(ReadFileBytes(build + "/CMakeCache.txt"));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("CMAKE_COMMAND:", 0) == 0) return line.substr(line.find('=') + 1);
    return "";
}

TEST(DumpDocs, InstallingPutsThemWhereManAndBashLook) {
    const std::string build = std::filesystem::path(Q64_DUMP_PATH).parent_path().string();
    const std::string cmake = CMakeOfThisBuild(build);
    ASSERT_FALSE(cmake.empty()) << "no CMakeCache.txt in " << build;
    ScratchDir prefix;
    int status = -1;
    Capture(Quoted(cmake) + " --install " + Quoted(build) + " --component dump --prefix " +
                Quoted(prefix.path) + " > /dev/null 2>&1",
            &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ReadFileBytes(prefix.File("share/man/man1/quorlan64-dump.1")), ReadFileBytes(kManPage));
    // bash-completion loads a command's completion from a file of the command's name.
    EXPECT_EQ(ReadFileBytes(prefix.File("share/bash-completion/completions/quorlan64-dump")),
              ReadFileBytes(kCompletion));
}

} // namespace
