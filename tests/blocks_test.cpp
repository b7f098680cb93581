// The compressed blocks: each format's codes from fixtures the tests pack themselves, checked and
// unpacked at odd and even offsets in every byte order, the faults and where they are found, the
// scan over an image of several blocks, and the bound on a scan's work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/blocks.h"
#include "tests/block_packer.h"
#include "tests/byte_orders.h"
#include "tests/guarded_image.h"

namespace {

const char* OrderName(ByteOrder order) {
    return ByteOrderName(order);
}

// An image of logical bytes stored in order, ending right before an inaccessible page: a read past
// its last stored byte crashes the test.
struct BuiltImage {
    std::vector<uint8_t> stored;
    GuardedImage guarded;
    Image image;
    BuiltImage(const std::vector<uint8_t>& logical, ByteOrder order)
        : stored(StoredInOrder(logical, order)), guarded(stored) {
        guarded.Install();
        image.bytes = AppState.imageBase;
        image.size = AppState.imageSize;
        image.order = order;
    }
};

// The block at offset in filler bytes that hold no magic, the image ending at offset + end (the
// block's own end when 0).
std::vector<uint8_t> PlaceBlock(const std::vector<uint8_t>& block, uint32_t offset, uint32_t end = 0) {
    std::vector<uint8_t> logical(offset, 0xEE);
    logical.insert(logical.end(), block.begin(), block.end());
    logical.resize(offset + (end != 0 ? end : uint32_t(block.size())), 0xEE);
    return logical;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char two[4];
    for (uint8_t b : bytes) {
        snprintf(two, sizeof two, "%.2X", b);
        text += two;
    }
    return text;
}

// Codes that produce a known run of bytes: literals, then a back-reference into them.
std::vector<BlockCode> Text(const char* text) {
    std::vector<BlockCode> codes;
    for (const char* p = text; *p != '\0'; ++p)
        codes.push_back(Literal(uint8_t(*p)));
    return codes;
}

// 4096 literals, so that a back-reference can reach its farthest.
std::vector<BlockCode> FourKiB() {
    std::vector<BlockCode> codes;
    for (uint32_t i = 0; i < 4096; ++i)
        codes.push_back(Literal(uint8_t(i * 7 + (i >> 8))));
    return codes;
}

// Each order, with the image ending at the block's end (or the first whole group after it), and
// with room after it: a check may read a whole group's or layout word's codes at once only when all
// the bytes they can read are in the image, so both ways of reading are taken.
const std::pair<ByteOrder, uint32_t> kOrdersAndTails[] = {
    {ByteOrder::V64, 0},   {ByteOrder::Z64, 0},   {ByteOrder::N64, 0},
    {ByteOrder::V64, 100}, {ByteOrder::Z64, 100}, {ByteOrder::N64, 100},
};

// ---- Valid blocks ----------------------------------------------------------------------------

struct ValidCase {
    const char* name;
    std::vector<BlockKind> kinds;
    std::vector<BlockCode> codes;
    uint32_t unpacked = 0; // the header's U; 0 for what the codes produce
};

const std::vector<BlockKind> kAllKinds = {BlockKind::Mio0, BlockKind::Yay0, BlockKind::Yaz0};
const std::vector<BlockKind> kLongKinds = {BlockKind::Yay0, BlockKind::Yaz0};

TEST(Blocks, EveryFormatUnpacksWhatItsCodesProduceAtAnyOffsetInEveryOrder) {
    const ValidCase cases[] = {
        {"one literal", kAllKinds, Text("Q")},
        {"literals only", kAllKinds, Text("Quorlan 64, a block of literal bytes only")},
        {"distance 1", kAllKinds, Text("ab") + std::vector<BlockCode>{Back(1, 3)}},
        {"distance 1, overlapping itself", kAllKinds, Text("x") + std::vector<BlockCode>{Back(1, 17)}},
        {"distance 2 and 7", kAllKinds, Text("abcdefg") + std::vector<BlockCode>{Back(2, 5), Back(7, 9)}},
        {"distance 0x1000, the farthest", kAllKinds, FourKiB() + std::vector<BlockCode>{Back(4096, 3)}},
        {"MIO0's longest length, 18", {BlockKind::Mio0}, Text("abc") + std::vector<BlockCode>{Back(3, 18)}},
        {"length field 0 and next byte 0: 18", kLongKinds,
         Text("abc") + std::vector<BlockCode>{Back(3, 0x12)}},
        {"the longest length, 273", kLongKinds,
         Text("abc") + std::vector<BlockCode>{Back(1, 273), Back(9, 273)}},
        {"the short form's longest, 17", kLongKinds, Text("abc") + std::vector<BlockCode>{Back(2, 17)}},
        {"more than 32 codes, a second layout word", kAllKinds,
         Text("0123456789abcdefghijklmnopqrstuvwxyz") + std::vector<BlockCode>{Back(36, 12), Back(5, 3)}},
        {"U less than the codes give: the last one cut", kAllKinds,
         Text("abcd") + std::vector<BlockCode>{Back(4, 16)}, 9},
    };
    for (const ValidCase& c : cases) {
        for (BlockKind kind : c.kinds) {
            const PackedBlock block = PackBlock(kind, c.codes, c.unpacked);
            std::vector<uint8_t> expected = ProducedBytes(c.codes);
            if (c.unpacked != 0) expected.resize(c.unpacked);
            for (uint32_t offset : {0u, 1u, 2u, 3u, 0x41u, 0x1002u}) {
                for (const auto& [order, tail] : kOrdersAndTails) {
                    SCOPED_TRACE(std::string(c.name) + ", " + BlockKindName(kind) + " at " +
                                 std::to_string(offset) + " in " + OrderName(order) + ", " +
                                 std::to_string(tail) + " bytes after it");
                    // In z64 the image may end with the block's last byte; the others hold whole groups.
                    const uint32_t group = uint32_t(order) + 1;
                    const uint32_t end =
                        (offset + uint32_t(block.bytes.size()) + tail + group - 1) / group * group;
                    const BuiltImage built(PlaceBlock(block.bytes, offset, end - offset), order);
                    const BlockCheck check = CheckBlock(built.image, offset);
                    EXPECT_EQ(check.fault, BlockFault::None);
                    EXPECT_EQ(check.kind, kind);
                    EXPECT_EQ(check.offset, offset);
                    EXPECT_EQ(check.unpacked, uint32_t(expected.size()));
                    EXPECT_EQ(check.packed, uint32_t(block.bytes.size()));
                    std::vector<uint8_t> out;
                    const BlockCheck unpacked = UnpackBlock(built.image, offset, &out);
                    EXPECT_EQ(unpacked.fault, BlockFault::None);
                    EXPECT_EQ(unpacked.packed, check.packed);
                    EXPECT_EQ(Hex(out), Hex(expected));
                }
            }
        }
    }
}

TEST(Blocks, TheLargestUnpackedSizeIsValidAndUnpacksWhole) {
    for (BlockKind kind : kAllKinds) {
        SCOPED_TRACE(BlockKindName(kind));
        const uint32_t longest = kind == BlockKind::Mio0 ? 18 : 273;
        std::vector<BlockCode> codes = Text("ab");
        for (uint32_t produced = 2; produced < kMaxUnpackedSize; produced += longest)
            codes.push_back(Back(2, longest));
        const PackedBlock block = PackBlock(kind, codes, kMaxUnpackedSize);
        const BuiltImage built(PlaceBlock(block.bytes, 5), ByteOrder::Z64);
        std::vector<uint8_t> out;
        const BlockCheck check = UnpackBlock(built.image, 5, &out);
        ASSERT_EQ(check.fault, BlockFault::None);
        EXPECT_EQ(check.packed, uint32_t(block.bytes.size()));
        ASSERT_EQ(out.size(), size_t(kMaxUnpackedSize));
        for (size_t i = 0; i < out.size(); i += 4099)
            ASSERT_EQ(out[i], i % 2 == 0 ? 'a' : 'b') << i;
        EXPECT_EQ(out.back(), 'b');
    }
}

// ---- Faults ----------------------------------------------------------------------------------

// A block packed from codes, then changed: cut to its first `cut` bytes (the image's end), or a
// header word replaced.
struct FaultCase {
    const char* name;
    BlockKind kind;
    std::vector<BlockCode> codes;
    uint32_t unpacked;
    uint32_t cut; // the image ends this many bytes after the block's start; 0: it does not
    int wordAt;   // a header word replaced, or -1
    uint32_t word;
    BlockFault fault;
    uint32_t faultAt; // from the block's start
    uint32_t produced;
};

TEST(Blocks, EachRuleThatFailsIsNamedWithTheByteWhereItFailed) {
    const std::vector<BlockCode> abc = Text("abc") + std::vector<BlockCode>{Back(3, 6)};
    const std::vector<BlockCode> early = Text("ab") + std::vector<BlockCode>{Back(3, 4)};
    const std::vector<BlockCode> first = {Back(1, 4)};
    // Block layouts of abc: Yaz0 header 16, group 16, "abc" 17-19, back-reference 20-21. MIO0 and
    // Yay0: header 16, layout word 16-19, back-references from C = 20 (20-21), bytes from R = 22.
    // clang-format off
    const FaultCase cases[] = {
        {"U of 0",                     BlockKind::Yaz0, abc, 0, 0, 4, 0,          BlockFault::UnpackedSizeZero, 4, 0},
        {"U of 0, MIO0",               BlockKind::Mio0, abc, 0, 0, 4, 0,          BlockFault::UnpackedSizeZero, 4, 0},
        {"U one over the limit",       BlockKind::Yay0, abc, 0, 0, 4, kMaxUnpackedSize + 1, BlockFault::UnpackedSizeOver, 4, 0},
        {"U of FFFFFFFF",              BlockKind::Yaz0, abc, 0, 0, 4, 0xFFFFFFFF, BlockFault::UnpackedSizeOver, 4, 0},
        {"C below 16",                 BlockKind::Mio0, abc, 0, 0, 8, 15,         BlockFault::BackStreamLow, 8, 0},
        {"R below 16",                 BlockKind::Yay0, abc, 0, 0, 12, 0,         BlockFault::ByteStreamLow, 12, 0},
        {"C of 16: no room for layout", BlockKind::Mio0, abc, 0, 0, 8, 16,        BlockFault::LayoutPastBack, 16, 0},
        {"C of 19: a word cut by it",  BlockKind::Yay0, abc, 0, 0, 8, 19,         BlockFault::LayoutPastBack, 16, 0},
        {"the header cut",             BlockKind::Yaz0, abc, 0, 15, -1, 0,        BlockFault::HeaderCut, 15, 0},
        {"the header cut, MIO0",       BlockKind::Mio0, abc, 0, 9, -1, 0,         BlockFault::HeaderCut, 9, 0},
        {"Yaz0 cut before the group",  BlockKind::Yaz0, abc, 0, 16, -1, 0,        BlockFault::CutByEnd, 16, 0},
        {"Yaz0 cut in a literal",      BlockKind::Yaz0, abc, 0, 19, -1, 0,        BlockFault::CutByEnd, 19, 2},
        {"Yaz0 cut in a back-reference", BlockKind::Yaz0, abc, 0, 21, -1, 0,      BlockFault::CutByEnd, 20, 3},
        {"Yaz0 cut before a long length", BlockKind::Yaz0, Text("abc") + std::vector<BlockCode>{Back(3, 40)}, 0, 22, -1, 0,
                                                                                  BlockFault::CutByEnd, 20, 3},
        {"MIO0 cut in the layout word", BlockKind::Mio0, abc, 0, 18, -1, 0,       BlockFault::CutByEnd, 16, 0},
        {"MIO0 cut before the bytes",  BlockKind::Mio0, abc, 0, 22, -1, 0,        BlockFault::CutByEnd, 22, 0},
        {"Yay0 cut in the bytes",      BlockKind::Yay0, abc, 0, 24, -1, 0,        BlockFault::CutByEnd, 24, 2},
        {"Yay0 cut before a long length", BlockKind::Yay0, Text("abc") + std::vector<BlockCode>{Back(3, 40)}, 0, 25, -1, 0,
                                                                                  BlockFault::CutByEnd, 25, 3},
        {"U past what the stream holds", BlockKind::Yaz0, abc, 10, 22, -1, 0,     BlockFault::CutByEnd, 22, 9},
        {"a first code back",          BlockKind::Yaz0, first, 0, 0, -1, 0,       BlockFault::BeforeStart, 17, 0},
        {"a first code back, MIO0",    BlockKind::Mio0, first, 0, 0, -1, 0,       BlockFault::BeforeStart, 20, 0},
        {"one byte too far back",      BlockKind::Yaz0, early, 0, 0, -1, 0,       BlockFault::BeforeStart, 19, 2},
        {"one byte too far back, Yay0", BlockKind::Yay0, early, 0, 0, -1, 0,      BlockFault::BeforeStart, 20, 2},
        {"one byte too far back, MIO0", BlockKind::Mio0, early, 0, 0, -1, 0,      BlockFault::BeforeStart, 20, 2},
    };
    // clang-format on
    for (const FaultCase& c : cases) {
        PackedBlock block = PackBlock(c.kind, c.codes, c.unpacked);
        if (c.wordAt >= 0) PutBigEndian(&block.bytes, size_t(c.wordAt), c.word);
        if (c.cut != 0) block.bytes.resize(c.cut);
        for (uint32_t offset : {0u, 3u, 0x41u, 0x1000u}) {
            for (const auto& [order, tail] : kOrdersAndTails) {
                // A cut block ends the image, which only a whole group of the order can do.
                if (c.cut != 0 && (tail != 0 || ((offset + c.cut) & uint32_t(order)) != 0)) continue;
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset) + " in " +
                             OrderName(order) + ", " + std::to_string(tail) + " bytes after it");
                const uint32_t group = uint32_t(order) + 1;
                const uint32_t end =
                    (offset + uint32_t(block.bytes.size()) + tail + group - 1) / group * group;
                const BuiltImage built(PlaceBlock(block.bytes, offset, end - offset), order);
                const BlockCheck check = CheckBlock(built.image, offset);
                EXPECT_EQ(int(check.fault), int(c.fault));
                EXPECT_EQ(check.faultAt, offset + c.faultAt);
                EXPECT_EQ(check.produced, c.produced);
                std::vector<uint8_t> out = {1, 2, 3};
                const BlockCheck unpacked = UnpackBlock(built.image, offset, &out);
                EXPECT_EQ(int(unpacked.fault), int(c.fault));
                EXPECT_EQ(unpacked.faultAt, check.faultAt);
                EXPECT_TRUE(out.empty());
            }
        }
    }
}

