// The names registers are read by: the ABI's names of the general registers, and the R4000's names
// of the COP0 registers, as GNU objdump spells them.
#pragma once

#include <cstdint>

// A name stored in a field of fixed width, so that a row's text copies it without measuring it.
struct RegisterName {
    char text[12];
    uint8_t length;
    consteval RegisterName(const char* name) : text{}, length(0) {
        while (name[length] != '\0' && length < sizeof text) {
            text[length] = name[length];
            ++length;
        }
    }
};

// The o32 ABI's names, in lower case as the ABI and objdump write them; register 30 is s8.
inline constexpr RegisterName kAbiRegisterNames[32] = {
    "zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7",
    "s0",   "s1", "s2", "s3", "s4", "s5", "s6", "s7", "t8", "t9", "k0", "k1", "gp", "sp", "s8", "ra",
};
constexpr int kLongestAbiName = 4;
// A general register's name is copied four bytes at once; none is longer, and the bytes after a
// shorter one are overwritten by what follows it or lie in the room after the text.
constexpr int kAbiNameStore = 4;

// The COP0 registers by the names objdump's R4000 table gives them (the VR4300 has the R4000's
// set), upper case; the seven it leaves unnamed are written as the pattern table writes every
// register, R and the number.
inline constexpr RegisterName kCop0RegisterNames[32] = {
    "C0_INDEX", "C0_RANDOM",   "C0_ENTRYLO0", "C0_ENTRYLO1", "C0_CONTEXT", "C0_PAGEMASK", "C0_WIRED",
    "R7",       "C0_BADVADDR", "C0_COUNT",    "C0_ENTRYHI",  "C0_COMPARE", "C0_SR",       "C0_CAUSE",
    "C0_EPC",   "C0_PRID",     "C0_CONFIG",   "C0_LLADDR",   "C0_WATCHLO", "C0_WATCHHI",  "C0_XCONTEXT",
    "R21",      "R22",         "R23",         "R24",         "R25",        "C0_ECC",      "C0_CACHEERR",
    "C0_TAGLO", "C0_TAGHI",    "C0_ERROREPC", "R31",
};
constexpr int kLongestCop0Name = 11;

consteval bool NamesFit(const RegisterName (&names)[32], int longest) {
    for (const RegisterName& name : names)
        if (name.length == 0 || name.length > longest || name.length >= int(sizeof name.text)) return false;
    return true;
}
static_assert(NamesFit(kAbiRegisterNames, kLongestAbiName) && NamesFit(kCop0RegisterNames, kLongestCop0Name));
