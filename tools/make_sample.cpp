// q64-make-sample: writes the project's sample cartridge image from the words listed here, or a
// pseudo-random image of any size for benchmarks.
//
//   q64-make-sample [--size=N] [--random=SEED] [--z64] OUT
//
// The image is built in cartridge order (the console's: the first byte of a word most significant)
// and written in Doctor V64 byte order, every 16-bit half-word byte-swapped, unless --z64 asks for
// the cartridge order itself (what a big-endian disassembler reads). --size=N writes the first N
// bytes of that stored form, padded with zero bytes past the sample's 8 KiB; N may be odd, so that
// tests can give an image a half-word with no partner.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {

constexpr uint32_t kSampleSize = 0x2000;

struct Word {
    uint32_t offset; // logical offset in the cartridge
    uint32_t word;
};

// clang-format off
constexpr Word kHeaderWords[] = {
    { 0x0000, 0x80371240 },  // bus timing of the cartridge port: the first word of every image (80 37 12 40)
    { 0x0004, 0x0000000F },  // clock rate
    { 0x0008, 0x80000400 },  // entry point: where the program is copied to and started
    { 0x000C, 0x0000144C },  // release of the libraries the program was built with
    { 0x0010, 0x12345678 },  // first checksum word: a placeholder, no boot code here checks it
    { 0x0014, 0x9ABCDEF0 },  // second checksum word: a placeholder too
    // 0x18 to 0x1F reserved, zero; the name, the codes and the version follow as bytes.
};

// The boot-code area (0x40 to 0xFFF) of a real cartridge holds the console's boot code, which copies
// the program to the entry point and starts it. The sample's only jumps there; the rest is zero,
// which reads as SLL R0,R0,0, the no-operation.
constexpr Word kBootWords[] = {
    { 0x0040, 0x3C088000 },  // LUI     R8,0x8000
    { 0x0044, 0x35080400 },  // ORI     R8,R8,0x0400        R8 = the entry point
    { 0x0048, 0x01000008 },  // JR      R8
    { 0x004C, 0x00000000 },  // SLL     R0,R0,0             the jump's delay slot
};

