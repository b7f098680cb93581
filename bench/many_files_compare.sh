#!/usr/bin/env bash
# One quorlan64-dump run over many files against xargs -P running one process a file, on the same
# files, and the scans of one 64 MiB image in its z64 and n64 forms against its v64 form.
#
#   bench/many_files_compare.sh [BUILD_DIR] [FILES] [MIB]     (defaults: build, 396, 4)
#
# The files are FILES copies of the project's sample padded to MIB MiB by q64-make-sample, so that
# --header computes both checksums over the 1 MiB they cover, as for a real cartridge. xargs runs as many processes at once as the processors this
# script may run on, one file each, as a user would spread the files by hand. farm-bench runs each
# pair of commands in turn in the same run and gives the ratio of their medians: the one run over
# xargs -P, then z64 or n64 over v64.
set -euo pipefail

build=${1:-build}
files=${2:-396}
mib=${3:-4}
dump="$build/quorlan64-dump"
make_sample="$build/q64-make-sample"
for tool in "$dump" "$make_sample"; do
    [[ -x $tool ]] || { echo "many_files_compare: $tool is missing; build first" >&2; exit 2; }
done
command -v farm-bench >/dev/null || { echo "many_files_compare: farm-bench is not installed" >&2; exit 2; }
build=$(cd "$build" && pwd)
dump="$build/quorlan64-dump"
make_sample="$build/q64-make-sample"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
processors=$(nproc)
for ((i = 0; i < files; ++i)); do
    "$make_sample" --size=$((mib * 1024 * 1024)) "$work/f$i.v64"
done
cd "$work"
ls f*.v64 | sort -V >list

for mode in "--header" "--info" "--find-all=3C08A460" "--refs=A4600010"; do
    echo "== $mode over $files files of $mib MiB, against xargs -P $processors"
    farm-bench -n 5 --timeout 600 \
        --vs "sh -c 'xargs -P $processors -n 1 $dump $mode <list >/dev/null'" -- \
        sh -c "xargs $dump $mode <list >/dev/null"
done

# All three written the same way, by --convert: how a file was written changes how fast its pages
# are mapped in, by more than the scans differ (the same bytes made by q64-make-sample and by
# --convert ran 0.65 times apart here).
"$make_sample" --random=7 --size=$((64 * 1024 * 1024)) made.v64
"$dump" --byte-order=v64 --convert=z64 --output=image.z64 made.v64
"$dump" --byte-order=z64 --convert=v64 --output=image.v64 image.z64
"$dump" --byte-order=z64 --convert=n64 --output=image.n64 image.z64
rm made.v64
for scan in "--find=0102030405" "--find-all=00 --count" "--find-all=3C08A460 --count" \
    "--find-all=3C08A460" "--refs=A4600010" "--refs=1100"; do
    for order in z64 n64; do
        echo "== $scan, $order against v64 (64 MiB)"
        # shellcheck disable=SC2086
        farm-bench -n 7 --vs "sh -c 'exec $dump $scan --byte-order=v64 image.v64 >/dev/null'" -- \
            sh -c "exec $dump $scan --byte-order=$order image.$order >/dev/null"
    done
done
