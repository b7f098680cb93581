#!/usr/bin/env bash
# quorlan64-dump's --find-all against grep, and its --convert against dd, on the same 64 MiB image.
#
#   bench/rom_tools_compare.sh [BUILD_DIR] [MIB]     (defaults: build, 64)
#
# The image is pseudo-random bytes mapped onto the four letters A B C D, so that the 2-byte pattern
# AB is common: one start in 16 (about 4 million matches in 64 MiB). AB cannot overlap itself, so
# grep -o, which reports matches that do not overlap, finds the same ones as --find-all, which
# reports them all; the script checks that the counts agree. grep reads the image in the
# cartridge's own order (the z64 form); quorlan64-dump reads the v64 form and, with
# --byte-order=z64, the z64 form too. Each time is the best of three runs.
set -euo pipefail

build=${1:-build}
mib=${2:-64}
dump="$build/quorlan64-dump"
make_sample="$build/q64-make-sample"
for tool in "$dump" "$make_sample"; do
    [[ -x $tool ]] || { echo "rom_tools_compare: $tool is missing; build first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bytes=$((mib * 1024 * 1024))
letters=$(printf 'ABCD%.0s' {1..64})
"$make_sample" --random=5 --size="$bytes" "$work/random.v64"
"$make_sample" --random=5 --size="$bytes" --z64 "$work/random.z64"
# tr maps byte by byte, so the two forms stay one half-word swap apart.
tr '\000-\377' "$letters" <"$work/random.v64" >"$work/image.v64"
tr '\000-\377' "$letters" <"$work/random.z64" >"$work/image.z64"
rm "$work/random.v64" "$work/random.z64"

# The best of three wall-clock times of a command, its output thrown away.
best_of_three() {
    local best= start end t
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        t=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
        if [[ -z $best ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}

row() { printf '%-66s %8.3f s\n' "$1" "$2"; }

# ---- --find-all against grep ----
ours=$("$dump" --find-all=AB --ascii --count "$work/image.v64")
theirs=$(grep -o -b -a -F AB "$work/image.z64" | wc -l)
if [[ $ours != "$theirs" ]]; then
    echo "rom_tools_compare: --find-all counted $ours matches, grep -o $theirs" >&2
    exit 1
fi
echo "--find-all of the 2-byte pattern AB over $mib MiB: $ours matches"
find_v64=$(best_of_three "$dump" --find-all=AB --ascii "$work/image.v64")
find_z64=$(best_of_three "$dump" --find-all=AB --ascii --byte-order=z64 "$work/image.z64")
count_v64=$(best_of_three "$dump" --find-all=AB --ascii --count "$work/image.v64")
grep_o=$(best_of_three grep -o -b -a -F AB "$work/image.z64")
grep_c=$(best_of_three grep -c -o -b -a -F AB "$work/image.z64")
row "quorlan64-dump --find-all=AB --ascii image.v64 (every offset)" "$find_v64"
row "quorlan64-dump --find-all=AB --ascii --byte-order=z64 image.z64" "$find_z64"
row "quorlan64-dump --find-all=AB --ascii --count image.v64" "$count_v64"
row "grep -o -b -a -F AB image.z64 (every offset)" "$grep_o"
row "grep -c -o -b -a -F AB image.z64 (counts matching lines)" "$grep_c"
awk -v a="$find_v64" -v b="$grep_o" 'BEGIN { printf "ratio: every offset in %.2fx the time of grep -o -b\n", a / b }'

# ---- --convert against dd ----
convert=$(best_of_three "$dump" --convert=z64 --force --output="$work/converted.z64" "$work/image.v64")
swab=$(best_of_three dd if="$work/image.v64" of="$work/swabbed.z64" bs=1M conv=swab,fsync status=none)
cmp -s "$work/converted.z64" "$work/swabbed.z64" || { echo "rom_tools_compare: --convert and dd differ" >&2; exit 1; }
cmp -s "$work/converted.z64" "$work/image.z64" || { echo "rom_tools_compare: --convert wrote a wrong z64" >&2; exit 1; }
echo "--convert of $mib MiB from v64 to z64, written to $(df -P "$work" | awk 'NR == 2 { print $1 }')"
row "quorlan64-dump --convert=z64 --force --output=converted.z64 image.v64" "$convert"
row "dd if=image.v64 of=swabbed.z64 bs=1M conv=swab,fsync" "$swab"
awk -v a="$convert" -v b="$swab" 'BEGIN { printf "ratio: %.2fx the time of dd conv=swab,fsync\n", a / b }'
