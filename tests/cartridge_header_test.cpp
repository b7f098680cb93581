// The whole header: every field and its text, the boot code by its CRC-32, and the checksums as each
// boot code computes them, on cartridges the tests build in every byte order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "cli/header_json.h"
#include "image/byte_order.h"
#include "image/cartridge_header.h"
#include "image/fixed_copy.h"
#include "image/header_box.h"
#include "image/header_text.h"
#include "tests/byte_orders.h"
#include "tests/crc_forcing.h"
#include "tests/guarded_image.h"

namespace {

// The first argument is the CRC so far: 0 starts a new one, and an empty run gives back the start
// value, so a block can be hashed in pieces of whatever length.
TEST(Crc32, IsTheZlibCrcAndChains) {
    const std::string check = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(check.data());
    EXPECT_EQ(Crc32(0, bytes, check.size()), 0xCBF43926u); // the CRC-32 check value
    EXPECT_EQ(Crc32(0, bytes, 0), 0u);
    // The CRC of "1234" carried into the five bytes "56789" must equal that of all nine. This
    // holds only if the value returned can be passed straight back in, with no inversion left to
    // the caller.
    EXPECT_EQ(Crc32(Crc32(0, bytes, 4), bytes + 4, 5), 0xCBF43926u);
    std::vector<uint8_t> block(0xFC0);
    // i * 7 alone would repeat every 256 bytes; adding i >> 8 shifts each 256-byte stretch by one
    // from the one before, so the stretches differ.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7 + (i >> 8));
    // 0xFC0 is the length of the boot code, 0x40 to 0xFFF. Agreement with the test helper's own
    // CRC at this length matters because the other tests build boot codes with the helper and have
    // them identified by the code under test.
    EXPECT_EQ(Crc32(0, block.data(), block.size()), BitwiseCrc32(block.data(), block.size()));
}

// PutBootCode rests on this: if forcing missed its target, the cartridges would carry the wrong
// boot code and the tests below would fail for a reason that is not in the header code.
TEST(Crc32, ForcingGivesTheChosenCrc) {
    std::vector<uint8_t> block(0xFC0, 0x5A);
    for (uint32_t target : {0x90BB6CB5u, 0x00000000u, 0xFFFFFFFFu, 0x0C965795u}) {
        // The block is not refilled between targets, so each forcing starts from the bytes the
        // last one left. The result must depend on the target alone, the extremes 0 and 0xFFFFFFFF
        // included.
        ForceCrc32(block.data(), block.size(), target);
        EXPECT_EQ(BitwiseCrc32(block.data(), block.size()), target);
    }
}

// ---- Cartridges built in logical order ---------------------------------------------------------

struct Cartridge {
    // The cartridge's bytes in big-endian order, before StoredInOrder arranges them as a file. The
    // methods below index it without a bounds check, so it has to be sized before they are called.
    std::vector<uint8_t> logical;

    // Stores the word high byte first, with shifts of 24, 16, 8 and 0: 0x80371240 at 0 becomes 80
    // 37 12 40. The four bytes from at must already exist.
    void PutWord(uint32_t at, uint32_t word) {
        for (uint32_t k = 0; k < 4; ++k)
            logical[at + k] = uint8_t(word >> (24 - 8 * k));
    }
    // The inverse of PutWord. Each byte is widened to uint32_t before its shift, because a uint8_t
    // promotes to a signed int and a byte of 0x80 or more shifted by 24 would run into the sign
    // bit.
    uint32_t WordAt(uint32_t at) const {
        return uint32_t(logical[at]) << 24 | uint32_t(logical[at + 1]) << 16 |
               uint32_t(logical[at + 2]) << 8 | logical[at + 3];
    }
    // Copies the characters alone, with no terminator and no padding: bytes after a shorter text
    // keep what they held, which the JSON test relies on.
    void PutText(uint32_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), logical.begin() + at);
    }
    // Boot code bytes of the given CRC-32: arbitrary bytes, the last four forced.
    void PutBootCode(uint32_t crc32) {
        // Seeding with the CRC makes the bytes repeatable: the standard fixes mt19937's output, so
        // a given CRC gives the same boot code in every run and a failure can be reproduced.
        std::mt19937 random(crc32);
        for (uint32_t L = kBootCodeStart; L < kBootCodeEnd; ++L)
            logical[L] = uint8_t(random());
        // Forcing has to come after the fill, since it works out its bytes from all the others. It
        // touches the end of the boot code, so the words at 0x750 to 0x84C, which the 6105
        // checksum reads, stay random.
        ForceCrc32(logical.data() + kBootCodeStart, kBootCodeEnd - kBootCodeStart, crc32);
    }
};

// Builds a valid header and boot code over zeros. The stored CRCs at 0x10 and 0x14 and the whole
// program area stay zero, so a test that needs a matching checksum has to put the words in itself.
Cartridge MakeCartridge(uint32_t size, uint32_t bootCrc32) {
    Cartridge c;
    // The vector is made long enough for the whole boot code even when a shorter image is asked
    // for, because the writes below are unchecked. A size of 0x0A is built as 0x1000 bytes and cut
    // at the end.
    c.logical.assign(std::max<uint32_t>(size, kBootCodeEnd), 0);
    c.PutWord(0x00, 0x80371240);
    c.PutWord(0x04, 0x0000000F);
    c.PutWord(0x08, 0x80000400);
    c.PutWord(0x0C, 0x0000144C);
    // Twenty characters, spaces included, fill the name field from 0x20 to 0x33 exactly.
    c.PutText(0x20, "QUORLAN TEST CART   ");
    // One text covers three adjacent fields: category 'N' at 0x3B, cartridge id "QT" at 0x3C and
    // 0x3D, country 'E' at 0x3E.
    c.PutText(0x3B, "NQTE");
    c.logical[0x3F] = 0x01;
    c.PutBootCode(bootCrc32);
    // Cuts away what a short image does not hold. From 0x1000 up the vector already has this size
    // and nothing changes.
    c.logical.resize(size);
    return c;
}

