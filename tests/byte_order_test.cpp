// The three read rules: which stored byte each logical offset names, the words built from them, the
// logical size, and the recognition of a file's order by its first word.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "image/byte_order.h"
#include "tests/byte_orders.h"
#include "tests/guarded_image.h"

namespace {

TEST(DetectByteOrder, TellsTheOrderByTheStoredFirstWord) {
    struct Case {
        std::vector<uint8_t> stored;
        ByteOrder expected;
    };
    // clang-format off
    const Case cases[] = {
        { {0x80, 0x37, 0x12, 0x40},             ByteOrder::Z64 },
        { {0x37, 0x80, 0x40, 0x12},             ByteOrder::V64 },
        { {0x40, 0x12, 0x37, 0x80},             ByteOrder::N64 },
        { {0x80, 0x37, 0x12, 0x40, 0x00, 0x0F}, ByteOrder::Z64 },     // only the first word counts
        { {0x12, 0x40, 0x80, 0x37},             ByteOrder::Unknown }, // half-words exchanged, bytes kept
        { {0x80, 0x37, 0x12, 0x41},             ByteOrder::Unknown },
        { {0x00, 0x00, 0x00, 0x00},             ByteOrder::Unknown },
        { {0x80, 0x37, 0x12},                   ByteOrder::Unknown }, // too short to hold the word
        { {},                                   ByteOrder::Unknown },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        EXPECT_EQ(DetectByteOrder(c.stored.data(), c.stored.size()), c.expected);
    }
    EXPECT_EQ(DetectByteOrder(nullptr, 4), ByteOrder::Unknown);
}

TEST(DetectByteOrder, TheDetectedRuleReadsTheFirstWordAsTheCartridgeHasIt) {
    ResetAppState();
    for (ByteOrder order : kAllByteOrders) {
        SCOPED_TRACE(ByteOrderName(order));
        const std::vector<uint8_t> stored =
            StoredInOrder({0x80, 0x37, 0x12, 0x40, 0x00, 0x00, 0x00, 0x0F}, order);
        ASSERT_EQ(DetectByteOrder(stored.data(), stored.size()), order);
        GuardedImage image(stored);
        ASSERT_TRUE(image.ok());
        image.Install();
        AppState.byteOrder = order;
        EXPECT_EQ(InstructionWord(0), 0x80371240u);
        EXPECT_EQ(InstructionWord(4), 0x0000000Fu);
    }
}

TEST(ByteOrderName, NamesEachOrder) {
    EXPECT_STREQ(ByteOrderName(ByteOrder::V64), "v64");
    EXPECT_STREQ(ByteOrderName(ByteOrder::Z64), "z64");
    EXPECT_STREQ(ByteOrderName(ByteOrder::N64), "n64");
    EXPECT_STREQ(ByteOrderName(ByteOrder::Unknown), "unknown");
}

// The stored bytes 00 01 02 .. 0B read by each rule, worked out by hand from the orders' layouts.
TEST(ByteOrder, EachRuleBuildsTheWordsFromItsOwnStoredBytes) {
    ResetAppState();
    struct Case {
        ByteOrder order;
        uint32_t a;
        uint32_t word;
    };
    // clang-format off
    const Case cases[] = {
        { ByteOrder::V64, 0, 0x01000302 }, { ByteOrder::V64, 2, 0x03020504 }, { ByteOrder::V64, 8, 0x09080B0A },
        { ByteOrder::Z64, 0, 0x00010203 }, { ByteOrder::Z64, 2, 0x02030405 }, { ByteOrder::Z64, 8, 0x08090A0B },
        { ByteOrder::N64, 0, 0x03020100 }, { ByteOrder::N64, 2, 0x01000706 }, { ByteOrder::N64, 4, 0x07060504 },
        { ByteOrder::N64, 6, 0x05040B0A }, { ByteOrder::N64, 8, 0x0B0A0908 },
    };
    // clang-format on
    const std::vector<uint8_t> stored = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    GuardedImage image(stored);
    ASSERT_TRUE(image.ok());
    image.Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ByteOrderName(c.order)) + " a " + std::to_string(c.a));
        AppState.byteOrder = c.order;
        EXPECT_EQ(InstructionWord(c.a), c.word);
        EXPECT_EQ(uint32_t(LogicalByte(c.a)), c.word >> 24);
        EXPECT_EQ(uint32_t(LogicalByte(c.a + 3)), c.word & 0xFF);
    }
}

