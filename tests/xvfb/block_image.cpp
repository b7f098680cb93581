// Writes the tests' cartridge with compressed blocks (tests/block_cartridge.h), in the cartridge's
// own order, for scripts/xvfb-test.sh to open a block of in the real window.
#include <cstdio>
#include <vector>

#include "tests/block_cartridge.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: q64-block-image OUT\n");
        return 2;
    }
    const std::vector<uint8_t> logical = BlockCartridgeLogical();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(logical.data(), 1, logical.size(), out) == logical.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