// Random program words: about half of them below the running t2 and half above, and sums that carry.
void PutRandomProgram(Cartridge* c, uint32_t seed) {
    // The cartridge must reach kChecksumEnd, as PutWord does not check; the callers build theirs
    // with 0x101000 bytes or more. The fixed seed keeps the words the same from run to run.
    std::mt19937 random(seed);
    for (uint32_t at = kChecksumStart; at < kChecksumEnd; at += 4)
        c->PutWord(at, uint32_t(random()));
}

// ---- The checksum written out as the boot code's description reads --------------------------

enum class Combination { Xor, Sum, Product };

// The two words as a cartridge stores them: crc1 belongs at 0x10 and crc2 at 0x14.
struct Sums {
    uint32_t crc1;
    uint32_t crc2;
};

// Runs six accumulators, all started at the seed, over the 0x40000 words from 0x1000 to 0x100FFC.
// The offsets are written as numbers and not taken from the image headers' constants, so a wrong
// constant there shows as a mismatch instead of being shared by both sides.
Sums ReferenceChecksum(const Cartridge& c, uint32_t seed, Combination combination, bool bootCodeWords) {
    uint32_t t1 = seed, t2 = seed, t3 = seed, t4 = seed, t5 = seed, t6 = seed;
    for (uint32_t offset = 0x1000; offset < 0x101000; offset += 4) {
        const uint32_t d = c.WordAt(offset);
        // The sum is taken in 64 bits to see the carry: t6 = 0xFFFFFFFF and d = 1 give
        // 0x100000000, so t4 goes up by one and t6 wraps to 0.
        const uint64_t wide = uint64_t(t6) + d;
        if (wide > 0xFFFFFFFFu) t4 = t4 + 1;
        t6 = uint32_t(wide);
        t3 = t3 ^ d;
        // Rotates d left by its own low five bits: d = 0x80000001 has n = 1 and gives r =
        // 0x00000003. n = 0 is taken apart because a 32-bit value shifted right by 32 is undefined
        // in C++.
        const uint32_t n = d & 31;
        const uint32_t r = n == 0 ? d : (d << n) | (d >> (32 - n));
        t5 = t5 + r;
        if (t2 >= d) {
            t2 = t2 ^ r;
        } else {
            // t6 already includes this d, so the update of t6 has to stay above this branch; with
            // the old t6 the result would differ.
            t2 = t2 ^ (t6 ^ d);
        }
        if (bootCodeWords) {
            // The mask walks the 64 boot code words from 0x750 to 0x84C and starts again every
            // 0x100 bytes: offset 0x1104 gives 0x104 & 0xFF = 4 and so the word at 0x754.
            t1 = t1 + (d ^ c.WordAt(0x750 + ((offset - 0x1000) & 0xFF)));
        } else {
            // t5 already has this word's r added, so this step must follow the update of t5.
            t1 = t1 + (t5 ^ d);
        }
    }
    // Sums and products wrap modulo 2^32, as uint32_t arithmetic does. Xor leaves the switch for
    // the return after it, so there is a result on every path.
    switch (combination) {
    case Combination::Sum: return {(t6 ^ t4) + t3, (t5 ^ t2) + t1};
    case Combination::Product: return {t6 * t4 + t3, t5 * t2 + t1};
    case Combination::Xor: break;
    }
    return {t6 ^ t4 ^ t3, t5 ^ t2 ^ t1};
}

// ---- Reading a built cartridge ---------------------------------------------------------------

// Reads the header of the logical bytes stored in order, from an image that ends at an inaccessible
// page, so that any read past the logical size crashes.
CartridgeHeader ReadBuilt(const std::vector<uint8_t>& logical, ByteOrder order) {
    // The bytes are converted to the stored order first, so the header code has to undo the order
    // itself to find its fields.
    GuardedImage image(StoredInOrder(logical, order));
    // A fatal ASSERT cannot stand here: it returns without a value, and this function returns a
    // header.
    EXPECT_TRUE(image.ok());
    // AppImage() takes no arguments, so the image and its order reach it through shared state.
    // Both the install and the order have to be in place before the call.
    image.Install();
    AppState.byteOrder = order;
    CartridgeHeader header;
    ReadCartridgeHeader(AppImage(), &header);
    return header;
}

// Turns the "key: value" lines into a map so that a test can look at one field. The order of the
// lines is lost here; TheTextHasEveryFieldInCartridgeOrder compares the text whole. Looking up a
// key the text lacks gives an empty string.
std::map<std::string, std::string> TextFields(const CartridgeHeader& header) {
    char text[kHeaderTextCapacity];
    const int length = FormatCartridgeHeaderText(header, text, sizeof text);
    std::map<std::string, std::string> fields;
    size_t from = 0;
    // Built from the returned length and not from the terminator, so a wrong length would show in
    // the fields.
    const std::string all(text, size_t(length));
    while (from < all.size()) {
        const size_t end = all.find('\n', from);
        const std::string line = all.substr(from, end - from);
        // The split is at the first ": ", so a value may hold a colon and a space of its own. Each
        // line has to contain the separator and end in a newline for the walk to work.
        const size_t colon = line.find(": ");
        fields[line.substr(0, colon)] = line.substr(colon + 2);
        // Steps over the newline; after the last line from equals the size and the loop ends.
        from = end + 1;
    }
    return fields;
}

// Gives a std::string, so that the trace labels can be joined to literals with +.
std::string OrderName(ByteOrder order) {
    return ByteOrderName(order);
}

// ---- Boot codes: name, seed and combination ----------------------------------------------------

struct BootCase {
    // Chooses the boot code to build: it is the CRC forced by PutBootCode and also the seed of its
    // random bytes.
    uint32_t crc32;
    BootCode code;
    const char* ntscName;
    // The name expected for a PAL country. 6101 and 7102 have the same name in both columns, so
    // the country must not change theirs.
    const char* palName;
    // The start value of all six accumulators in ReferenceChecksum.
    uint32_t seed;
    Combination combination;
    // True for 6105 alone: t1 then adds d ^ a boot code word in place of t5 ^ d.
    bool bootCodeWords;
};

