#!/usr/bin/env bash
# quorlan64-dump --refs against --find-all of a 4-byte word with --count, on the same 64 MiB images.
#
#   bench/refs_compare.sh [BUILD_DIR] [MIB]     (defaults: build, 64)
#
# Two images: pseudo-random words, where a LUI of the address's upper half is rare, and the project's
# sample tiled to the size, compiled-looking code in which every tile calls, branches to and loads
# from the addresses asked for (a reference every 8 KiB, each row printed). farm-bench runs each pair
# of commands in turn in the same run and gives the ratio of their medians, --refs over --find-all.
set -euo pipefail

build=${1:-build}
mib=${2:-64}
dump="$build/quorlan64-dump"
make_sample="$build/q64-make-sample"
for tool in "$dump" "$make_sample" "$build/sample.v64"; do
    [[ -e $tool ]] || { echo "refs_compare: $tool is missing; build first" >&2; exit 2; }
done
command -v farm-bench >/dev/null || { echo "refs_compare: farm-bench is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bytes=$((mib * 1024 * 1024))
"$make_sample" --random=7 --size="$bytes" "$work/random.v64"
tiles=$((bytes / $(stat -c %s "$build/sample.v64")))
for ((i = 0; i < tiles; ++i)); do cat "$build/sample.v64"; done >"$work/tiled.v64"

# A 4-byte word as --find-all's baseline: the sample's LUI R8,0xA460.
word=3C08A460
for image in random tiled; do
    for refs in "--refs=A4600010" "--refs=1100" "--refs=A4600010 --count"; do
        echo "== $image.v64: $refs"
        # shellcheck disable=SC2086
        farm-bench -n 7 --vs "$dump --find-all=$word --count $work/$image.v64" -- \
            sh -c "$dump $refs $work/$image.v64 >/dev/null"
    done
done
