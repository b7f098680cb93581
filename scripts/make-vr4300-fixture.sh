#!/usr/bin/env bash
# Writes tests/fixtures/vr4300_objdump.txt, GNU objdump's reading of the words the whole VR4300
# decoder reads otherwise than the pattern table: every format and function code of the
# floating-point unit (COP1), its moves and branches, COP0's moves with every register, the TLB
# words, the coprocessor 1 loads and stores, and CACHE with every operation. The test that reads it
# needs no objdump; this script does (binutils-mips-linux-gnu):
#
#   scripts/make-vr4300-fixture.sh [OUT]   (default: tests/fixtures/vr4300_objdump.txt)
set -euo pipefail

out=${1:-tests/fixtures/vr4300_objdump.txt}
objdump=mips-linux-gnu-objdump
options="no-aliases,gpr-names=numeric,fpr-names=numeric,cp0-names=r4000"
command -v "$objdump" > /dev/null || { echo "make-vr4300-fixture: $objdump is missing" >&2; exit 2; }

words=()
# COP1 with each format (rs 16 to 31) and function code, the register fields spread three ways: ft
# 0 (the forms of one source register), ft and fd both set (three registers), fd 0 (the compares).
for rs in {16..31}; do
    for function in {0..63}; do
        for fields in $(((4 << 11) | (6 << 6))) $(((2 << 16) | (4 << 11) | (6 << 6))) $(((2 << 16) | (4 << 11))); do
            words+=($((0x44000000 | rs << 21 | fields | function)))
        done
    done
done
# COP1 with rs 0 to 15: the moves, with the FPR or control register 0, 13 and 31, and with a bit
# set below them; the branches on the condition, by every rt.
for rs in {0..15}; do
    for fields in $(((8 << 16) | (0 << 11))) $(((8 << 16) | (13 << 11))) $(((8 << 16) | (31 << 11))) \
        $(((8 << 16) | (13 << 11) | 0x10)); do
        words+=($((0x44000000 | rs << 21 | fields)))
    done
done
for rt in {0..31}; do
    words+=($((0x45000000 | rt << 16 | 0x0010)))
done
# COP0's branches by every rt, its moves with every register, and its whole words.
for rt in {0..31}; do
    words+=($((0x41000000 | rt << 16 | 0x0010)))
done
for rs in 0 1 2 4 5 6; do
    for rd in {0..31}; do
        words+=($((0x40000000 | rs << 21 | 8 << 16 | rd << 11)))
    done
done
for word in 0x42000001 0x42000002 0x42000006 0x42000008 0x42000018 0x42000010 0x42000003; do
    words+=($((word)))
done
# The coprocessor 1 loads and stores, with an offset either side of 0.
for opcode in 0x31 0x35 0x39 0x3D; do
    words+=($((opcode << 26 | 2 << 21 | 4 << 16 | 0x0010)) $((opcode << 26 | 29 << 21 | 31 << 16 | 0xFFF8)))
done
# CACHE with every operation.
for op in {0..31}; do
    words+=($((0xBC000000 | 4 << 21 | op << 16 | (op & 1) * 0x8000)))
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for word in "${words[@]}"; do printf '%08x' "$word"; done | xxd -r -p > "$work/words.bin"

{
    echo "# GNU objdump's reading of the words below: the address each was read at, the word, and objdump's"
    echo "# text (mnemonic, a tab, the operands). Made by scripts/make-vr4300-fixture.sh with"
    echo "#   $objdump -D -b binary -m mips:4300 -EB -M $options"
    echo "# ($("$objdump" --version | head -n 1))."
    "$objdump" -D -b binary -m mips:4300 -EB -M "$options" "$work/words.bin" |
        awk -F'\t' '/^ *[0-9a-f]+:\t/ {
            address = $1; sub(/^ */, "", address); sub(/:$/, "", address)
            word = $2; gsub(/ /, "", word)
            text = $3; for (i = 4; i <= NF; ++i) text = text "\t" $i
            address = toupper(address); while (length(address) < 8) address = "0" address
            printf "%s\t%s\t%s\n", address, toupper(word), text
        }'
} > "$out"
echo "make-vr4300-fixture: $(grep -vc '^#' "$out") words in $out"