// clang-format off
const BootCase kBootCases[] = {
    { 0x6170A4A1, BootCode::Cic6101, "6101",    "6101",    0xF8CA4DDC, Combination::Xor,     false },
    { 0x90BB6CB5, BootCode::Cic6102, "6102",    "7101",    0xF8CA4DDC, Combination::Xor,     false },
    { 0x009E9EA3, BootCode::Cic7102, "7102",    "7102",    0xF8CA4DDC, Combination::Xor,     false },
    { 0x0B050EE0, BootCode::Cic6103, "6103",    "7103",    0xA3886759, Combination::Sum,     false },
    { 0x98BC2C86, BootCode::Cic6105, "6105",    "7105",    0xDF26F436, Combination::Xor,     true  },
    { 0xACC8580A, BootCode::Cic6106, "6106",    "7106",    0x1FEA617A, Combination::Product, false },
    { 0x12345678, BootCode::Unknown, "unknown", "unknown", 0xF8CA4DDC, Combination::Xor,     false },
};
// clang-format on

TEST(BootCode, IdentifiedByItsCrc32AndNamedByTheCountry) {
    // The app state is global and ReadBuilt leaves its order there, so the test starts from a
    // reset one.
    ResetAppState();
    for (const BootCase& c : kBootCases) {
        // Two NTSC countries, E and J, and two PAL ones, P and D, so that a test for a single
        // letter such as 'P' would not pass.
        for (const uint8_t country : {uint8_t('E'), uint8_t('P'), uint8_t('J'), uint8_t('D')}) {
            SCOPED_TRACE(std::string(c.ntscName) + " country " + char(country));
            Cartridge cart = MakeCartridge(0x1000, c.crc32);
            // The country byte at 0x3E lies before the boot code, which starts at 0x40, so
            // changing it leaves the forced CRC as it is.
            cart.logical[0x3E] = country;
            const CartridgeHeader header = ReadBuilt(cart.logical, ByteOrder::V64);
            EXPECT_TRUE(header.hasBootCode);
            EXPECT_EQ(header.bootCrc32, c.crc32);
            EXPECT_EQ(header.bootCode, c.code);
            const bool pal = country == 'P' || country == 'D';
            EXPECT_EQ(TextFields(header)["boot_code"], pal ? c.palName : c.ntscName);
        }
    }
    // The disk drive's boot code has no cartridge checksum to expect, so it has no row in
    // kBootCases and is identified here.
    Cartridge disk = MakeCartridge(0x1000, 0x0C965795);
    EXPECT_EQ(ReadBuilt(disk.logical, ByteOrder::V64).bootCode, BootCode::Cic8303);
    EXPECT_EQ(TextFields(ReadBuilt(disk.logical, ByteOrder::V64))["boot_code"], "8303");
}

// The computed checksums against the description written out above, for every boot code in every
// byte order, over random program words; stored CRCs equal to them are ok, one bit off in either is
// a mismatch.
TEST(CartridgeCrcs, EveryBootCodeComputesItsOwnChecksumInEveryByteOrder) {
    ResetAppState();
    for (const BootCase& c : kBootCases) {
        // 0x101000 bytes is the shortest image that holds all the words the checksum covers, the
        // last one at 0x100FFC.
        Cartridge cart = MakeCartridge(0x101000, c.crc32);
        PutRandomProgram(&cart, c.crc32);
        const Sums expected = ReferenceChecksum(cart, c.seed, c.combination, c.bootCodeWords);
        // Both words lie below 0x40, outside the boot code and the summed area, so storing them
        // after the sums were taken changes neither.
        cart.PutWord(0x10, expected.crc1);
        cart.PutWord(0x14, expected.crc2);
        for (ByteOrder order : kAllByteOrders) {
            SCOPED_TRACE(std::string(c.ntscName) + " " + OrderName(order));
            const CartridgeHeader header = ReadBuilt(cart.logical, order);
            EXPECT_EQ(header.bootCode, c.code);
            EXPECT_EQ(header.crc1Computed, expected.crc1);
            EXPECT_EQ(header.crc2Computed, expected.crc2);
            EXPECT_EQ(header.crcStatus, CrcStatus::Ok);
        }
        for (uint32_t at : {0x10u, 0x14u}) {
            Cartridge bent = cart;
            // at + 3 is the low byte of the big-endian word, so the stored value differs by its
            // lowest bit. The other word stays right, which shows that one wrong CRC is enough for
            // a mismatch.
            bent.logical[at + 3] ^= 0x01;
            const CartridgeHeader header = ReadBuilt(bent.logical, ByteOrder::N64);
            EXPECT_EQ(header.crcStatus, CrcStatus::Mismatch) << c.ntscName << " at " << at;
            EXPECT_EQ(TextFields(header)["crc_status"], "MISMATCH");
        }
    }
}

