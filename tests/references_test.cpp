// The reference rule: small cases of each kind and each way a LUI's window ends, batches, and random
// words against a plain scan by the rule over the pattern table's columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "image/byte_order.h"
#include "search/references.h"
#include "views/decoder.h"
#include "views/pattern_table.h"

namespace {

// Offsets count logical bytes from the start of the image, without the load address. For a pair,
// offset is the row with the low half and hi the row of its LUI; other kinds carry hi 0, so whole
// records can be compared.
struct Found {
    uint32_t offset;
    std::string kind;
    uint32_t hi; // for a pair
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << std::hex << f.offset << ' ' << f.kind << " hi " << f.hi;
}

// The words in the cartridge's own order: the image as a .z64 file holds it.
std::vector<uint8_t> Z64Bytes(const std::vector<uint32_t>& words) {
    // Most significant byte first: 0x3C088000 becomes 3C 08 80 00.
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(w >> shift));
    return bytes;
}

// The same bytes as a file in order stores them: logical byte L at file offset L ^ order.
std::vector<uint8_t> StoredIn(const std::vector<uint8_t>& z64, ByteOrder order) {
    // The enum's numeric value serves as the mask. The bytes come from whole words, so an exchange
    // within a word stays inside the vector.
    std::vector<uint8_t> stored(z64.size());
    for (size_t L = 0; L < z64.size(); ++L)
        stored[L ^ size_t(order)] = z64[L];
    return stored;
}

// The image only points into the vector, which must therefore outlive it; a temporary vector would
// leave the pointer dangling.
Image ImageOf(const std::vector<uint8_t>& bytes, ByteOrder order = ByteOrder::Z64) {
    Image image;
    image.bytes = bytes.data();
    image.size = uint32_t(bytes.size());
    image.order = order;
    return image;
}

// Scans the whole image in batches, resuming each call where the last one stopped. The capacity
// must be at least 1, since with 0 no batch could ever come up short and the loop would not end.
std::vector<Reference> AllReferences(const Image& image, uint32_t loadAddress, uint32_t target,
                                     size_t capacity) {
    std::vector<Reference> all;
    std::vector<Reference> batch(capacity);
    uint32_t from = 0;
    for (;;) {
        uint32_t next = 0;
        const size_t count = FindReferences(image, loadAddress, target, from, batch.data(), capacity, &next);
        all.insert(all.end(), batch.begin(), batch.begin() + long(count));
        // A batch that is not full means the scan reached the end. When the total is an exact
        // multiple of the capacity, one more call returns nothing: 120 references in batches of 5
        // take 25 calls.
        if (count < capacity) break;
        from = next;
    }
    return all;
}

std::vector<Found> Listed(const std::vector<Reference>& references) {
    std::vector<Found> found;
    // hi is read for pairs only, so whatever it holds for the other kinds cannot upset a
    // comparison.
    for (const Reference& r : references)
        found.push_back({r.offset, ReferenceKindName(r.kind), r.kind == ReferenceKind::Pair ? r.hi : 0});
    return found;
}

// The zero word is a shift into R0, so it neither ends the window of another register nor opens a
// delay slot.
std::vector<uint32_t> Nops(int n) {
    return std::vector<uint32_t>(size_t(n), 0x00000000u);
}