TEST(Blocks, NoMagicAndTheFaultsReadAsOneLineEach) {
    const BuiltImage plain(std::vector<uint8_t>(64, 0xEE), ByteOrder::Z64);
    const BlockCheck none = CheckBlock(plain.image, 0x21);
    EXPECT_EQ(none.fault, BlockFault::NoMagic);
    char text[256];
    FormatBlockFault(none, text, sizeof text);
    EXPECT_STREQ(text, "no block at 00000021: no MIO0, Yay0 or Yaz0 magic there");
    // A magic in the image's last three bytes has no room for its word.
    std::vector<uint8_t> tail(61, 0xEE);
    tail.insert(tail.end(), {'Y', 'a', 'z'});
    const BuiltImage cut(tail, ByteOrder::Z64);
    EXPECT_EQ(CheckBlock(cut.image, 61).fault, BlockFault::NoMagic);

    struct Case {
        BlockKind kind;
        std::vector<BlockCode> codes;
        int wordAt;
        uint32_t word;
        const char* text;
    };
    const std::vector<BlockCode> abc = Text("abc") + std::vector<BlockCode>{Back(3, 6)};
    const Case cases[] = {
        {BlockKind::Yaz0, abc, 4, 0, "Yaz0 at 00000010: the unpacked size at 00000014 is 0"},
        {BlockKind::Mio0, abc, 4, 0x01000001,
         "MIO0 at 00000010: the unpacked size at 00000014, 16777217, is over the limit of 16777216"},
        {BlockKind::Yay0, abc, 8, 3,
         "Yay0 at 00000010: the back-reference stream's offset at 00000018, 3, is below 16"},
        {BlockKind::Yay0, abc, 12, 15,
         "Yay0 at 00000010: the byte stream's offset at 0000001C, 15, is below 16"},
        {BlockKind::Mio0, abc, 8, 16,
         "MIO0 at 00000010: the layout word at 00000020 reaches the back-reference stream (0 of 9 bytes "
         "unpacked)"},
        {BlockKind::Yaz0, abc, 4, 12,
         "Yaz0 at 00000010: the code at 00000026 reads past the image's end (9 of 12 bytes unpacked)"},
        {BlockKind::Yaz0, Text("ab") + std::vector<BlockCode>{Back(3, 4)}, -1, 0,
         "Yaz0 at 00000010: the back-reference at 00000023 reaches 3 bytes back, past the 2 bytes unpacked "
         "so far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PackedBlock block = PackBlock(c.kind, c.codes);
        if (c.wordAt >= 0) PutBigEndian(&block.bytes, size_t(c.wordAt), c.word);
        const BuiltImage built(PlaceBlock(block.bytes, 0x10), ByteOrder::Z64);
        FormatBlockFault(CheckBlock(built.image, 0x10), text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

// Codes as real data packs them, long enough that the check reads most of them a group or a
// layout word at a time: about half literals, short and long back-references anywhere in reach.
std::vector<BlockCode> MixedCodes(BlockKind kind, uint32_t unpacked, uint32_t seed) {
    uint32_t x = seed;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    std::vector<BlockCode> codes;
    uint32_t n = 0;
    const uint32_t longest = kind == BlockKind::Mio0 ? 18 : 273;
    while (n < unpacked) {
        if (n < 8 || next() % 2 == 0) {
            codes.push_back(Literal(uint8_t(next())));
            ++n;
            continue;
        }
        const uint32_t distance = 1 + next() % (n < 4096 ? n : 4096);
        const uint32_t length = 3 + next() % (next() % 8 == 0 ? longest - 2 : 8);
        codes.push_back(Back(distance, length));
        n += length;
    }
    return codes;
}

// The check, which only counts, against the unpack, which writes every byte: on long blocks and on
// the same blocks with one byte changed anywhere, both give the same verdict, at the same byte.
TEST(Blocks, TheCheckAndTheUnpackAgreeOnLongBlocksAndOnDamagedOnes) {
    for (BlockKind kind : kAllKinds) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            const std::vector<BlockCode> codes = MixedCodes(kind, 40000 + seed * 777, seed);
            const PackedBlock block = PackBlock(kind, codes);
            for (int damage = -1; damage < 40; ++damage) {
                std::vector<uint8_t> bytes = block.bytes;
                const size_t at = 16 + (size_t(damage) * 7919u) % (bytes.size() - 16);
                if (damage >= 0) bytes[at] = uint8_t(bytes[at] ^ (0x11u << (damage % 4)));
                for (ByteOrder order : {ByteOrder::Z64, ByteOrder::N64}) {
                    SCOPED_TRACE(std::string(BlockKindName(kind)) + " seed " + std::to_string(seed) +
                                 " damage " + std::to_string(damage) + " in " + OrderName(order));
                    const BuiltImage built(PlaceBlock(bytes, 0x101, uint32_t(bytes.size()) + 203), order);
                    const BlockCheck check = CheckBlock(built.image, 0x101);
                    std::vector<uint8_t> out;
                    const BlockCheck unpacked = UnpackBlock(built.image, 0x101, &out);
                    EXPECT_EQ(int(check.fault), int(unpacked.fault));
                    EXPECT_EQ(check.faultAt, unpacked.faultAt);
                    if (IsValidBlock(check)) {
                        EXPECT_EQ(check.packed, unpacked.packed);
                        EXPECT_EQ(check.steps, unpacked.steps);
                    } else {
                        EXPECT_EQ(check.produced, unpacked.produced);
                    }
                    if (damage < 0) {
                        EXPECT_EQ(check.fault, BlockFault::None);
                        EXPECT_EQ(check.packed, uint32_t(block.bytes.size()));
                        EXPECT_TRUE(out == ProducedBytes(codes));
                    }
                }
            }
        }
    }
}

// ---- The scan --------------------------------------------------------------------------------

struct Expected {
    uint32_t offset;
    BlockKind kind;
    uint32_t packed;
    uint32_t unpacked;
};

std::vector<Expected> ScanAll(Image image, BlockScan* end = nullptr) {
    std::vector<Expected> found;
    BlockScanCallbacks callbacks;
    callbacks.context = &found;
    callbacks.found = [](void* context, const BlockCheck* blocks, size_t count) {
        for (size_t i = 0; i < count; ++i)
            static_cast<std::vector<Expected>*>(context)->push_back(
                {blocks[i].offset, blocks[i].kind, blocks[i].packed, blocks[i].unpacked});
    };
    const BlockScan scan = ScanAllBlocks(&image, callbacks);
    if (end != nullptr) *end = scan;
    return found;
}

std::string Listed(const std::vector<Expected>& blocks) {
    std::string text;
    char line[96];
    for (const Expected& b : blocks) {
        snprintf(line, sizeof line, "%.8X %s %u %u\n", b.offset, BlockKindName(b.kind), b.packed, b.unpacked);
        text += line;
    }
    return text;
}

TEST(BlockScan, ListsEveryValidBlockInOffsetOrderAndNothingElse) {
    std::vector<uint8_t> logical(0x3000, 0xEE);
    std::vector<Expected> expected;
    auto put = [&](uint32_t at, const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), logical.begin() + at);
    };
    const std::vector<BlockCode> codes = Text("Quorlan") + std::vector<BlockCode>{Back(7, 18), Back(1, 5)};
    const uint32_t produced = ProducedLength(codes);
    uint32_t at = 0x101;
    for (BlockKind kind : kAllKinds) {
        const PackedBlock block = PackBlock(kind, codes);
        put(at, block.bytes);
        expected.push_back({at, kind, uint32_t(block.bytes.size()), produced});
        at += 0x333;
    }
    // Magics that start no valid block: a U of 0, a first code that reaches back, a C below 16.
    PackedBlock zero = PackBlock(BlockKind::Yaz0, codes);
    PutBigEndian(&zero.bytes, 4, 0);
    put(0x900, zero.bytes);
    put(0xA03, PackBlock(BlockKind::Mio0, {Back(1, 3), Literal(1)}).bytes);
    PackedBlock low = PackBlock(BlockKind::Yay0, codes);
    PutBigEndian(&low.bytes, 8, 4);
    put(0xB07, low.bytes);
    // A valid block among the literals of another one counts too (MIO0 keeps its literals in one
    // run from R), and a magic in the last bytes has no room for a header.
    const PackedBlock inner = PackBlock(BlockKind::Yaz0, Text("in"));
    std::vector<BlockCode> outerCodes;
    for (uint8_t b : inner.bytes)
        outerCodes.push_back(Literal(b));
    const PackedBlock outer = PackBlock(BlockKind::Mio0, outerCodes);
    put(0x2001, outer.bytes);
    expected.push_back({0x2001, BlockKind::Mio0, uint32_t(outer.bytes.size()), uint32_t(inner.bytes.size())});
    expected.push_back({0x2001 + outer.codeAt[0], BlockKind::Yaz0, uint32_t(inner.bytes.size()), 2});
    put(0x3000 - 4, {'Y', 'a', 'y', '0'});

    for (ByteOrder order : kAllByteOrders) {
        SCOPED_TRACE(OrderName(order));
        const BuiltImage built(logical, order);
        BlockScan end;
        EXPECT_EQ(Listed(ScanAll(built.image, &end)), Listed(expected));
        EXPECT_FALSE(end.boundReached);
        EXPECT_EQ(end.next, 0x3000u);
        // In steps that each stop at the first block found, the same blocks.
        BlockScan scan = StartBlockScan(built.image);
        std::vector<Expected> stepped;
        BlockCheck one;
        for (int guard = 0; scan.next < LogicalSize(built.image) && guard < 100; ++guard)
            if (ScanBlocksStep(built.image, &scan, LogicalSize(built.image), &one, 1) == 1)
                stepped.push_back({one.offset, one.kind, one.packed, one.unpacked});
        EXPECT_EQ(Listed(stepped), Listed(expected));
    }
}