// A program area of zeros, worked out by hand: every accumulator keeps the seed s but t1, which adds
// t5 ^ 0 = s for each of the 0x40000 words (s x 0x40001 in all), or, for 6105, d ^ w = w for the 64
// boot code words w at 0x750 to 0x84C, each taken 0x40000 / 64 = 4096 times. So CRC1 = s ^ s ^ s = s
// and CRC2 = s ^ s ^ t1 = t1, but 6103: CRC1 = 0 + s, CRC2 = 0 + t1; 6106: CRC1 = s x s + s,
// CRC2 = s x s + t1.
TEST(CartridgeCrcs, AZeroProgramAreaGivesTheSeedsClosedForms) {
    ResetAppState();
    for (const BootCase& c : kBootCases) {
        SCOPED_TRACE(c.ntscName);
        Cartridge cart = MakeCartridge(0x101000, c.crc32);
        // A zero word never carries, rotates to zero and always passes t2 >= d, so t2 to t6 stand
        // still and t1 alone moves.
        const uint32_t s = c.seed;
        uint32_t t1 = s * 0x40001u;
        if (c.bootCodeWords) {
            uint32_t words = 0;
            // The boot code is random, so this sum has no fixed figure and is taken from the
            // cartridge as built.
            for (uint32_t at = 0x750; at < 0x850; at += 4)
                words += cart.WordAt(at);
            t1 = s + 4096u * words;
        }
        // One pair of start values serves both Xor and Sum: s ^ s ^ s and (s ^ s) + s are both s,
        // and the same holds for t1 in CRC2.
        uint32_t crc1 = s;
        uint32_t crc2 = t1;
        if (c.combination == Combination::Product) {
            crc1 = s * s + s;
            crc2 = s * s + t1;
        }
        const CartridgeHeader header = ReadBuilt(cart.logical, ByteOrder::Z64);
        EXPECT_EQ(header.crc1Computed, crc1);
        EXPECT_EQ(header.crc2Computed, crc2);
    }
    // The 6102 seed's figures, as numbers: 0xF8CA4DDC x 0x40001 = 0xF8CA4DDC + 0x37700000 mod 2^32.
    const CartridgeHeader header = ReadBuilt(MakeCartridge(0x101000, 0x90BB6CB5).logical, ByteOrder::V64);
    EXPECT_EQ(header.crc1Computed, 0xF8CA4DDCu);
    // Multiplying by 0x40000 shifts left by 18, which keeps the low 14 bits of the seed, 0x0DDC,
    // as 0x37700000. Adding the seed gives 0x1303A4DDC, and the carry out of 32 bits is dropped.
    EXPECT_EQ(header.crc2Computed, 0x303A4DDCu);
}

// A first word equal to the seed, zeros after it (6102): t2 == d, so the boot code takes
// t2 ^= r = rotl(d, 28) = 0xCF8CA4DD, giving t2 = 0x3746E901; a test of t2 > d would take
// t2 ^= t6 ^ d = 0xF1949BB8 and so CRC2 0x12367389. By hand: t6 = 2s = 0xF1949BB8 with a carry,
// t4 = s + 1, t3 = 0, t5 = s + r = 0xC856F2B9, t1 = s + (t5 ^ s) + 0x3FFFF x t5 = 0x2BF41A88.
TEST(CartridgeCrcs, AWordEqualToT2TakesTheRotatedBranch) {
    ResetAppState();
    Cartridge cart = MakeCartridge(0x101000, 0x90BB6CB5);
    cart.PutWord(0x1000, 0xF8CA4DDC);
    for (ByteOrder order : kAllByteOrders) {
        SCOPED_TRACE(OrderName(order));
        const CartridgeHeader header = ReadBuilt(cart.logical, order);
        // t6 ^ t4 ^ t3 = 0xF1949BB8 ^ 0xF8CA4DDD ^ 0. t2 has no part in CRC1, so this holds
        // whichever branch is taken.
        EXPECT_EQ(header.crc1Computed, 0x095ED665u);
        // t5 ^ t2 ^ t1 = 0xC856F2B9 ^ 0x3746E901 ^ 0x2BF41A88; t2 is the term that depends on the
        // branch.
        EXPECT_EQ(header.crc2Computed, 0xD4E40130u);
        // Adds nothing while the line above holds. When that one fails, this one tells whether the
        // cause is the comparison of t2 with d.
        EXPECT_NE(header.crc2Computed, 0x12367389u);
    }
}

TEST(CartridgeCrcs, TheDiskDrivesBootCodeIsNotChecked) {
    ResetAppState();
    Cartridge cart = MakeCartridge(0x101000, 0x0C965795);
    PutRandomProgram(&cart, 8303);
    // The image holds all the summed words, so its length is no reason to leave the checksum out:
    // the status must come from the boot code, and "not checked" stays distinct from the "not
    // computable" of a short image.
    const CartridgeHeader header = ReadBuilt(cart.logical, ByteOrder::V64);
    EXPECT_EQ(header.crcStatus, CrcStatus::NotChecked);
    std::map<std::string, std::string> fields = TextFields(header);
    EXPECT_EQ(fields["crc_status"], "not checked");
    EXPECT_EQ(fields["crc1_computed"], "not checked");
    EXPECT_EQ(fields["crc2_computed"], "not checked");
}

// ---- Short images ------------------------------------------------------------------------------

