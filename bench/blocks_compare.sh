#!/usr/bin/env bash
# quorlan64-dump --scan against --find-all of one magic with --count, as processes on the same
# 64 MiB image, and --extract of its largest block.
#
#   bench/blocks_compare.sh [BUILD_DIR]     (default: build)
#
# The image is blocks_bench's: pseudo-random bytes with 256 blocks of the three kinds in it, some
# 40 MiB, each unpacking to 256 KiB. farm-bench runs each pair in turn and gives the ratio of their
# medians, --scan over --find-all.
set -euo pipefail

build=${1:-build}
dump="$build/quorlan64-dump"
bench="$build/bench/blocks_bench"
for tool in "$dump" "$bench"; do
    [[ -e $tool ]] || { echo "blocks_compare: $tool is missing; build first" >&2; exit 2; }
done
command -v farm-bench >/dev/null || { echo "blocks_compare: farm-bench is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-image="$work/blocks.z64"
"$dump" --scan --byte-order=z64 "$work/blocks.z64" | tail -1
echo "== --scan against --find-all=Yaz0 --ascii --count"
farm-bench -n 9 --vs "$dump --find-all=Yaz0 --ascii --count --byte-order=z64 $work/blocks.z64" -- \
    sh -c "$dump --scan --byte-order=z64 $work/blocks.z64 >/dev/null"
