#!/usr/bin/env bash
# The window's speed, measured side by side in one run:
#  - process start to the first painted window: quorlan64 (its probe, bench/startup_probe) against a
#    bare Qt 6 Widgets program showing one window (bench/minimal_qt), run alternately, medians and
#    their ratio, and the peak memory of each;
#  - a key press to its painted page in every view of a 64 MiB image, and a notch of the mouse wheel
#    and a followed jump in the Program view (bench/key_repaint).
#
#   bench/startup.sh [--xvfb] [--runs N] [build folder]     (default build folder: build)
#
# Without --xvfb both run on Qt's offscreen platform; with it, on a virtual X display of their own.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs=20
xvfb=0
build=build
while (($#)); do
    case $1 in
    --xvfb) xvfb=1 ;;
    --runs) runs=$2; shift ;;
    *) build=$1 ;;
    esac
    shift
done
bench=$build/bench
for program in minimal_qt startup_probe key_repaint; do
    [[ -x $bench/$program ]] || { echo "startup.sh: $bench/$program is missing: build it first" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2> /dev/null; then kill "$xvfb_pid"; fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

if ((xvfb)); then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    export DISPLAY=:$(head -n1 "$work/display")
    export QT_QPA_PLATFORM=xcb
else
    export QT_QPA_PLATFORM=offscreen
fi

# One run: microseconds from just before the start to the end of the first paint, and the peak RSS.
measure() {
    local start=${EPOCHREALTIME/./}
    local out
    out=$("$1" 2> /dev/null)
    local painted=${out#*painted_us=}
    painted=${painted%% *}
    local rss=${out#*rss_kb=}
    rss=${rss%% *}
    echo "$((painted - start)) $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/minimal"
: > "$work/program"
# One of each first, to warm the caches; then alternately, so that both see the same machine.
measure "$bench/minimal_qt" > /dev/null
measure "$bench/startup_probe" > /dev/null
for _ in $(seq "$runs"); do
    measure "$bench/minimal_qt" >> "$work/minimal"
    measure "$bench/startup_probe" >> "$work/program"
done

minimal_us=$(cut -d' ' -f1 "$work/minimal" | median)
program_us=$(cut -d' ' -f1 "$work/program" | median)
minimal_rss=$(cut -d' ' -f2 "$work/minimal" | median)
program_rss=$(cut -d' ' -f2 "$work/program" | median)
echo "start to first painted window, platform $QT_QPA_PLATFORM, median of $runs runs each:"
awk -v m="$minimal_us" -v p="$program_us" -v mr="$minimal_rss" -v pr="$program_rss" 'BEGIN {
    printf "  bare Qt 6 window  %6.1f ms   peak RSS %5.1f MB\n", m / 1000, mr / 1024
    printf "  quorlan64         %6.1f ms   peak RSS %5.1f MB\n", p / 1000, pr / 1024
    printf "  ratio             %6.2f (the goal: at most 1.2)\n", p / m
}'
echo
"$bench/key_repaint" 2> /dev/null
