// Messages that name a file or an argument, fitted to their buffer: the name shortened in its
// middle, the lead and the reason whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/common/named_reason.h"

namespace {

struct NamedCase {
    size_t capacity;
    const char* lead;
    std::string name;
    size_t nameLength; // of name; npos: all of it
    const char* reason;
    std::string expected;
};

TEST(NamedReason, TheNameGivesWayAndTheReasonIsKept) {
    const std::string e2 = "\xC3\xA9";     // é, two bytes
    const std::string e3 = "\xE2\x82\xAC"; // €, three bytes
    const NamedCase cases[] = {
        {64, "", "game.v64", std::string::npos, "is empty", "game.v64: is empty"},
        {64, "Cannot load ", "game.v64", std::string::npos, "is empty", "Cannot load game.v64: is empty"},
        {64, "", "--bad=1", 5, "unknown option", "--bad: unknown option"},
        // Exactly the room, and one byte more: 10 + 2 + 8 characters and the zero.
        {21, "", "abcdefghij", std::string::npos, "is empty", "abcdefghij: is empty"},
        {21, "", "abcdefghijk", std::string::npos, "is empty", "abcd...ijk: is empty"},
        {21, "", "abcdefghijkl", std::string::npos, "is empty", "abcd...jkl: is empty"},
        {25, "Load ", "abcdefghijklmnop", std::string::npos, "gone", "Load abcde...lmnop: gone"},
        // A character's bytes are never parted: the cut moves to the nearer boundary inside the room.
        {20, "", e2 + e2 + e2 + e2 + e2 + e2, std::string::npos, "is empty", e2 + "..." + e2 + ": is empty"},
        {21, "", e3 + e3 + e3 + e3, std::string::npos, "is empty", e3 + "..." + e3 + ": is empty"},
        {22, "", e2 + e2 + e2 + e2 + e2 + e2, std::string::npos, "is empty",
         e2 + e2 + "..." + e2 + e2 + ": is empty"},
        // No room for the name at all: the elision stands for it, and only then is the reason cut.
        {14, "", "abcdefghij", std::string::npos, "is empty", "...: is empty"},
        {10, "", "abcdefghij", std::string::npos, "is empty", "...: is e"},
        {1, "", "abcdefghij", std::string::npos, "is empty", ""},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.expected);
        char buffer[80];
        memset(buffer, '#', sizeof buffer);
        const size_t nameLength = c.nameLength == std::string::npos ? c.name.size() : c.nameLength;
        const size_t length =
            FormatNamedReason(buffer, c.capacity, c.lead, c.name.data(), nameLength, c.reason);
        EXPECT_EQ(std::string(buffer), c.expected);
        EXPECT_EQ(length, c.expected.size());
        EXPECT_LT(length, c.capacity);
        EXPECT_EQ(buffer[c.capacity], '#') << "written past the buffer";
    }
}

TEST(NamedReason, NothingIsWrittenIntoABufferOfNoRoom) {
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(FormatNamedReason(buffer, 0, "", "name", 4, "reason"), 0u);
    EXPECT_EQ(std::string(buffer, 4), "####");
}

} // namespace