// The program: every one of the decoder's 16 groups, the words that two groups draw on, and words
// that no group takes. The group numbers are those of the decoder's pattern table.
constexpr Word kProgramWords[] = {
    { 0x1000, 0x27BDFFE8 },  // ADDIU   R29,R29,0xFFE8      group 2: immediate forms print rt first
    { 0x1004, 0xAFBF0014 },  // SW      R31,0x0014(R29)     group 2: a store
    { 0x1008, 0x3C08A460 },  // LUI     R8,0xA460           group 14: the cartridge interface's registers
    { 0x100C, 0x8D090010 },  // LW      R9,0x0010(R8)       group 2: its status register
    { 0x1010, 0x31290003 },  // ANDI    R9,R9,0x0003        group 2: the two busy bits
    { 0x1014, 0x1520FFFE },  // BNE     R9,R0,0x00001010    group 2: a branch back by two words
    { 0x1018, 0x00000000 },  // SLL     R0,R0,0             group 10: the all-zero word
    { 0x101C, 0x0C000440 },  // JAL     0x00001100          group 2: a jump, its target from a + 4
    { 0x1020, 0x00A62021 },  // ADDU    R4,R5,R6            group 1: rd, rs, rt
    { 0x1024, 0x00A41004 },  // SLLV    R2,R4,R5            group 1: the variable shifts print rd, rt, rs
    { 0x1028, 0x00A4102A },  // SLT     R2,R5,R4            group 1
    { 0x102C, 0x0085182D },  // DADDU   R3,R4,R5            group 1: a 64-bit form
    { 0x1030, 0x04910003 },  // BGEZAL  R4,0x00001040       group 4: opcode 1 by rt
    { 0x1034, 0x18A0FFFE },  // BLEZ    R5,0x00001030       group 4: a zero-compare branch, rt 0
    { 0x1038, 0x04CC0007 },  // TEQI    R6,0x0007           group 4: an immediate trap
    { 0x103C, 0x00850018 },  // MULT    R4,R5               group 8
    { 0x1040, 0x00001012 },  // MFLO    R2                  group 15
    { 0x1044, 0x00001810 },  // MFHI    R3                  group 15
    { 0x1048, 0x00C7001B },  // DIVU    R6,R7               group 8
    { 0x104C, 0x01000011 },  // MTHI    R8                  group 12
    { 0x1050, 0x01200013 },  // MTLO    R9                  group 12
    { 0x1054, 0x00031103 },  // SRA     R2,R3,4             group 10: a constant shift
    { 0x1058, 0x0008203C },  // DSLL32  R4,R8,0             group 10: sa printed as stored, not sa + 32
    { 0x105C, 0x0000000C },  // SYSCALL                     group 5
    { 0x1060, 0x000003CD },  // BREAK                       group 5: its code field (15) is not shown
    { 0x1064, 0x00850034 },  // TEQ     R4,R5               group 5: a register trap
    { 0x1068, 0x40086000 },  // MFC0    R8,R12              groups 6 and 9 both draw it, with one text
    { 0x106C, 0x40886000 },  // MTC0    R8,R12              groups 6 and 9 again
    { 0x1070, 0x40297000 },  // DMFC0   R9,R14              group 9 alone: a doubleword move
    { 0x1074, 0x4448F800 },  // CFC1    R8,R31              group 6: the floating-point control register
    { 0x1078, 0x44C8F800 },  // CTC1    R8,R31              group 6
    { 0x107C, 0x44022000 },  // MFC1    R2,R4               group 6
    { 0x1080, 0x46020800 },  // COP1    0x00020800          group 7: a floating-point add, as its cofun
    { 0x1084, 0x45010002 },  // BC1T    0x00001090          group 3
    { 0x1088, 0x4500FFFE },  // BC1F    0x00001084          group 3: backwards
    { 0x108C, 0xC4440010 },  // LWC1    R4,0x0010(R2)       group 13
    { 0x1090, 0xF7A60008 },  // SDC1    R6,0x0008(R29)      group 13
    { 0x1094, 0xDFA20018 },  // LD      R2,0x0018(R29)      group 2: shares bits 31-28 with group 13, z 3
    { 0x1098, 0xBC900000 },  // CACHE   R16,0x0000(R4)      group 2: the cache operation prints as rt
    { 0x109C, 0x0320F809 },  // JALR    R31,R25             group 11
    { 0x10A0, 0x03E00008 },  // JR      R31                 group 12
    { 0x10A4, 0x0000000F },  // SYNC                        group 16: the whole word
    { 0x10A8, 0x42000008 },  // TLBP    0x00000008          group 7 draws COP0, group 16 TLBP over it
    { 0x10AC, 0x42000001 },  // TLBR    0x00000001          the same overlay
    { 0x10B0, 0x42000002 },  // TLBWI   0x00000002          the same overlay
    { 0x10B4, 0x42000006 },  // TLBWR   0x00000006          the same overlay
    { 0x10B8, 0x42000018 },  // ERET                        ERET and 14 blanks cover the COP0 text
    { 0x10BC, 0x4D000010 },  // ????                        a BC3F form: there is no coprocessor 3
    { 0x10C0, 0x4E000018 },  // ????                        a COP3 form: no coprocessor 3 either
    { 0x10C4, 0x000000E0 },  // ????                        ADD with a non-zero sa field
    { 0x10C8, 0x08000400 },  // J       0x00001000          group 2: back to the start
    { 0x10CC, 0x1000FFFF },  // BEQ     R0,R0,0x000010CC    group 2: a branch to itself
};
// clang-format on

struct Text {
    uint32_t offset;
    std::string_view bytes;
};

