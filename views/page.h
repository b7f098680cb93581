// The page as the painters draw it: which view, from which offset, at which address, in which cells.
#pragma once

#include <cstdint>

// View modes are the ids of the commands that select them.
constexpr uint32_t kViewMemory = 201;
constexpr uint32_t kViewProgram = 202;
constexpr uint32_t kViewText = 203;
// The Graphics view has no fixed stride: a row is its texture row, textureWidth texels of its format.
constexpr uint32_t kViewGraphics = 223;

constexpr uint32_t kStrideMemory = 16;
constexpr uint32_t kStrideProgram = 4;
constexpr uint32_t kStrideText = 64;

constexpr int32_t kPageRows = 24;

// The Program view's decoder: the pattern table the view was made with, or the whole VR4300, which
// knows the floating-point unit too.
enum class ProgramDecoder : uint8_t { PatternTable, WholeVr4300 };
// How the Program view names the general registers: R and the number, or the ABI's names.
enum class RegisterNames : uint8_t { Numbers, Abi };
// The console's texel formats, in the order of the Graphics view's table (views/graphics.h).
enum class TexelFormat : uint8_t { Rgba16, Rgba32, Ia16, Ia8, Ia4, I8, I4, Ci8, Ci4 };

struct NameTable;

// A value, handed to the painters and the decoder by const reference.
struct Page {
    uint32_t viewMode = kViewProgram;
    uint32_t rowStride = kStrideProgram;
    int32_t topOffset = 0; // signed on purpose: the clamp's arithmetic is signed 32-bit
    // Added to the offset every Program row shows and to the address its targets are computed from.
    uint32_t loadAddress = 0;
    int32_t charWidth = 0;
    int32_t lineHeight = 0;
    // How the Program view reads each word; the defaults show the pattern table's rows as they are.
    ProgramDecoder decoder = ProgramDecoder::PatternTable;
    RegisterNames registerNames = RegisterNames::Numbers;
    bool pseudoInstructions = false;
    // The names a symbol file gives addresses, shown on the Program rows they name; null: none. The
    // table is immutable, so the painter threads' copies of the page share it.
    const NameTable* names = nullptr;
    // How the Graphics view reads the bytes: the texel format, the texels a row (1 to 592, even for
    // the 4-bit formats), and where the palette of the two indexed formats is read from; without
    // one, a gray ramp stands in.
    TexelFormat texelFormat = TexelFormat::Rgba16;
    uint32_t textureWidth = 32;
    bool hasPalette = false;
    uint32_t paletteOffset = 0;
};
