#!/usr/bin/env bash
# The whole-image dump of every view against what bounds it and what else prints the same rows, on
# the same pseudo-random image, all in one run:
#
#   bench/dump_compare.sh [BUILD_DIR] [BEFORE_BUILD_DIR] [MIB] [RUNS]   (defaults: build, none, 64, 5)
#
# For each view, --all is timed into /dev/null and into a pipe read by `cat > /dev/null`, and `cat`
# of the dump's own output (a file in the page cache) into the same pipe: the time the output costs
# by itself. BEFORE_BUILD_DIR, when given, holds an earlier build whose quorlan64-dump is timed the
# same way (the rows per second "before") and must print the same bytes. The Program view is
# compared with GNU objdump (binutils-mips-linux-gnu) and, when it was built, with capstone_dump (a
# program on Capstone's C library, MIPS64 big-endian, one row per word); the Memory and Text views
# with xxd of the image in the cartridge's own order (the swapped bytes), 16 and 64 bytes a row.
# Each figure is the best of RUNS wall-clock times, objdump's of one run (it takes tens of seconds);
# the dump and BEFORE, and the dump and cat into the pipe, are run in turn. The dump paints its rows
# on up to four threads beside the one that prints them; it and BEFORE are timed on one processor as
# well (taskset), where it paints them all itself.
set -euo pipefail

build=${1:-build}
before=${2:-}
mib=${3:-64}
runs=${4:-5}
dump="$build/quorlan64-dump"
make_sample="$build/q64-make-sample"
capstone="$build/bench/capstone_dump"
objdump=mips-linux-gnu-objdump
for tool in "$dump" "$make_sample"; do
    [[ -x $tool ]] || { echo "dump_compare: $tool is missing; build first" >&2; exit 2; }
done
if [[ -n $before && ! -x $before/quorlan64-dump ]]; then
    echo "dump_compare: $before/quorlan64-dump is missing" >&2
    exit 2
fi

# The first processor this script may run on, for the figures on one processor.
one_cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bytes=$((mib * 1024 * 1024))
"$make_sample" --random=1 --size="$bytes" "$work/image.v64"
"$make_sample" --random=1 --size="$bytes" --z64 "$work/image.z64"

# The wall-clock time of a shell command line.
timed() {
    local start end
    start=$(date +%s.%N)
    bash -c "$1"
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }'
}

smaller() { awk -v t="$1" -v b="$2" 'BEGIN { print (b == "" || t < b) ? t : b }'; }

# The best of n wall-clock times of a shell command line.
best() {
    local n=$1 line=$2 best= i
    for ((i = 0; i < n; ++i)); do best=$(smaller "$(timed "$line")" "$best"); done
    echo "$best"
}

# The best of n times of each of two command lines, run in turn (A B A B ...), so that a change in
# the machine's speed meanwhile weighs on both alike: "A B".
best_pair() {
    local n=$1 a= b= i
    for ((i = 0; i < n; ++i)); do
        a=$(smaller "$(timed "$2")" "$a")
        b=$(smaller "$(timed "$3")" "$b")
    done
    echo "$a $b"
}

row() { printf '  %-62s %8.3f s %12.0f rows/s\n' "$1" "$2" "$(awk -v r="$3" -v t="$2" 'BEGIN { print r / t }')"; }
ratio() { awk -v a="$2" -v b="$3" -v what="$1" 'BEGIN { printf "  ratio: %.2fx %s\n", a / b, what }'; }

for view in program memory text; do
    case $view in
    program) stride=4 ;;
    memory) stride=16 ;;
    text) stride=64 ;;
    esac
    rows=$((bytes / stride))
    out="$work/out.$view"
    "$dump" --all --view="$view" "$work/image.v64" >"$out"
    lines=$(wc -l <"$out")
    if ((lines != rows + 1)); then
        echo "dump_compare: --view=$view printed $lines lines, expected $((rows + 1))" >&2
        exit 1
    fi
    if [[ -n $before ]]; then
        "$before/quorlan64-dump" --all --view="$view" "$work/image.v64" >"$work/before.$view"
        cmp "$out" "$work/before.$view" || { echo "dump_compare: --view=$view differs from before" >&2; exit 1; }
        rm "$work/before.$view"
    fi
    echo "--all --view=$view over $mib MiB: $rows rows, $(stat -c %s "$out") bytes"
    ours_line="'$dump' --all --view=$view '$work/image.v64' >/dev/null"
    if [[ -n $before ]]; then
        read -r ours then_s < <(best_pair "$runs" "$ours_line" \
            "'$before/quorlan64-dump' --all --view=$view '$work/image.v64' >/dev/null")
    else
        ours=$(best "$runs" "$ours_line")
    fi
    row "quorlan64-dump --all --view=$view > /dev/null" "$ours" "$rows"
    if [[ -n $before ]]; then
        row "before: quorlan64-dump --all --view=$view > /dev/null" "$then_s" "$rows"
        ratio "the rows per second of before" "$then_s" "$ours"
        read -r ours1 then1 < <(best_pair "$runs" "taskset -c $one_cpu $ours_line" \
            "taskset -c $one_cpu '$before/quorlan64-dump' --all --view=$view '$work/image.v64' >/dev/null")
        row "on one processor: quorlan64-dump --all --view=$view > /dev/null" "$ours1" "$rows"
        row "on one processor: before" "$then1" "$rows"
        ratio "the rows per second of before, on one processor" "$then1" "$ours1"
    fi
    read -r piped cat_s < <(best_pair "$runs" "'$dump' --all --view=$view '$work/image.v64' | cat >/dev/null" \
        "cat '$out' | cat >/dev/null")
    row "quorlan64-dump --all --view=$view | cat > /dev/null" "$piped" "$rows"
    row "cat of the same output | cat > /dev/null" "$cat_s" "$rows"
    ratio "the time of cat into the pipe" "$piped" "$cat_s"
    read -r piped1 cat1 < <(best_pair "$runs" \
        "taskset -c $one_cpu '$dump' --all --view=$view '$work/image.v64' | cat >/dev/null" \
        "cat '$out' | cat >/dev/null")
    row "the dump on one processor | cat > /dev/null" "$piped1" "$rows"
    row "cat of the same output | cat > /dev/null" "$cat1" "$rows"
    ratio "the time of cat into the pipe, the dump on one processor" "$piped1" "$cat1"
    case $view in
    program)
        if command -v "$objdump" >/dev/null; then
            o=$(best 1 "$objdump -D -z -b binary -m mips:4300 -EB '$work/image.z64' >/dev/null")
            row "$objdump -D -z -b binary -m mips:4300 -EB" "$o" "$rows"
            ratio "the rows per second of objdump" "$o" "$ours"
        fi
        if [[ -x $capstone ]]; then
            c=$(best "$runs" "'$capstone' '$work/image.z64' >/dev/null")
            row "capstone_dump (Capstone, MIPS64 big-endian)" "$c" "$rows"
            ratio "the rows per second of Capstone" "$c" "$ours"
        fi
        ;;
    memory | text)
        columns=$stride
        x=$(best "$runs" "xxd -c $columns '$work/image.z64' >/dev/null")
        row "xxd -c $columns image.z64 > /dev/null" "$x" "$rows"
        ratio "the rows per second of xxd -c $columns" "$x" "$ours"
        ;;
    esac
    rm "$out"
done