TEST(BlockScan, AnImageTooShortForAMagicHasNoBlocks) {
    for (size_t size : {0u, 1u, 3u, 4u, 16u}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> logical(size, 0x30);
        if (size >= 4) std::memcpy(logical.data(), "Yaz0", 4);
        const BuiltImage built(logical, ByteOrder::Z64);
        BlockScan end;
        EXPECT_TRUE(ScanAll(built.image, &end).empty());
        EXPECT_FALSE(end.boundReached);
    }
}

TEST(BlockScan, TheProgressCanCancelTheScan) {
    std::vector<uint8_t> logical(3u << 20, 0xEE);
    const PackedBlock block = PackBlock(BlockKind::Yaz0, Text("late"));
    std::copy(block.bytes.begin(), block.bytes.end(), logical.begin() + (2u << 20) + 1);
    const BuiltImage built(logical, ByteOrder::V64);
    struct Seen {
        int calls = 0;
        size_t found = 0;
        bool cancel = true;
    } seen;
    BlockScanCallbacks callbacks;
    callbacks.context = &seen;
    callbacks.keepGoing = [](void* context, uint32_t scanned, uint32_t size) {
        Seen& s = *static_cast<Seen*>(context);
        ++s.calls;
        return !s.cancel || scanned < size / 3;
    };
    callbacks.found = [](void* context, const BlockCheck*, size_t count) {
        static_cast<Seen*>(context)->found += count;
    };
    Image image = built.image;
    const BlockScan cancelled = ScanAllBlocks(&image, callbacks);
    EXPECT_EQ(seen.found, 0u);
    EXPECT_GE(cancelled.next, (3u << 20) / 3);
    EXPECT_LT(cancelled.next, 2u << 20);
    EXPECT_FALSE(cancelled.boundReached);
    // Let run, the same scan finds the block, and reports progress as it goes.
    seen = Seen{};
    seen.cancel = false;
    const BlockScan whole = ScanAllBlocks(&image, callbacks);
    EXPECT_EQ(seen.found, 1u);
    EXPECT_EQ(whole.next, 3u << 20);
    EXPECT_GE(seen.calls, 3);
}

