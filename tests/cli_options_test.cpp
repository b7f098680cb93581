// quorlan64-dump's parse in-process: the FILE operands gathered in the order given, wherever the
// options stand and after "--", with the command line itself left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

namespace {

// Holds the file names as std::string copies, so a result can be compared by value after the
// argument array is gone. When ok is false, files stays empty and error is what the table checks.
struct Parsed {
    bool ok = false;
    std::string error;
    std::vector<std::string> files;
};

Parsed Parse(const std::vector<const char*>& args) {
    std::vector<const char*> argv = {"quorlan64-dump"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The elements are pointers, so the comparison with this copy after the parse is of addresses
    // and their order, not of text. A parser that gathered the files by shuffling argv would fail
    // here even with the right file list.
    const std::vector<const char*> given = argv;
    DumpOptions options;
    char error[512] = {};
    Parsed parsed;
    parsed.ok = ParseDumpOptions(int(argv.size()), argv.data(), &options, error, sizeof error);
    parsed.error = error;
    EXPECT_EQ(argv, given);
    if (parsed.ok)
        for (const char* file : options.files)
            parsed.files.push_back(file);
    // options.file must name the same text as the first entry of options.files; the emptiness
    // check keeps the index in range.
    if (parsed.ok && !parsed.files.empty()) {
        EXPECT_EQ(std::string(options.file), parsed.files[0]);
    }
    return parsed;
}

TEST(DumpOptions, FilesAreGatheredInOrderAndTheCommandLineStaysAsItWas) {
    struct Case {
        std::vector<const char*> args;
        std::vector<std::string> files;
        std::string error;
    };
    // Only the first "--" ends the options: {"--info", "a", "--", "--"} gives the files "a" and
    // "--".
    const Case cases[] = {
        {{"a.v64"}, {"a.v64"}, ""},
        {{"--info", "a", "--raw", "b", "c"}, {"a", "b", "c"}, ""},
        {{"a", "--header", "-", "b"}, {"a", "-", "b"}, ""},
        {{"--find-all=00", "--", "--info", "-x", "c"}, {"--info", "-x", "c"}, ""},
        {{"--info", "a", "--", "--"}, {"a", "--"}, ""},
        {{"a", "--view=memory", "b"}, {}, "b: only one FILE can be given"},
        {{"--view=text"}, {}, "missing FILE (try --help)"},
        {{"--", "--help"}, {"--help"}, ""},
        {{"a", "--bogus", "b"}, {}, "--bogus: unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        const Parsed parsed = Parse(c.args);
        if (!c.error.empty()) {
            EXPECT_FALSE(parsed.ok);
            EXPECT_EQ(parsed.error, c.error);
        } else {
            EXPECT_TRUE(parsed.ok) << parsed.error;
            EXPECT_EQ(parsed.files, c.files);
        }
    }
}

} // namespace