std::vector<uint32_t> Join(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The flags stand for the columns that steer the search: slot for a row followed by a delay slot,
// low for one that can complete a pair, ored for a low half that is ORed in rather than added with
// its sign.
struct MeaningCase {
    const char* row;
    uint32_t word;
    uint32_t written; // one bit a register
    bool slot;
    bool low;
    bool ored;
};

// The columns of the rows the rule turns on, one case per kind of row: what each writes, which open a
// delay slot, which take a low half.
TEST(ReferenceRule, ReadsEachRowsMeaningFromTheTable) {
    // Close neighbours differ on purpose. SC writes its result to Rt where SW writes nothing, LWC1
    // fills a floating-point register and so leaves the general ones alone, and ERET jumps without
    // a delay slot.
    const MeaningCase cases[] = {
        {"ADDU R8,R5,R6", 0x00A64021, 1u << 8, false, false, false},
        {"SLL R9,R8,2", 0x00084880, 1u << 9, false, false, false},
        {"MFLO R2", 0x00001012, 1u << 2, false, false, false},
        {"ADDIU R9,R8,0x1234", 0x25091234, 1u << 9, false, true, false},
        {"ORI R9,R8,0x1234", 0x35091234, 1u << 9, false, true, true},
        {"ANDI R9,R8,0x1234", 0x31091234, 1u << 9, false, false, false},
        {"LW R9,0x1234(R8)", 0x8D091234, 1u << 9, false, true, false},
        {"SW R9,0x1234(R8)", 0xAD091234, 0, false, true, false},
        {"SC R9,0x1234(R8)", 0xE1091234, 1u << 9, false, true, false},
        {"LWC1 F9,0x1234(R8)", 0xC5091234, 0, false, true, false},
        {"CACHE 9,0x1234(R8)", 0xBD091234, 0, false, false, false},
        {"MFC1 R8,F12", 0x44086000, 1u << 8, false, false, false},
        {"CFC1 R8,R31", 0x4448F800, 1u << 8, false, false, false},
        {"DMFC0 R8,R12", 0x40286000, 1u << 8, false, false, false},
        {"MTC0 R8,R12", 0x40886000, 0, false, false, false},
        {"MULT R4,R5", 0x00850018, 0, false, false, false},
        {"JAL", 0x0C000040, 1u << 31, true, false, false},
        {"J", 0x08000040, 0, true, false, false},
        {"JR R31", 0x03E00008, 0, true, false, false},
        {"JALR R31,R25", 0x0320F809, 1u << 31, true, false, false},
        {"BGEZAL R4", 0x04910003, 1u << 31, true, false, false},
        {"BNE R9,R0", 0x1520FFFE, 0, true, false, false},
        {"ERET", 0x42000018, 0, false, false, false},
    };
    for (const MeaningCase& c : cases) {
        SCOPED_TRACE(c.row);
        // No target is checked here, so address 0 serves for all rows.
        const WordMeaning m = MeaningOfWord(0, c.word);
        EXPECT_EQ(m.written, c.written);
        EXPECT_EQ(m.delaySlot, c.slot);
        EXPECT_EQ(m.lowHalf, c.low);
        EXPECT_EQ(m.lowOred, c.ored);
        // The low-half rows in the list all use base R8 and 0x1234. In 0x25091234, bits 25 to 21
        // hold 8, the base, and bits 20 to 16 hold 9, the register written.
        if (c.low) {
            EXPECT_EQ(m.base, 8u);
            EXPECT_EQ(m.low, 0x1234u);
        }
    }
    // LUI stands apart because it opens a window. It also writes its own register, which is how a
    // second LUI of R8 ends the window of the first.
    const WordMeaning lui = MeaningOfWord(0, 0x3C088000);
    EXPECT_TRUE(lui.highHalf);
    EXPECT_EQ(lui.upper, 8u);
    EXPECT_EQ(lui.half, 0x8000u);
    EXPECT_EQ(lui.written, 1u << 8);
}

// The expected offsets are in bytes, so the second word of a case is at 4. Adding loadAddress to
// an offset gives the row's address, which matters to jumps and branches but not to the value a
// pair makes.
struct RuleCase {
    const char* name;
    std::vector<uint32_t> words;
    uint32_t target;
    uint32_t loadAddress;
    std::vector<Found> expected;
};

// LUI R8,0x8000 opens the window most cases use; 0x80001234 is what ADDIU R9,R8,0x1234 makes of it.
constexpr uint32_t kLuiR8 = 0x3C088000;
constexpr uint32_t kAddiuR9R8 = 0x25091234;

// A window covers at most the 32 rows after its LUI. It ends sooner after a row that writes the
// register, or after the delay slot of a jump or branch; the row that ends it may itself still
// pair.
TEST(ReferenceRule, FindsEachKindAndEndsEachWindowAsTheRuleSays) {
    // 0x1000003F at address 0 branches to 4 + 0x3F * 4 = 0x100, and 0x1000FFFE to 4 - 8 =
    // 0xFFFFFFFC. With an upper half of 0x8001, the low half 0xFFF0 gives 0x8000FFF0 when added
    // with its sign and 0x8001FFF0 when ORed. The 32nd row after a LUI at 0 lies at 32 * 4 = 128,
    // the last place where a pair is found.
    const std::vector<RuleCase> cases = {
        {"J", {0x08000040}, 0x100, 0, {{0, "jump", 0}}},
        {"JAL", {0, 0x0C000040}, 0x100, 0, {{4, "call", 0}}},
        {"J keeps the next row's 256 MiB region", {0x08000040}, 0x80000100, 0x80000000, {{0, "jump", 0}}},
        {"BEQ", {0x1000003F}, 0x100, 0, {{0, "branch", 0}}},
        {"BNEL", {0x5500003F}, 0x100, 0, {{0, "branch", 0}}},
        {"BGEZAL", {0x0411003F}, 0x100, 0, {{0, "branch", 0}}},
        {"BLEZL", {0x5800003F}, 0x100, 0, {{0, "branch", 0}}},
        {"BC1TL", {0x4503003F}, 0x100, 0, {{0, "branch", 0}}},
        {"BC3F prints no target", {0x4D00003F}, 0x100, 0, {}},
        {"a branch's target wraps below 0", {0x1000FFFE}, 0xFFFFFFFC, 0, {{0, "branch", 0}}},
        {"a target elsewhere", {0x1000003E, 0x08000041}, 0x100, 0, {}},
        {"LUI and ADDIU", {kLuiR8, kAddiuR9R8}, 0x80001234, 0, {{4, "pair", 0}}},
        {"the load address moves the rows, not the pair",
         {0, kLuiR8, kAddiuR9R8},
         0x80001234,
         0x80000000,
         {{8, "pair", 4}}},
        {"ADDI, DADDI, DADDIU",
         {kLuiR8, 0x21091234, 0x61091234, 0x65091234},
         0x80001234,
         0,
         {{4, "pair", 0}, {8, "pair", 0}, {12, "pair", 0}}},
        {"the low half sign-extended", {0x3C088001, 0x2509FFF0}, 0x8000FFF0, 0, {{4, "pair", 0}}},
        {"ORI ORs the low half in", {0x3C088001, 0x3509FFF0}, 0x8001FFF0, 0, {{4, "pair", 0}}},
        {"ORI does not sign-extend", {0x3C088001, 0x3509FFF0}, 0x8000FFF0, 0, {}},
        {"wraps at 32 bits", {0x3C080000, 0x2509FFFF}, 0xFFFFFFFF, 0, {{4, "pair", 0}}},
        {"loads and stores, LWC1 and SDC2 too",
         {kLuiR8, 0x8D091234, 0xAD091234, 0xC5091234, 0xF9091234},
         0x80001234,
         0,
         {{4, "pair", 0}, {8, "pair", 0}, {12, "pair", 0}, {16, "pair", 0}}},
        {"CACHE takes no part", {kLuiR8, 0xBD091234}, 0x80001234, 0, {}},
        {"another base register", {kLuiR8, 0x25491234}, 0x80001234, 0, {}},
        {"LUI R0 opens no window", {0x3C008000, 0x24091234}, 0x80001234, 0, {}},
        {"a LUI with rs set is no LUI row", {0x3C288000, kAddiuR9R8}, 0x80001234, 0, {}},
        {"a row that writes Rt ends the window", {kLuiR8, 0x01094021, kAddiuR9R8}, 0x80001234, 0, {}},
        {"MFC0 writes Rt", {kLuiR8, 0x40086000, kAddiuR9R8}, 0x80001234, 0, {}},
        {"a store writes nothing", {kLuiR8, 0xAD080000, kAddiuR9R8}, 0x80001234, 0, {{8, "pair", 0}}},
        {"a row that pairs and writes Rt pairs first",
         {kLuiR8, 0x25081234, 0x8D091234},
         0x80001234,
         0,
         {{4, "pair", 0}}},
        {"a LUI of Rt ends the window and opens its own",
         {kLuiR8, 0x3C089000, kAddiuR9R8},
         0x90001234,
         0,
         {{8, "pair", 4}}},
        {"the earlier LUI's window is gone", {kLuiR8, 0x3C089000, kAddiuR9R8}, 0x80001234, 0, {}},
        {"a pair in a delay slot, then the end",
         {kLuiR8, 0x03E00008, kAddiuR9R8, kAddiuR9R8},
         0x80001234,
         0,
         {{8, "pair", 0}}},
        {"after JAL's delay slot", {0x3C048000, 0x0C000040, 0, 0x24841234}, 0x80001234, 0, {}},
        {"after JALR's delay slot", {kLuiR8, 0x0320F809, 0, kAddiuR9R8}, 0x80001234, 0, {}},
        {"after a branch's delay slot", {kLuiR8, 0x10000005, 0, kAddiuR9R8}, 0x80001234, 0, {}},
        {"a branch-and-link writes R31", {0x3C1F8000, 0x04110005, 0x27E91234}, 0x80001234, 0, {}},
        {"the 32nd row after the LUI",
         Join(Join({kLuiR8}, Nops(31)), {kAddiuR9R8}),
         0x80001234,
         0,
         {{128, "pair", 0}}},
        {"the 33rd is past the window", Join(Join({kLuiR8}, Nops(32)), {kAddiuR9R8}), 0x80001234, 0, {}},
        {"two registers' windows at once",
         {kLuiR8, 0x3C0A8000, 0x25491234, kAddiuR9R8},
         0x80001234,
         0,
         {{8, "pair", 4}, {12, "pair", 0}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = Z64Bytes(c.words);
        // A capacity of 64 is more than any case needs, so each one is settled in a single call;
        // batching has its own test.
        EXPECT_EQ(Listed(AllReferences(ImageOf(bytes), c.loadAddress, c.target, 64)), c.expected);
    }
}

TEST(ReferenceRule, BatchesGiveTheSameReferencesAsOneScan) {
    // A pair whose LUI lies in an earlier batch must still be found when the next one starts.
    std::vector<uint32_t> words;
    // Each round of seven words gives three references: the jump, the pair on R8 in the jump's
    // delay slot, and the pair on R11 three rows after its LUI. Forty rounds make the 120 expected
    // below. The jump keeps only 26 bits of the word address, and the load address 0x80000000
    // supplies the top four.
    for (int i = 0; i < 40; ++i)
        words = Join(words, {kLuiR8, 0x08000000u | (0x80001234u >> 2 & 0x03FFFFFF), kAddiuR9R8, 0x3C0B8000, 0,
                             0, 0x8D691234});
    const std::vector<uint8_t> bytes = Z64Bytes(words);
    const Image image = ImageOf(bytes);
    // A capacity of 4096 exceeds the 120 references, so this result comes from one call and can
    // serve as the measure for the batches.
    const std::vector<Found> whole = Listed(AllReferences(image, 0x80000000, 0x80001234, 4096));
    ASSERT_EQ(whole.size(), 120u);
    // With a capacity of 1 the scan stops after each reference, so new batches start between a LUI
    // and its low half, where the open window has to be recovered.
    for (size_t capacity : {1, 2, 5}) {
        SCOPED_TRACE(capacity);
        EXPECT_EQ(Listed(AllReferences(image, 0x80000000, 0x80001234, capacity)), whole);
    }
}

TEST(ReferenceRule, AnImageCutInsideAWordEndsAtItsLastWholeWord) {
    std::vector<uint8_t> bytes = Z64Bytes({0x08000040, 0x08000040});
    // Six bytes hold one whole word and half of the next. Both words jump to 0x100, so reading the
    // cut one would show up as a second reference.
    bytes.resize(6);
    EXPECT_EQ(Listed(AllReferences(ImageOf(bytes), 0, 0x100, 8)), (std::vector<Found>{{0, "jump", 0}}));
}

// ---- The plain scan -------------------------------------------------------------------------------

// A row's meaning read straight from the columns of every pattern row its word matches.
struct PlainMeaning {
    // Several pattern rows may match one word, so the fields gather what all of them say, and
    // written is a list rather than one register.
    bool target = false;
    uint32_t targetValue = 0;
    std::string kind;
    bool slot = false;
    std::vector<uint32_t> written;
    bool lui = false;
    uint32_t luiRegister = 0, luiHalf = 0;
    bool low = false, ored = false;
    uint32_t base = 0, lowValue = 0;
};

// The search deliberately does not stop at the first match. Slow but simple, it serves as the
// yardstick for FindReferences.
PlainMeaning PlainMeaningOf(uint32_t address, uint32_t f) {
    PlainMeaning m;
    for (const PatternRow& row : kPatternRows) {
        // The mask of the row's group keeps the bits that identify the instruction and drops its
        // operands.
        if ((f & GroupMask(row.group)) != row.value) continue;
        // These are the two low bits of the opcode, which in coprocessor rows give the
        // coprocessor's number. For 0x4D00003F they are 3, so a row with either condition is
        // passed over.
        const uint32_t z = (f >> 26) & 3;
        if (row.condition == kZNot3 && z == 3) continue;
        if (row.condition == kZ1or2 && (z == 0 || z == 3)) continue;
        if (row.target != kNoTarget) {
            m.target = true;
            m.kind = row.target == kJumpsTo ? "jump" : row.target == kCallsTo ? "call" : "branch";
            // The arithmetic of targets is borrowed from the decoder, so this scan is an
            // independent check of windows and pairs but not of how a target is computed.
            m.targetValue = OperandValue(
                row.target == kBranchesTo ? Operand::BranchTarget : Operand::JumpTarget, address, f);
        }
        if (row.slot == kSlot) m.slot = true;
        if (row.writes == kWritesRt) m.written.push_back((f >> 16) & 31);
        if (row.writes == kWritesRd) m.written.push_back((f >> 11) & 31);
        if (row.writes == kWritesR31) m.written.push_back(31);
        if (row.immediate == kHighHalf) {
            m.lui = true;
            m.luiRegister = (f >> 16) & 31;
            m.luiHalf = f & 0xFFFF;
        }
        if (row.immediate == kLowAdded || row.immediate == kLowOred) {
            m.low = true;
            m.ored = row.immediate == kLowOred;
            // Bits 25 to 21 are the base register, to be matched against the LUI's. The half is
            // kept as its raw 16 bits; the scan extends its sign only when it is added.
            m.base = (f >> 21) & 31;
            m.lowValue = f & 0xFFFF;
        }
    }
    return m;
}

// Works forward from each LUI through its window, one window at a time, so windows of several
// registers need no shared bookkeeping.
std::vector<Found> PlainScan(const std::vector<uint32_t>& words, uint32_t loadAddress, uint32_t target) {
    std::vector<PlainMeaning> rows;
    for (size_t i = 0; i < words.size(); ++i)
        rows.push_back(PlainMeaningOf(uint32_t(i * 4) + loadAddress, words[i]));
    std::vector<Found> found;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].target && rows[i].targetValue == target)
            found.push_back({uint32_t(i * 4), rows[i].kind, 0});
        // R0 reads as zero whatever is written to it, so a LUI of R0 gives no upper half to
        // complete.
        if (!rows[i].lui || rows[i].luiRegister == 0) continue;
        const uint32_t t = rows[i].luiRegister;
        // The last row looked at is i + 32, or fewer when the words run out first.
        for (size_t j = i + 1; j <= i + 32 && j < rows.size(); ++j) {
            const PlainMeaning& r = rows[j];
            // Pairing is tested before writing, so ADDIU R8,R8,0x1234 still completes the pair and
            // only then ends the window of R8.
            if (r.low && r.base == t) {
                const uint32_t high = rows[i].luiHalf << 16;
                const uint32_t value =
                    r.ored ? (high | r.lowValue) : high + uint32_t(int32_t(int16_t(uint16_t(r.lowValue))));
                if (value == target) found.push_back({uint32_t(j * 4), "pair", uint32_t(i * 4)});
            }
            // A call row writes R31 and so ends a window of R31 at once, before its delay slot is
            // reached.
            if (std::find(r.written.begin(), r.written.end(), t) != r.written.end()) break;
            // Row j is then the delay slot of the row before it. It has already had its chance to
            // pair, and nothing after it belongs to the window. Testing rows[j] instead would lose
            // pairs in delay slots.
            if (rows[j - 1].slot) break;
        }
    }
    // A pair is recorded when its LUI is visited, ahead of any jump lying between the two: LUI at
    // 0, jump at 4 and low half at 8 are found as 8, 4. FindReferences is compared in order of
    // offset.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.offset < b.offset; });
    return found;
}