TEST(BlockScan, AFileOfMagicsEverywhereStopsAtTheBoundOfWork) {
    const uint32_t size = 1u << 20;
    const BuiltImage built(MagicsEverywhere(size), ByteOrder::Z64);
    EXPECT_EQ(ScanWorkBound(built.image), 16ull * size + (16ull << 20));
    BlockScan end;
    const std::vector<Expected> found = ScanAll(built.image, &end);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(end.boundReached);
    // Each check reads to the end, some 8/9 of (size - offset) steps, so the bound of 32 Mi steps is
    // spent within the first few dozen magics, and the scan stops at one of them.
    EXPECT_GT(end.next, 0u);
    EXPECT_LT(end.next, size / 2);
    EXPECT_EQ(end.next % 9, 0u);
    EXPECT_EQ(CheckBlock(built.image, end.next).fault, BlockFault::CutByEnd);
}

// What the scan lists, and where it ends, one thread's step after another from the start.
std::vector<Expected> ScanOnOneThread(const Image& image, BlockScan* end) {
    std::vector<Expected> found;
    BlockScan scan = StartBlockScan(image);
    std::vector<BlockCheck> blocks(64);
    while (!scan.boundReached && scan.next < LogicalSize(image)) {
        const size_t n = ScanBlocksStep(image, &scan, LogicalSize(image), blocks.data(), blocks.size());
        for (size_t i = 0; i < n; ++i)
            found.push_back({blocks[i].offset, blocks[i].kind, blocks[i].packed, blocks[i].unpacked});
    }
    *end = scan;
    return found;
}