// The texts the Text view and the searches show. The third starts with an escape sequence (a
// harmless attribute reset) and other bytes outside printable ASCII, which the dump prints as dots
// unless --raw is given.
constexpr Text kTexts[] = {
    {0x1800, "Quorlan 64 sample text"sv},
    {0x1820, "Every half-word of a Doctor V64 file is stored byte-swapped."sv},
    {0x1860, "\x1B[0m\x00\x09\x7F\x80\xFF <- bytes outside 0x20-0x7E"sv},
};

void PutWord(std::vector<uint8_t>& cart, const Word& w) {
    for (int k = 0; k < 4; ++k)
        cart[w.offset + k] = uint8_t(w.word >> (24 - 8 * k));
}

void PutBytes(std::vector<uint8_t>& cart, uint32_t offset, std::string_view bytes) {
    memcpy(cart.data() + offset, bytes.data(), bytes.size());
}

void BuildSample(std::vector<uint8_t>& cart) {
    for (const Word& w : kHeaderWords)
        PutWord(cart, w);
    PutBytes(cart, 0x20, "QUORLAN SAMPLE      "sv); // internal name, 20 characters, blank-padded
    cart[0x3B] = 'N';                               // category: a cartridge
    PutBytes(cart, 0x3C, "QS"sv);                   // cartridge ID
    cart[0x3E] = 'E';                               // country code: North America
    cart[0x3F] = 0;                                 // version
    for (const Word& w : kBootWords)
        PutWord(cart, w);
    for (const Word& w : kProgramWords)
        PutWord(cart, w);
    for (const Text& t : kTexts)
        PutBytes(cart, t.offset, t.bytes);
}

// xorshift64*: fixed seeds give the same image on every machine.
void BuildRandom(std::vector<uint8_t>& cart, uint64_t seed) {
    uint64_t x = seed != 0 ? seed : 0x9E3779B97F4A7C15u;
    for (size_t i = 0; i < cart.size(); i += 8) {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        const uint64_t r = x * 0x2545F4914F6CDD1Du;
        for (size_t k = 0; k < 8 && i + k < cart.size(); ++k)
            cart[i + k] = uint8_t(r >> (8 * k));
    }
}

bool ParseNumber(const char* text, uint64_t* value) {
    char* end = nullptr;
    errno = 0;
    *value = strtoull(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

int Usage() {
    fputs("usage: q64-make-sample [--size=N] [--random=SEED] [--z64] OUT\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t size = kSampleSize;
    uint64_t seed = 0;
    bool random = false;
    bool z64 = false;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (strncmp(arg, "--size=", 7) == 0) {
            if (!ParseNumber(arg + 7, &size) || size > 0x7FFFFFFFu) return Usage();
        } else if (strncmp(arg, "--random=", 9) == 0) {
            if (!ParseNumber(arg + 9, &seed)) return Usage();
            random = true;
        } else if (strcmp(arg, "--z64") == 0) {
            z64 = true;
        } else if (arg[0] == '-' || out != nullptr) {
            return Usage();
        } else {
            out = arg;
        }
    }
    if (out == nullptr) return Usage();

    // Whole half-words, so that the swap below has a partner for every byte it moves.
    const uint64_t built = random || size > kSampleSize ? size : kSampleSize;
    std::vector<uint8_t> cart((built + 1) & ~uint64_t(1));
    if (random)
        BuildRandom(cart, seed);
    else
        BuildSample(cart);
    if (!z64)
        for (size_t i = 0; i + 1 < cart.size(); i += 2) {
            const uint8_t first = cart[i];
            cart[i] = cart[i + 1];
            cart[i + 1] = first;
        }

    FILE* file = fopen(out, "wb");
    if (file == nullptr) {
        fprintf(stderr, "q64-make-sample: %s: %s\n", out, strerror(errno));
        return 1;
    }
    const bool written = fwrite(cart.data(), 1, size, file) == size;
    if (fclose(file) != 0 || !written) {
        fprintf(stderr, "q64-make-sample: %s: %s\n", out, strerror(errno));
        return 1;
    }
    return 0;
}