// Words drawn so that references are many: LUIs of the target's upper halves, low halves and jumps
// that complete it, rows that write the few registers used, jumps, branches, and any word at all.
uint32_t RandomWord(std::mt19937& random, uint32_t target, uint32_t address) {
    // Three registers for LUIs and bases, and four for the other operand, keep collisions
    // frequent, so windows are often completed and often cut short by a write.
    const uint32_t reg = 1 + random() % 3;
    const uint32_t other = random() % 4;
    // An upper half one too high is right when the low half is negative: for 0x1234F000,
    // 0x12350000 plus the sign-extended 0xF000 gives the target, while ORI needs 0x1234.
    const uint32_t upper = (target >> 16) + (random() % 3 == 0 ? 1 : 0);
    const uint32_t low = random() % 2 == 0 ? (target & 0xFFFF) : (target - (upper << 16)) & 0xFFFF;
    // The opcodes add, OR, load or store with a 16-bit half. 0xBC000000 is CACHE, which must never
    // pair even when its base and half fit.
    const uint32_t loads[] = {0x24000000, 0x20000000, 0x64000000, 0x34000000, 0x8C000000,
                              0xAC000000, 0xC4000000, 0xBC000000, 0xDC000000, 0xE8000000};
    switch (random() % 12) {
    case 0:
    case 1: return 0x3C000000 | reg << 16 | (upper & 0xFFFF);
    case 2:
    case 3:
    case 4: return loads[random() % 10] | reg << 21 | other << 16 | low;
    case 5: return 0x00000021 | reg << 11 | other << 16; // ADDU reg, R0, other
    // JR R31 or JALR through one of the registers in use: neither has a fixed target, but both
    // open a delay slot that ends the windows.
    case 6: return random() % 2 ? 0x03E00008 : 0x0000F809 | reg << 21;
    // Setting bit 30 turns BEQ into its likely form, BEQL. Only 16 bits of the distance fit, so
    // with a random target most of these branches go elsewhere and serve mainly to end windows.
    case 7: return 0x10000000 | (((target - address - 4) >> 2) & 0xFFFF) | (random() % 2) << 30;
    // The jump hits only when the target is a multiple of 4 and shares its top four bits with the
    // address after the jump. Otherwise neither scan may report it.
    case 8: return (random() % 2 ? 0x08000000 : 0x0C000000) | ((target >> 2) & 0x03FFFFFF);
    case 9: return 0x04110000 | (((target - address - 4) >> 2) & 0xFFFF);
    case 10: return 0;
    // Unrestricted words reach rows and field values the other cases never build, including ones
    // that match no pattern.
    default: return uint32_t(random());
    }
}