// The whole scan checks its candidates on several threads and takes their results in offset order:
// it lists what one thread lists and stops where one thread stops, over more candidates than one
// batch holds, over long blocks side by side, and where the bound of work runs out after blocks
// were found.
TEST(BlockScanThreads, TheThreadsListWhatOneThreadListsAndStopWhereItStops) {
    struct Case {
        const char* name;
        std::vector<uint8_t> logical;
        bool bound; // the bound of work runs out
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> small;
        const PackedBlock block = PackBlock(BlockKind::Yaz0, Text("ab"));
        for (int k = 0; k < 5000; ++k) {
            small.insert(small.end(), block.bytes.begin(), block.bytes.end());
            small.push_back(uint8_t(k));
        }
        cases.push_back({"5000 small blocks", small, false});
    }
    {
        std::vector<uint8_t> long_;
        for (BlockKind kind : kAllKinds)
            for (int k = 0; k < 8; ++k) {
                const PackedBlock block = PackBlock(kind, LongestRuns(kind, 16384));
                long_.insert(long_.end(), block.bytes.begin(), block.bytes.end());
            }
        cases.push_back({"24 blocks of their largest size", long_, false});
    }
    {
        std::vector<uint8_t> mixed;
        const PackedBlock block = PackBlock(BlockKind::Mio0, Text("Quorlan"));
        for (int k = 0; k < 100; ++k)
            mixed.insert(mixed.end(), block.bytes.begin(), block.bytes.end());
        const std::vector<uint8_t> slow = MagicsEverywhere(1u << 20);
        mixed.insert(mixed.end(), slow.begin(), slow.end());
        cases.push_back({"blocks, then magics everywhere", mixed, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltImage built(c.logical, ByteOrder::V64);
        BlockScan one;
        const std::vector<Expected> expected = ScanOnOneThread(built.image, &one);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(one.boundReached, c.bound);
        BlockScan all;
        EXPECT_EQ(Listed(ScanAll(built.image, &all)), Listed(expected));
        EXPECT_EQ(all.boundReached, one.boundReached);
        EXPECT_EQ(all.next, one.next);
    }
}

} // namespace
