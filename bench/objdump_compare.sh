#!/usr/bin/env bash
# Rows per second of a whole-image Program dump against Debian's MIPS objdump on the same bytes.
#
#   bench/objdump_compare.sh [BUILD_DIR] [MIB]     (defaults: build, 64)
#
# Both disassemble the same pseudo-random image: quorlan64-dump reads it in Doctor V64 order,
# objdump in the cartridge's own (big-endian) order. -z makes objdump print every word, zero runs
# too, so both print one row per 32-bit word; both write to /dev/null.
set -euo pipefail

build=${1:-build}
mib=${2:-64}
dump="$build/quorlan64-dump"
make_sample="$build/q64-make-sample"
objdump=mips-linux-gnu-objdump
for tool in "$dump" "$make_sample"; do
    [[ -x $tool ]] || { echo "objdump_compare: $tool is missing; build first" >&2; exit 2; }
done
command -v "$objdump" >/dev/null || { echo "objdump_compare: $objdump is missing (binutils-mips-linux-gnu)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bytes=$((mib * 1024 * 1024))
rows=$((bytes / 4))
"$make_sample" --random=1 --size="$bytes" "$work/image.v64"
"$make_sample" --random=1 --size="$bytes" --z64 "$work/image.z64"

# The dump prints its header and then one line per row.
lines=$("$dump" --all --view=program "$work/image.v64" | wc -l)
if ((lines != rows + 1)); then
    echo "objdump_compare: quorlan64-dump printed $lines lines, expected $((rows + 1))" >&2
    exit 1
fi

seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

dump_s=$(seconds "$dump" --all --view=program "$work/image.v64")
objdump_s=$(seconds "$objdump" -D -z -b binary -m mips:4300 -EB "$work/image.z64")

awk -v rows="$rows" -v mib="$mib" -v d="$dump_s" -v o="$objdump_s" 'BEGIN {
    printf "%-48s %8.2f s %10.0f rows/s\n", "quorlan64-dump --all --view=program (" mib " MiB)", d, rows / d
    printf "%-48s %8.2f s %10.0f rows/s\n", "mips-linux-gnu-objdump -D -z -b binary -m mips:4300", o, rows / o
    printf "ratio: %.1fx the rows per second of objdump\n", o / d
}'