// Cut at every boundary of a field, in every order: a field the image does not wholly hold reads
// "missing", one it holds its value; the image ends at an inaccessible page, so a read past the
// logical size would crash. The CRCs need every word to 0x100FFC.
TEST(CartridgeHeader, FieldsTheImageDoesNotHoldAreMissing) {
    ResetAppState();
    struct FieldPlace {
        const char* key;
        uint32_t end; // one past the field's last byte
    };
    // clang-format off
    const FieldPlace places[] = {
        { "pi_config", 0x04 }, { "clock_rate", 0x08 }, { "clock_rate_default", 0x08 },
        { "entry_point", 0x0C }, { "boot_entry_point", 0x0C }, { "release", 0x10 }, { "libultra", 0x10 },
        { "crc1", 0x14 }, { "crc2", 0x18 }, { "name", 0x34 }, { "category", 0x3C },
        { "category_name", 0x3C }, { "cartridge_id", 0x3E }, { "country", 0x3F }, { "region", 0x3F },
        { "tv_system", 0x3F }, { "version", 0x40 }, { "boot_crc32", 0x1000 },
    };
    // clang-format on
    const Cartridge full = MakeCartridge(0x101000, 0x90BB6CB5);
    // The sizes sit on both sides of field ends: 0x33 is one byte short of the name and 0x34 holds
    // it, 0x16 ends in the middle of crc2, 0xFFC and 0x100FFC are one word short of the boot code
    // and of the checksum area.
    for (uint32_t size : {0u, 2u, 3u, 4u, 0x16u, 0x18u, 0x32u, 0x33u, 0x34u, 0x3Bu, 0x3Cu, 0x3Eu, 0x3Fu,
                          0x40u, 0xFFCu, 0x1000u, 0x100FFCu, 0x101000u}) {
        for (ByteOrder order : kAllByteOrders) {
            // A stored group cut short is no logical byte: each order holds its own sizes.
            if ((size & uint32_t(order)) != 0) continue;
            // A tail the rule leaves out of the logical bytes: the same header must be read.
            for (uint32_t tail : {0u, uint32_t(order)}) {
                // The tail is one byte for V64 and three for N64, fewer than a group. For Z64 it
                // is 0 both times, so that case simply runs twice.
                SCOPED_TRACE(OrderName(order) + " size " + std::to_string(size) + " tail " +
                             std::to_string(tail));
                std::vector<uint8_t> logical(full.logical.begin(), full.logical.begin() + size);
                logical.insert(logical.end(), tail, 0xEE);
                const CartridgeHeader header = ReadBuilt(logical, order);
                // The available size must leave the tail out: 0x34 bytes with an N64 tail are
                // stored as 0x37 and still count as 0x34. The checks below compare against size,
                // so a wrong count ends the test here.
                ASSERT_EQ(header.available, size);
                std::map<std::string, std::string> fields = TextFields(header);
                for (const FieldPlace& place : places) {
                    // end is one past the field, so a size equal to it holds the field whole: the
                    // name, with end 0x34, is present at 0x34 and missing at 0x33.
                    if (place.end > size)
                        EXPECT_EQ(fields[place.key], "missing") << place.key;
                    else
                        EXPECT_NE(fields[place.key], "missing") << place.key;
                }
                // The built cartridge stores zero CRCs.
                EXPECT_EQ(fields["crc_status"], size >= 0x101000 ? "MISMATCH" : "not computable");
                if (size < 0x101000) {
                    EXPECT_EQ(fields["crc1_computed"], "not computable");
                    EXPECT_EQ(fields["crc2_computed"], "not computable");
                }
                // An image without the whole boot code reads "unknown" here, not "missing", which
                // is why boot_code is not among the places above.
                EXPECT_EQ(fields["boot_code"], size >= 0x1000 ? "6102" : "unknown");
            }
        }
    }
}

// ---- Field values and their texts ----------------------------------------------------------------

TEST(CartridgeHeader, FieldTexts) {
    ResetAppState();
    // In the libultra rows the third byte is ten times the version: 0x14 = 20 shows as 2.0 and
    // 0x63 = 99 as 9.9. A nonzero upper half or a last byte that is no capital letter gives
    // "unknown". The clock rows show that the whole word counts: 0x0000010F ends in 0F and still
    // is not the default.
    struct Case {
        // The logical offset where bytes replace those of the built cartridge; whatever they do
        // not cover keeps its value from MakeCartridge.
        uint32_t at;
        std::vector<uint8_t> bytes;
        const char* key;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        { 0x0C, {0x00, 0x00, 0x14, 'L'},  "libultra",           "2.0L" },
        { 0x0C, {0x00, 0x00, 0x0B, 'J'},  "libultra",           "1.1J" },
        { 0x0C, {0x00, 0x00, 0x00, 0x00}, "libultra",           "unknown" },
        { 0x0C, {0x00, 0x01, 0x14, 'L'},  "libultra",           "unknown" },
        { 0x0C, {0x00, 0x00, 0x14, 0x00}, "libultra",           "unknown" },
        { 0x0C, {0x00, 0x00, 0x14, '@'},  "libultra",           "unknown" },
        { 0x0C, {0x00, 0x00, 0x14, 'l'},  "libultra",           "unknown" },
        { 0x0C, {0x00, 0x00, 0x63, 'Z'},  "libultra",           "9.9Z" },
        { 0x0C, {0x00, 0x00, 0x14, 'L'},  "release",            "0000144C" },
        { 0x04, {0x00, 0x00, 0x00, 0x0F}, "clock_rate_default", "true" },
        { 0x04, {0x00, 0x00, 0x00, 0x00}, "clock_rate_default", "true" },
        { 0x04, {0x00, 0x00, 0x00, 0x0E}, "clock_rate_default", "false" },
        { 0x04, {0x00, 0x00, 0x01, 0x0F}, "clock_rate_default", "false" },
        { 0x04, {0x00, 0x00, 0x01, 0x0F}, "clock_rate",         "0000010F" },
        { 0x08, {0x80, 0x24, 0x60, 0x00}, "entry_point",        "80246000" },
        { 0x10, {0x63, 0x5A, 0x2B, 0xFF}, "crc1",               "635A2BFF" },
        { 0x14, {0x8B, 0x02, 0x23, 0x26}, "crc2",               "8B022326" },
        // 0x8E 0x5C reads as a kanji, so the name is read as Shift_JIS: '~' its overline, the
        // control codes still escaped.
        { 0x20, {'A', 0x00, '~', 0x7F, 0x8E, '\\', ' '}, "name", "A\\x00\xE2\x80\xBE\\x7F\xE8\x9A\x95  TEST CART   " },
        { 0x20, {'A', 0x00, '~', 0x7F, 0xFF, '\\', ' '}, "name", "A\\x00~\\x7F\\xFF\\x5C  TEST CART   " },
        { 0x3B, {'N'},                    "category_name",      "cartridge" },
        { 0x3B, {'D'},                    "category_name",      "64DD disk" },
        { 0x3B, {'C'},                    "category_name",      "expandable cartridge" },
        { 0x3B, {'E'},                    "category_name",      "64DD expansion" },
        { 0x3B, {'Z'},                    "category_name",      "Aleck64" },
        { 0x3B, {'n'},                    "category_name",      "unknown" },
        { 0x3B, {0x00},                   "category",           "\\x00" },
        { 0x3C, {'Z', 0xC8},              "cartridge_id",       "Z\\xC8" },
        { 0x3F, {0x0A},                   "version",            "0A" },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.at));
        // 0x40 bytes are the shortest image that holds all the header's stored fields. The boot
        // code is cut away, so the CRC passed here has no effect.
        Cartridge cart = MakeCartridge(0x40, 0);
        // The name rows replace the seven letters of "QUORLAN" and leave " TEST CART   " behind
        // them. The two spaces in the expected names are the row's last byte and the one that was
        // already there.
        std::copy(c.bytes.begin(), c.bytes.end(), cart.logical.begin() + c.at);
        EXPECT_EQ(TextFields(ReadBuilt(cart.logical, ByteOrder::V64))[c.key], c.expected);
    }
}

