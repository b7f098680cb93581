#!/usr/bin/env bash
# quorlan64-dump --view=graphics --all --png against ImageMagick's convert writing the same texels,
# given as raw RGBA, as a PNG.
#
#   bench/png_compare.sh [BUILD_DIR] [MIB]     (defaults: build, 64)
#
# The image is pseudo-random words read as rgba16 at 320 texels a row (MIB * 1024 * 1024 / 640 rows, the last one filled out).
# The raw RGBA is the dump's own picture decoded by ImageMagick once, untimed, and the two PNGs are
# checked to hold the same pixels; farm-bench then runs the two commands in turn in the same run and
# gives the ratio of their medians, the dump over convert.
set -euo pipefail

build=${1:-build}
mib=${2:-64}
dump="$build/quorlan64-dump"
make_sample="$build/q64-make-sample"
for tool in "$dump" "$make_sample"; do
    [[ -e $tool ]] || { echo "png_compare: $tool is missing; build first" >&2; exit 2; }
done
for tool in farm-bench convert compare; do
    command -v "$tool" >/dev/null || { echo "png_compare: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bytes=$((mib * 1024 * 1024))
rows=$(((bytes + 639) / 640))
"$make_sample" --random=7 --size="$bytes" "$work/random.v64"
"$dump" --view=graphics --format=rgba16 --width=320 --all --png="$work/dump.png" "$work/random.v64"
# Debian's ImageMagick policy refuses the raw RGBA coder and pictures over 16384 rows; a policy of
# this run's own, in place of it, allows both, with room for the whole picture in memory.
cat >"$work/policy.xml" <<'POLICY'
<policymap>
  <policy domain="resource" name="memory" value="4GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="width" value="1MP"/>
  <policy domain="resource" name="height" value="1MP"/>
  <policy domain="resource" name="area" value="1GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
POLICY
export MAGICK_CONFIGURE_PATH=$work
convert "$work/dump.png" "rgba:$work/texels.rgba"
convert -size "320x$rows" -depth 8 "rgba:$work/texels.rgba" "$work/convert.png"
differ=$(compare -metric AE "$work/dump.png" "$work/convert.png" null: 2>&1 || true)
[[ $differ == 0 ]] || { echo "png_compare: the two pictures differ in $differ pixels" >&2; exit 1; }
ls -l "$work/dump.png" "$work/convert.png" | awk '{ print $5, $9 }'

echo "== rgba16, 320 texels a row, $rows rows: quorlan64-dump --all --png vs convert rgba: png"
farm-bench -n 5 --timeout 600 \
    --vs "convert -size 320x$rows -depth 8 rgba:$work/texels.rgba $work/convert.png" -- \
    "$dump" --view=graphics --format=rgba16 --width=320 --all --force --png="$work/dump.png" "$work/random.v64"
