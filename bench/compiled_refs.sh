#!/usr/bin/env bash
# What --refs finds in compiled code, against what the linker says the code refers to.
#
#   bench/compiled_refs.sh [BUILD_DIR]     (default: build)
#
# bench/compiled/game.c is compiled for the VR4300 at -O0 and -O2 and linked at 0x80000400 with its
# relocations kept. Its .text becomes a Z64 image (a header, the code from offset 0x1000), which is
# also converted to V64 and N64. Each R_MIPS_26 relocation is a jump or call the rule must list, and
# each R_MIPS_LO16 a pair: the address its LUI (an R_MIPS_HI16 of the same symbol) and its low half
# form. For every address those give, --refs over each order is compared with them: the sites found
# of the ones the linker gives, and the pairs listed that no relocation gives. Q64_VERBOSE=1 lists
# the sites not found.
set -euo pipefail

build=${1:-build}
dump="$build/quorlan64-dump"
[[ -x $dump ]] || { echo "compiled_refs: $dump is missing; build first" >&2; exit 2; }
for tool in mips-linux-gnu-gcc mips-linux-gnu-ld mips-linux-gnu-objcopy mips-linux-gnu-readelf python3; do
    command -v "$tool" >/dev/null || { echo "compiled_refs: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for level in O0 O2; do
    mips-linux-gnu-gcc -march=vr4300 -mabi=32 -mno-abicalls -fno-pic -G0 "-$level" -ffreestanding \
        -fno-builtin -c "$here/compiled/game.c" -o "$work/game-$level.o"
    mips-linux-gnu-ld -q -EB -Ttext=0x80000400 -e main -nostdlib "$work/game-$level.o" -o "$work/game-$level.elf"
    mips-linux-gnu-objcopy -O binary -j .text "$work/game-$level.elf" "$work/code-$level.bin"
    # The header's first word marks the Z64 order; the entry point 0x80000400 gives --base=entry.
    {
        printf '\x80\x37\x12\x40\x00\x00\x00\x0f\x80\x00\x04\x00'
        head -c $((0x1000 - 12)) /dev/zero
        cat "$work/code-$level.bin"
    } >"$work/game-$level.z64"
    "$dump" --byte-order=auto --convert=v64 --output="$work/game-$level.v64" "$work/game-$level.z64" >/dev/null
    "$dump" --byte-order=auto --convert=n64 --output="$work/game-$level.n64" "$work/game-$level.z64" >/dev/null
    mips-linux-gnu-readelf -rW "$work/game-$level.elf" >"$work/relocs-$level.txt"
    python3 - "$dump" "$work" "$level" <<'PY'
import json, os, subprocess, sys
verbose = os.environ.get("Q64_VERBOSE") == "1"
dump, work, level = sys.argv[1:]
code = open(f"{work}/code-{level}.bin", "rb").read()
def word(site):
    a = site - 0x80000400
    return int.from_bytes(code[a:a + 4], "big")
relocs, section = [], None
for line in open(f"{work}/relocs-{level}.txt"):
    if line.startswith("Relocation section"):
        section = line.split("'")[1]
        continue
    f = line.split()
    if section == ".rel.text" and len(f) >= 5 and f[2].startswith("R_MIPS_"):
        relocs.append((int(f[0], 16), f[2], int(f[3], 16), f[4]))
his = [(s, v, n) for s, t, v, n in relocs if t == "R_MIPS_HI16"]
expected = {}  # address -> {site: kind}
for site, kind, value, name in relocs:
    if kind == "R_MIPS_26":
        w = word(site)
        target = ((site + 4) & 0xF0000000) | ((w & 0x03FFFFFF) << 2)
        expected.setdefault(target, {})[site] = "call" if w >> 26 == 3 else "jump"
    elif kind == "R_MIPS_LO16":
        lo = word(site) & 0xFFFF
        slo = lo - 0x10000 if lo & 0x8000 else lo
        ored = word(site) >> 26 == 0x0D
        # The LUI of the same symbol nearest before it whose half, with this low half, lands in the
        # symbol's first 64 KiB (the addend is a field's offset).
        best = None
        for hsite, hvalue, hname in his:
            if hname != name or hsite > site:
                continue
            high = (word(hsite) & 0xFFFF) << 16
            address = (high | lo) if ored else (high + slo) & 0xFFFFFFFF
            if 0 <= address - value < 0x10000 and (best is None or hsite > best[0]):
                best = (hsite, address)
        if best:
            expected.setdefault(best[1], {})[site] = "pair"
for order in ("z64", "v64", "n64"):
    found = extra = total = 0
    for address, sites in sorted(expected.items()):
        run = subprocess.run([dump, f"--refs={address:08X}", "--json", "--base=entry", "--byte-order=auto", f"{work}/game-{level}.{order}"],
                             capture_output=True, text=True)
        listed = {int(r["address"], 16): r["kind"] for r in map(json.loads, run.stdout.splitlines())}
        total += len(sites)
        found += sum(1 for s, k in sites.items() if listed.get(s) == k)
        if order == "z64" and verbose:
            for s, k in sites.items():
                if listed.get(s) != k:
                    print(f"  missed {k} at {s:08X} to {address:08X}")
        extra += sum(1 for s, k in listed.items() if k == "pair" and s not in sites)
    print(f"-{level} {order}: {found} of {total} linker references listed, {extra} pairs no relocation gives,"
          f" over {len(expected)} addresses")
PY
done