TEST(CartridgeHeader, CountryRegionAndTvSystem) {
    ResetAppState();
    struct Case {
        uint8_t country;
        // The country as the text shows it, which differs from the byte itself where that is not
        // printable: 0x00 shows as \x00.
        const char* shown;
        const char* region;
        const char* tvSystem;
    };
    // clang-format off
    const Case cases[] = {
        { '7', "7", "beta",          "NTSC" }, { 'A', "A", "Asia",        "NTSC" },
        { 'B', "B", "Brazil",        "NTSC" }, { 'C', "C", "China",       "NTSC" },
        { 'D', "D", "Germany",       "PAL"  }, { 'E', "E", "North America", "NTSC" },
        { 'F', "F", "France",        "PAL"  }, { 'G', "G", "Gateway NTSC", "NTSC" },
        { 'H', "H", "Netherlands",   "PAL"  }, { 'I', "I", "Italy",       "PAL"  },
        { 'J', "J", "Japan",         "NTSC" }, { 'K', "K", "Korea",       "NTSC" },
        { 'L', "L", "Gateway PAL",   "PAL"  }, { 'N', "N", "Canada",      "NTSC" },
        { 'P', "P", "Europe",        "PAL"  }, { 'S', "S", "Spain",       "PAL"  },
        { 'U', "U", "Australia",     "PAL"  }, { 'W', "W", "Scandinavia", "PAL"  },
        { 'X', "X", "Europe",        "PAL"  }, { 'Y', "Y", "Europe",      "PAL"  },
        { 'Z', "Z", "Europe",        "PAL"  }, { 'Q', "Q", "unknown",     "unknown" },
        { 'e', "e", "unknown",       "unknown" }, { 0x00, "\\x00", "unknown", "unknown" },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Cartridge cart = MakeCartridge(0x40, 0);
        cart.logical[0x3E] = c.country;
        std::map<std::string, std::string> fields = TextFields(ReadBuilt(cart.logical, ByteOrder::V64));
        EXPECT_EQ(fields["country"], c.shown);
        EXPECT_EQ(fields["region"], c.region);
        EXPECT_EQ(fields["tv_system"], c.tvSystem);
        // The predicate is held to the same table as the text. It has two answers and the text
        // three, so the countries whose system is "unknown" must give false.
        EXPECT_EQ(IsPalCountry(c.country), std::string(c.tvSystem) == "PAL");
    }
}

TEST(CartridgeHeader, TheBootCodesEntryPoint) {
    ResetAppState();
    struct Case {
        uint32_t bootCrc32;
        uint32_t entryPoint;
        // The address expected after the boot code's own adjustment. The 6103 row comes out
        // 0x100000 below the header's word and the 6106 row 0x200000 below; the other rows keep
        // the word as it is.
        const char* bootEntryPoint;
    };
    // clang-format off
    const Case cases[] = {
        { 0x0B050EE0, 0x80100400, "80000400" }, // 6103
        { 0xACC8580A, 0x80200400, "80000400" }, // 6106
        { 0x90BB6CB5, 0x80000400, "80000400" }, // 6102
        { 0x98BC2C86, 0x80000400, "80000400" }, // 6105
        { 0x6170A4A1, 0x80246000, "80246000" }, // 6101
        { 0x12345678, 0x80100400, "80100400" }, // unknown: as the header has it
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bootCrc32);
        Cartridge cart = MakeCartridge(0x1000, c.bootCrc32);
        // The entry point at 0x08 is outside the boot code, so the CRC that selects the adjustment
        // stays as forced.
        cart.PutWord(0x08, c.entryPoint);
        std::map<std::string, std::string> fields = TextFields(ReadBuilt(cart.logical, ByteOrder::N64));
        EXPECT_EQ(fields["boot_entry_point"], c.bootEntryPoint);
    }
}

// ---- The two texts whole ---------------------------------------------------------------------------

const char kFullText[] = "pi_config: 80371240\n"
                         "clock_rate: 0000000F\n"
                         "clock_rate_default: true\n"
                         "entry_point: 80000400\n"
                         "release: 0000144C\n"
                         "libultra: 2.0L\n"
                         "crc1: 00000000\n"
                         "crc2: 00000000\n"
                         "name: QUORLAN TEST CART   \n"
                         "category: N\n"
                         "category_name: cartridge\n"
                         "cartridge_id: QT\n"
                         "country: E\n"
                         "region: North America\n"
                         "tv_system: NTSC\n"
                         "version: 01\n"
                         "boot_code: 6102\n"
                         "boot_crc32: 90BB6CB5\n"
                         "crc1_computed: F8CA4DDC\n"
                         "crc2_computed: 303A4DDC\n"
                         "crc_status: MISMATCH\n"
                         "boot_entry_point: 80000400\n";

TEST(CartridgeHeader, TheTextHasEveryFieldInCartridgeOrder) {
    ResetAppState();
    const CartridgeHeader header = ReadBuilt(MakeCartridge(0x101000, 0x90BB6CB5).logical, ByteOrder::Z64);
    char text[kHeaderTextCapacity];
    const int length = FormatCartridgeHeaderText(header, text, sizeof text);
    // Compared once by the returned length and once, below, by the terminator: the length must
    // count the characters without the terminating zero, and the zero must stand right after them.
    EXPECT_EQ(std::string(text, size_t(length)), kFullText);
    EXPECT_EQ(std::string(text), kFullText);
}