TEST(ReferenceRule, RandomWordsGiveWhatAPlainScanByTheRuleGives) {
    // The standard fixes the output of mt19937, so seed 19 repeats the same trials and a failing
    // trial number can be run again. Adding or removing a draw changes all that follow.
    std::mt19937 random(19);
    for (int trial = 0; trial < 200; ++trial) {
        // Every third trial loads at 0. The others clear the two low bits to keep rows on word
        // addresses, and an address near the top may wrap past 32 bits.
        const uint32_t loadAddress = (trial % 3 == 0) ? 0 : uint32_t(random()) & ~3u;
        const uint32_t target = uint32_t(random());
        std::vector<uint32_t> words(1 + random() % 300);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = RandomWord(random, target, uint32_t(i * 4) + loadAddress);
        SCOPED_TRACE(trial);
        // One expected list serves all byte orders, because references are given by logical offset
        // and do not depend on how the file stores its bytes.
        const std::vector<Found> expected = PlainScan(words, loadAddress, target);
        // Every byte order, each read its own way in blocks of four words and one by one.
        for (ByteOrder order : {ByteOrder::Z64, ByteOrder::V64, ByteOrder::N64}) {
            SCOPED_TRACE(ByteOrderName(order));
            const std::vector<uint8_t> bytes = StoredIn(Z64Bytes(words), order);
            // A fresh batch size from 1 to 8 moves the batch borders each time, so windows are cut
            // at many different places.
            EXPECT_EQ(Listed(AllReferences(ImageOf(bytes, order), loadAddress, target, 1 + random() % 8)),
                      expected);
        }
    }
}

} // namespace
