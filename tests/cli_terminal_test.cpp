// Names and option values from outside the program, hostile ones, through every line quorlan64-dump
// prints: each reaches the terminal with its bytes outside 0x20 to 0x7E as '.', and each message
// stays one line.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump_process.h"

namespace {

const std::string kPrefix = "quorlan64-dump: ";

struct Hostile {
    const char* what;
    std::string bytes;
};

// clang-format off
const Hostile kHostile[] = {
    {"an ESC sequence",        "\x1B[2J\x1B]0;title\x07"},
    {"a BEL",                  "\x07"},
    {"a carriage return",      "\r"},
    {"a backspace",            "\b\b\b"},
    {"a line feed",            "\nquorlan64-dump: forged"},
    {"a colon",                ":00000000"},
    {"invalid UTF-8",          "\xFF\xFE\xC0\xAF"},
    {"a C1 control in UTF-8",  "\xC2\x9B" "31m"},
    {"DEL",                    "\x7F"},
};
// clang-format on

std::string AsPrinted(const std::string& text) {
    std::string printed = text;
    for (char& c : printed)
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) c = '.';
    return printed;
}

// --base's reason for a value whose first character is c, no hexadecimal digit: the character
// between quotes when it is printable, as \xNN when it would not show.
std::string NotAHexDigit(char c) {
    char shown[8];
    if (uint8_t(c) > 0x20 && uint8_t(c) <= 0x7E)
        std::snprintf(shown, sizeof shown, "'%c'", c);
    else
        std::snprintf(shown, sizeof shown, "\\x%02X", unsigned(uint8_t(c)));
    return std::string(shown) + " is not a hex digit";
}

// Only printable ASCII and line feeds, and exactly `lines` lines, each ended.
void ExpectSafeLines(const std::string& text, size_t lines, const char* stream) {
    SCOPED_TRACE(stream);
    size_t feeds = 0;
    for (char c : text) {
        feeds += c == '\n' ? 1 : 0;
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << "byte " << int(uint8_t(c)) << " in: " << text;
    }
    EXPECT_EQ(feeds, lines) << text;
    if (!text.empty()) {
        EXPECT_EQ(text.back(), '\n');
    }
}

// File bytes 0, 1, 2, ...: no byte order is recognised in them, so auto adds a note naming the file;
// they hold control bytes and line feeds too, which --raw would print.
std::string Ramp(size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(char(i & 0xFF));
    return bytes;
}

class DumpTerminal : public ::testing::Test {
  protected:
    ScratchDir dir;
    // Names relative to dir, where the dump runs; each starts with a dash, so it is given after "--".
    std::string Name(const Hostile& h) const { return "-" + h.bytes + "name.v64"; }
    DumpRun Run(const std::vector<std::string>& args) { return RunDump(args, dir.path); }
};

// Several FILEs: every line of every output is prefixed with the filtered name and a colon, and
// as many lines come out as for a plain name.
TEST_F(DumpTerminal, ThePrefixOfSeveralFilesIsFiltered) {
    WriteFileBytes(dir.File("plain.v64"), Ramp(4096));
    const std::vector<std::vector<std::string>> modes = {
        {"--info"}, {"--header"}, {"--header", "--json"}, {"--find-all=0100"}, {"--find-all=0100", "--count"},
    };
    for (const Hostile& h : kHostile) {
        const std::string name = Name(h);
        WriteFileBytes(dir.File(name), Ramp(4096));
        for (const std::vector<std::string>& mode : modes) {
            SCOPED_TRACE(std::string(h.what) + " " + mode.back());
            std::vector<std::string> plain = mode;
            plain.insert(plain.end(), {"--", "plain.v64", "plain.v64"});
            std::vector<std::string> args = mode;
            args.insert(args.end(), {"--", name, name});
            const DumpRun expected = Run(plain);
            const DumpRun run = Run(args);
            EXPECT_EQ(run.exitCode, expected.exitCode);
            EXPECT_EQ(run.err, "");
            const std::vector<std::string> lines = Lines(run.out);
            ExpectSafeLines(run.out, Lines(expected.out).size(), "standard output");
            // JSON Lines name the file in a field of their own, escaped (their own test reads them back).
            const std::string start = mode.back() == "--json" ? "{\"file\": \"-" : AsPrinted(name) + ":";
            for (const std::string& line : lines)
                EXPECT_EQ(line.rfind(start, 0), 0u) << line;
        }
        // One file's File Info names it too, and --raw is for the image's bytes only.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--info", "--", name}, {"--info", "--raw", "--", name}}) {
            const DumpRun info = Run(args);
            EXPECT_EQ(info.out.rfind("File Name: " + AsPrinted(name) + "\n", 0), 0u) << info.out;
        }
    }
}