TEST(CartridgeHeader, TheJsonObjectHasTheSameFieldsAndEscapesItsStrings) {
    ResetAppState();
    // 0x1000 bytes hold the boot code but not the checksum area, so the object has both a boot CRC
    // and the null of a checksum that cannot be computed.
    Cartridge cart = MakeCartridge(0x1000, 0x90BB6CB5);
    // Eleven characters replace the start of the name, and the byte at 0x2C then replaces the
    // space after the 'T' left from "TEST". The name so has quotes, a backslash and a control code
    // in one string.
    cart.PutText(0x20, "Say \"hi\" \\ ");
    cart.logical[0x2C] = 0x01;
    char json[kHeaderTextCapacity];
    const int length = FormatCartridgeHeaderJson(ReadBuilt(cart.logical, ByteOrder::V64), json, sizeof json);
    // The name is escaped twice: the backslash byte first becomes \x5C, as in the text, and that
    // backslash is then doubled for JSON. clock_rate_default is a bare true, not a string.
    EXPECT_EQ(std::string(json, size_t(length)),
              "{\"pi_config\": \"80371240\", \"clock_rate\": \"0000000F\", \"clock_rate_default\": true, "
              "\"entry_point\": \"80000400\", \"release\": \"0000144C\", \"libultra\": \"2.0L\", "
              "\"crc1\": \"00000000\", \"crc2\": \"00000000\", "
              "\"name\": \"Say \\\"hi\\\" \\\\x5C T\\\\x01CART   \", \"category\": \"N\", "
              "\"category_name\": \"cartridge\", \"cartridge_id\": \"QT\", \"country\": \"E\", "
              "\"region\": \"North America\", \"tv_system\": \"NTSC\", \"version\": \"01\", "
              "\"boot_code\": \"6102\", \"boot_crc32\": \"90BB6CB5\", \"crc1_computed\": null, "
              "\"crc2_computed\": null, \"crc_status\": \"not computable\", "
              "\"boot_entry_point\": \"80000400\"}\n");
}

TEST(CartridgeHeader, AMissingFieldIsNullInJson) {
    ResetAppState();
    // Ten bytes end in the middle of the entry point at 0x08 to 0x0B, so a field held in part must
    // be null just like one wholly past the end.
    const Cartridge cart = MakeCartridge(0x0A, 0);
    char json[kHeaderTextCapacity];
    FormatCartridgeHeaderJson(ReadBuilt(cart.logical, ByteOrder::Z64), json, sizeof json);
    const std::string text = json;
    EXPECT_NE(
        text.find("\"pi_config\": \"80371240\", \"clock_rate\": \"0000000F\", \"clock_rate_default\": true, "
                  "\"entry_point\": null, "),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\"name\": null, "), std::string::npos) << text;
    // The boot code keeps its text "unknown" while its CRC is null, the same split as in the text
    // form.
    EXPECT_NE(text.find("\"boot_code\": \"unknown\", \"boot_crc32\": null"), std::string::npos) << text;
}

TEST(CartridgeHeader, ATextIsCutToItsBuffer) {
    ResetAppState();
    const CartridgeHeader header = ReadBuilt(MakeCartridge(0x101000, 0x90BB6CB5).logical, ByteOrder::V64);
    char text[25];
    // Fills the array with a known byte, so that a write past the stated capacity can be seen.
    std::memset(text, 'X', sizeof text);
    // A capacity of 21 leaves room for 20 characters and the terminator, though the array is
    // larger. The returned length is that of the cut text, not of the whole one.
    const int length = FormatCartridgeHeaderText(header, text, 21);
    EXPECT_EQ(length, 20);
    EXPECT_EQ(std::string(text), std::string(kFullText).substr(0, 20));
    // Index 20 holds the terminator, so 21 is the first byte past the capacity and must be
    // untouched.
    EXPECT_EQ(text[21], 'X');
    char json[8];
    EXPECT_EQ(FormatCartridgeHeaderJson(header, json, sizeof json), 7);
    EXPECT_STREQ(json, "{\"pi_co");
}

// ---- The copy with fixed checksums ---------------------------------------------------------------

// The copy's words against the checksum written out above, for every boot code whose checksum is
// computed, from every stored order into every other: everything but the two words as it was.
TEST(FixedCopy, TheTwoWordsAreTheBootCodesChecksumsAndNothingElseChanges) {
    ResetAppState();
    for (const BootCase& c : kBootCases) {
        // An unknown boot code is refused a copy, which the next test covers.
        if (c.code == BootCode::Unknown) continue;
        // The extra 0x1233 bytes make a size of 0x102233, which leaves 3 over a multiple of 4: N64
        // then has a pair and an odd byte at the end and V64 an odd byte, so the conversion of a
        // tail is compared too.
        Cartridge cart = MakeCartridge(0x101000 + 0x1233, c.crc32);
        PutRandomProgram(&cart, c.crc32 ^ 0x5555);
        // Stored words that differ from the checksums, so a copy that left them alone would not
        // pass.
        cart.PutWord(0x10, 0x12345678);
        cart.PutWord(0x14, 0x9ABCDEF0);
        const Sums sums = ReferenceChecksum(cart, c.seed, c.combination, c.bootCodeWords);
        Cartridge fixed = cart;
        fixed.PutWord(0x10, sums.crc1);
        fixed.PutWord(0x14, sums.crc2);
        for (ByteOrder from : kAllByteOrders) {
            // One image serves all three target orders, so a build that altered its source would
            // spoil the comparisons after it.
            GuardedImage image(StoredInOrder(cart.logical, from));
            image.Install();
            AppState.byteOrder = from;
            for (ByteOrder to : kAllByteOrders) {
                SCOPED_TRACE(std::string(c.ntscName) + " " + OrderName(from) + " to " + OrderName(to));
                std::vector<uint8_t> copy;
                FixedChecksums result;
                // The copy and the header are worth comparing only after a successful build, so a
                // failure ends the test.
                ASSERT_TRUE(BuildFixedCopy(AppImage(), to, &copy, &result));
                EXPECT_EQ(result.refusal, FixRefusal::None);
                EXPECT_EQ(result.header.crc1Computed, sums.crc1);
                EXPECT_EQ(result.header.crc2Computed, sums.crc2);
                EXPECT_TRUE(copy == StoredInOrder(fixed.logical, to));
            }
        }
    }
}

