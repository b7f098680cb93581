// Tests of the offset conversion of the offset dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "search/offset_conversion.h"

namespace {

struct OffsetCase {
    std::string text;
    uint32_t offset;
};

TEST(ConvertOffset, ReadsHexadecimalOffsets) {
    // clang-format off
    const OffsetCase cases[] = {
        {"1F0",        0x1F0},
        {"1f0",        0x1F0},
        {"0x1F0",      0x1F0},
        {"0X1f0",      0x1F0},
        {" 1F0",       0x1F0},
        {"\t\n\v\f\r 1F0", 0x1F0},
        {"+1F0",       0x1F0},
        {"1F0 abc",    0x1F0},
        {"1F0xyz",     0x1F0},
        {"12G4",       0x12},
        {"G",          0},
        {"",           0},
        {"   ",        0},
        {"-",          0},
        {"+",          0},
        {"0x",         0},
        {"0xG",        0},
        {"0x 1",       0},
        {"00x1",       0},
        {"0x0x1",      0},
        {"x1",         0},
        {"- 1",        0},
        {"+-1",        0},
        {"--1",        0},
        {"-10",        0xFFFFFFF0},
        {"-0x10",      0xFFFFFFF0},
        {"-0",         0},
        {"-1",         0xFFFFFFFF},
        {"-7FFFFFF",   0xF8000001},
        {"12345678",   0x12345678},
        {"FFFFFFFF",   0xFFFFFFFF},
        {"80000000",   0x80000000},
        {"0000000012345678", 0x12345678},
        {"123456789",  0xFFFFFFFF},  // past 32 bits: the largest value
        {"FFFFFFFFF0", 0xFFFFFFFF},
        {"-123456789", 0xFFFFFFFF},  // even with a minus sign, as strtoul gives it
        {"-FFFFFFFF",  0x00000001},
    };
    // clang-format on
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(ConvertOffset(c.text.c_str()), c.offset);
    }
}

// The C library's strtoul holds at least 32 bits, so for up to eight characters (at most eight
// digits) it never overflows and its result cut to 32 bits is the conversion's result, minus sign
// included.
uint32_t LibraryConversion(const std::string& text) {
    return uint32_t(strtoul(text.c_str(), nullptr, 16));
}

TEST(ConvertOffset, AgreesWithStrtoulOnEveryShortText) {
    const std::string symbols = std::string(" \t+-0xX19aAfFgG.") + '\x80';
    const size_t base = symbols.size();
    for (size_t length = 0; length <= 4; ++length) {
        size_t count = 1;
        for (size_t i = 0; i < length; ++i)
            count *= base;
        for (size_t index = 0; index < count; ++index) {
            std::string text;
            for (size_t i = 0, rest = index; i < length; ++i, rest /= base)
                text += symbols[rest % base];
            ASSERT_EQ(ConvertOffset(text.c_str()), LibraryConversion(text)) << "text \"" << text << "\"";
        }
    }
}

TEST(ConvertOffset, AgreesWithStrtoulOnLongerTexts) {
    const std::string symbols = " \n+-00xX123456789abcdefABCDEFgz";
    std::mt19937 random(2024);
    for (int round = 0; round < 200000; ++round) {
        const size_t length = 5 + random() % 4;
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += symbols[random() % symbols.size()];
        ASSERT_EQ(ConvertOffset(text.c_str()), LibraryConversion(text)) << "text \"" << text << "\"";
    }
}

} // namespace