// Every message on standard error that holds a name or a value typed: one line, filtered.
TEST_F(DumpTerminal, EveryMessageIsOneFilteredLine) {
    WriteFileBytes(dir.File("image.v64"), Ramp(4096));
    for (const Hostile& h : kHostile) {
        const std::string name = Name(h);
        WriteFileBytes(dir.File(name), Ramp(4096));
        const std::string gone = "gone" + h.bytes + ".v64";
        const std::string v = h.bytes;
        struct Case {
            std::vector<std::string> args;
            std::string message; // as it would read unfiltered
        };
        const std::string missing = gone + ": No such file or directory";
        const Case cases[] = {
            // Files that cannot be read, in every invocation.
            {{"--", gone}, missing},
            {{"--all", "--", gone}, missing},
            {{"--info", "--", gone}, missing},
            {{"--header", "--", gone}, missing},
            {{"--header", "--json", "--", gone}, missing},
            {{"--find=00", "--", gone}, missing},
            {{"--find-all=00", "--", gone}, missing},
            {{"--convert=z64", "--output=out.z64", "--", gone}, missing},
            // The note of a byte order not recognised.
            {{"--byte-order=auto", "--", name},
             name + ": byte order not recognised (first bytes 00 01 02 03); read as v64"},
            // The conversion's own refusals, of the output and of the input.
            {{"--convert=z64", "--output=" + name, "--", name}, name + ": is the input file"},
            {{"--convert=z64", "--output=" + name, "--", "image.v64"}, name + ": already exists"},
            {{"--convert=z64", "--output=none" + v + "/x.z64", "--", "image.v64"},
             "none" + v + "/x.z64: No such file or directory"},
            // The command line.
            {{"--", "image.v64", name}, name + ": only one FILE can be given"},
            {{"--find=00", "--", "image.v64", name}, name + ": only one FILE can be given"},
            {{name}, name + ": unknown option"},
            {{"--view=" + v, "image.v64"}, "--view=" + v + ": expected memory, program, text or graphics"},
            {{"--base=" + v, "image.v64"}, "--base=" + v + ": " + NotAHexDigit(v[0])},
            {{"--byte-order=" + v, "image.v64"}, "--byte-order=" + v + ": expected v64, z64, n64 or auto"},
            {{"--convert=" + v, "--output=x", "image.v64"}, "--convert=" + v + ": expected z64, v64 or n64"},
            {{"--all=" + v, "image.v64"}, "--all=" + v + ": takes no value"},
            {{"--" + v + "=1", "image.v64"}, "--" + v + ": unknown option"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(h.what) + ": " + AsPrinted(c.message));
            const DumpRun run = Run(c.args);
            EXPECT_EQ(run.exitCode, c.message.find("byte order not recognised") != std::string::npos ? 0 : 2);
            EXPECT_EQ(run.err, kPrefix + AsPrinted(c.message) + "\n");
            ExpectSafeLines(run.err, 1, "standard error");
            ExpectSafeLines(run.out, Lines(run.out).size(), "standard output");
        }
    }
}

} // namespace