TEST(FixedCopy, RefusedForAnUnknownBootCodeTheDiskDrivesAndAShortImage) {
    ResetAppState();
    struct Case {
        uint32_t size;
        uint32_t bootCrc32;
        FixRefusal refusal;
        const char* reason;
    };
    // 0x100FFF is one byte short of the checksum area. 0x800 also cuts the boot code, which then
    // cannot be identified, and the refusal must still name the length and not an unknown boot
    // code.
    const Case cases[] = {
        {0x101000, 0x12345678, FixRefusal::UnknownBootCode,
         "the boot code is unknown (CRC32 of 00000040-00000FFF 12345678), so its checksums cannot be "
         "computed"},
        {0x101000, 0x0C965795, FixRefusal::NotComputed,
         "boot code 8303 checks a 64DD disk, not the cartridge's words: it has no checksums to fix"},
        {0x100FFF, 0x90BB6CB5, FixRefusal::TooShort,
         "the image holds 1052671 bytes, fewer than the 1052672 the checksums are computed over"},
        {0x800, 0x90BB6CB5, FixRefusal::TooShort,
         "the image holds 2048 bytes, fewer than the 1052672 the checksums are computed over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const Cartridge cart = MakeCartridge(c.size, c.bootCrc32);
        GuardedImage image(StoredInOrder(cart.logical, ByteOrder::Z64));
        image.Install();
        AppState.byteOrder = ByteOrder::Z64;
        // Starts with one byte in it, so that an empty vector afterwards shows that the refused
        // build cleared it.
        std::vector<uint8_t> copy = {1};
        FixedChecksums result;
        EXPECT_FALSE(BuildFixedCopy(AppImage(), ByteOrder::V64, &copy, &result));
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(result.refusal, c.refusal);
        char text[256];
        // The message is made from the result alone, so the result has to carry the sizes and the
        // boot CRC that the reasons quote.
        FormatFixRefusal(result, text, sizeof text);
        EXPECT_STREQ(text, c.reason);
    }
}

// ---- Japanese names ------------------------------------------------------------------------------

// A name of bytes of 0x80 and above that reads whole as Shift_JIS shows as UTF-8 in the text, the
// JSON and the box; any other name as before, byte by byte.
TEST(CartridgeHeader, AShiftJisNameShowsAsItsTextInUtf8) {
    ResetAppState();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes; // the first bytes of the name, spaces after them
        // The UTF-8 text expected for all twenty bytes. A literal is split where plain text
        // follows an escape, since \xB5 followed directly by "64" would be read as one longer hex
        // escape. The yen sign and overline appear only where the name as a whole reads as
        // Shift_JIS; elsewhere the same backslash byte shows as \x5C.
        const char* shown;
    };
    // clang-format off
    const Case cases[] = {
        {"half-width katakana",     {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, 0xCF, 0xD8, 0xB5, 0x36, 0x34},
                                    "\xEF\xBD\xBD\xEF\xBD\xB0\xEF\xBE\x8A\xEF\xBE\x9F\xEF\xBD\xB0\xEF\xBE\x8F\xEF\xBE\x98\xEF\xBD\xB5" "64          "},
        {"kanji",                   {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA},
                                    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" "              "},
        {"ASCII and kana",          {'Z', 'E', 'L', 'D', 'A', ' ', 0xBC, 0xDE},
                                    "ZELDA \xEF\xBD\xBC\xEF\xBE\x9E" "            "},
        {"zero padding as \\x00",   {0xB1, 0x00, 0x00},
                                    "\xEF\xBD\xB1" "\\x00\\x00                 "},
        {"the yen sign and overline", {0xB1, '\\', '~'},
                                    "\xEF\xBD\xB1\xC2\xA5\xE2\x80\xBE" "                 "},
        {"a lead byte with no second", {'A', 0x81, ' '},
                                    "A\\x81                  "},
        {"0x80, in no reading",     {0x80, 'A'},
                                    "\\x80A                  "},
        {"0xFD, in no reading",     {0xFD, 'A'},
                                    "\\xFDA                  "},
        {"a control code only: as before", {'A', 0x01, '\\'},
                                    "A\\x01\\x5C                 "},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cartridge cart = MakeCartridge(0x1000, 0x90BB6CB5);
        // Clears the built name first, so that spaces and not letters of "QUORLAN TEST CART"
        // follow the bytes of the case.
        cart.PutText(0x20, std::string(20, ' '));
        std::copy(c.bytes.begin(), c.bytes.end(), cart.logical.begin() + 0x20);
        const std::string shown = c.shown;
        for (ByteOrder order : kAllByteOrders) {
            const CartridgeHeader header = ReadBuilt(cart.logical, order);
            EXPECT_EQ(TextFields(header)["name"], shown);
            char json[kHeaderTextCapacity];
            const int length = FormatCartridgeHeaderJson(header, json, sizeof json);
            std::string quoted;
            // Applies JSON's escaping to the text form: \x00 becomes \\x00, while UTF-8 bytes pass
            // through as they are.
            for (char ch : shown) {
                if (ch == '\\' || ch == '"') quoted += '\\';
                quoted += ch;
            }
            // The quotes on both sides pin the whole value, so an extra character at either end
            // would not be found as a match.
            EXPECT_NE(std::string(json, size_t(length)).find("\"name\": \"" + quoted + "\""),
                      std::string::npos)
                << json;
            // ReadBuilt's image was local to it and is gone by now, so the box needs one of its
            // own, installed with its order.
            GuardedImage image(StoredInOrder(cart.logical, order));
            image.Install();
            AppState.byteOrder = order;
            Image box = AppImage();
            char text[kHeaderTextCapacity];
            FormatHeaderBoxText(&box, text, sizeof text);
            // The newlines before and after pin the whole line of the box, trailing spaces of the
            // name included.
            EXPECT_NE(std::string(text).find("\nCartridge name:          " + shown + "\n"), std::string::npos)
                << text;
        }
    }
}

} // namespace