// Every size up to a few words, in every order: the logical size drops the group the end cuts
// short, and every logical byte and every word below it reads its own logical bytes. The image ends
// at an inaccessible page, so a read of a byte the rule leaves out would crash.
TEST(ByteOrder, EveryRuleReadsEveryLogicalByteAndNothingPastTheLogicalSize) {
    ResetAppState();
    struct Case {
        ByteOrder order;
        uint32_t sizes[6];
        uint32_t logicalSizes[6];
    };
    // clang-format off
    const Case cases[] = {
        { ByteOrder::V64, {0, 1, 7, 8, 9, 10}, {0, 0, 6, 8, 8, 10} },
        { ByteOrder::Z64, {0, 1, 7, 8, 9, 10}, {0, 1, 7, 8, 9, 10} },
        { ByteOrder::N64, {0, 3, 7, 8, 11, 13}, {0, 0, 4, 8, 8, 12} },
    };
    // clang-format on
    for (const Case& c : cases) {
        for (int i = 0; i < 6; ++i) {
            const uint32_t size = c.sizes[i];
            SCOPED_TRACE(std::string(ByteOrderName(c.order)) + " size " + std::to_string(size));
            std::vector<uint8_t> logical(size);
            for (uint32_t L = 0; L < size; ++L)
                logical[L] = uint8_t(0x11 * L + 0x80);
            GuardedImage image(StoredInOrder(logical, c.order));
            ASSERT_TRUE(image.ok());
            image.Install();
            AppState.byteOrder = c.order;
            ASSERT_EQ(LogicalSize(), c.logicalSizes[i]);
            for (uint32_t L = 0; L < LogicalSize(); ++L)
                EXPECT_EQ(LogicalByte(L), logical[L]) << "L " << L;
            EXPECT_FALSE(HasLogicalByte(LogicalSize()));
            for (uint32_t a = 0; HasInstructionWord(a); a += 2) {
                const uint32_t expected = uint32_t(logical[a]) << 24 | uint32_t(logical[a + 1]) << 16 |
                                          uint32_t(logical[a + 2]) << 8 | logical[a + 3];
                EXPECT_EQ(InstructionWord(a), expected) << "a " << a;
            }
        }
    }
}

// The block copy of logical bytes, for every rule (the unused rule 2 as well), every start and
// length within an image that ends where its memory does: a block read past the logical bytes, or a
// byte out of place in a block, fails it.
TEST(ByteOrder, CopyLogicalBytesCopiesEachRangeAsTheRuleReadsItByteByByte) {
    ResetAppState();
    constexpr uint32_t kSize = 72;
    std::vector<uint8_t> stored(kSize);
    for (uint32_t i = 0; i < kSize; ++i)
        stored[i] = uint8_t(0x35 * i + 7);
    GuardedImage image(stored);
    ASSERT_TRUE(image.ok());
    image.Install();
    const uint8_t* const base = AppState.imageBase;
    for (const uint32_t rule : {0u, 1u, 2u, 3u}) {
        const uint32_t logicalSize = kSize & ~rule;
        for (uint32_t from = 0; from <= logicalSize; ++from) {
            for (uint32_t count = 0; from + count <= logicalSize; ++count) {
                char out[kSize + 1];
                memset(out, '#', sizeof out);
                CopyLogicalBytes(base, rule, from, count, out);
                for (uint32_t k = 0; k < count; ++k)
                    ASSERT_EQ(uint8_t(out[k]), base[(from + k) ^ rule])
                        << "rule " << rule << " from " << from << " count " << count << " k " << k;
                ASSERT_EQ(out[count], '#') << "rule " << rule << " from " << from << " count " << count;
            }
        }
    }
}

// The order and the load address are state like any other: a reset puts back the window's own
// reading, the copier's order at image offsets, whatever a front end or a test set before.
TEST(ByteOrder, AResetPutsBackTheCopiersOrderAndNoLoadAddress) {
    const std::vector<uint8_t> stored = {0x11, 0x22, 0x33, 0x44};
    GuardedImage image(stored);
    ASSERT_TRUE(image.ok());
    for (ByteOrder order : kAllByteOrders) {
        SCOPED_TRACE(ByteOrderName(order));
        AppState.byteOrder = order;
        AppState.loadAddress = 0x80000400;
        ResetAppState();
        EXPECT_EQ(AppState.byteOrder, ByteOrder::V64);
        EXPECT_EQ(AppState.loadAddress, 0u);
        image.Install();
        EXPECT_EQ(InstructionWord(0), 0x22114433u);
        EXPECT_EQ(LogicalByte(0), 0x22);
    }
}

} // namespace
