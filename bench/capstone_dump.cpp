// capstone_dump: a baseline for the whole-image Program dump, Capstone's C library disassembling a
// file of big-endian MIPS64 words and printing one row per word: its offset, the word and the
// instruction text, or "????" for a word the library does not decode.
//
//   capstone_dump FILE      (FILE in the cartridge's own order, the z64 form)
#include <capstone/capstone.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: capstone_dump FILE\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0 || status.st_size <= 0) {
        std::perror(argv[1]);
        return 2;
    }
    const size_t size = size_t(status.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        std::perror(argv[1]);
        return 2;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(mapped);
    csh handle;
    if (cs_open(CS_ARCH_MIPS, cs_mode(CS_MODE_MIPS64 | CS_MODE_BIG_ENDIAN), &handle) != CS_ERR_OK) {
        std::fprintf(stderr, "capstone_dump: cs_open failed\n");
        return 2;
    }
    cs_insn* insn = cs_malloc(handle);
    static char out[1 << 18];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint8_t* code = bytes + at;
        size_t left = 4;
        uint64_t address = at;
        const uint32_t word =
            uint32_t(code[0]) << 24 | uint32_t(code[1]) << 16 | uint32_t(code[2]) << 8 | code[3];
        if (cs_disasm_iter(handle, &code, &left, &address, insn))
            std::printf("%08zX  %08X  %-8s%s\n", at, word, insn->mnemonic, insn->op_str);
        else
            std::printf("%08zX  %08X  ????\n", at, word);
    }
    cs_free(insn, 1);
    cs_close(&handle);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
