#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ (the fuzz preset) and runs each for
# a given number of seconds; exits non-zero when any of them found a crash, a leak, a hang or ran out
# of memory.
#
#   scripts/fuzz.sh [--parallel] [SECONDS [TARGET...]]
#
# SECONDS defaults to 30; TARGET defaults to all four. --parallel runs the targets at the same time,
# one process each. The corpora stay in build-fuzz/corpus/TARGET and grow from run to run; an empty
# one is seeded with the small inputs written below. A finding is kept in build-fuzz/artifacts/TARGET/
# and its log, stack included, in build-fuzz/logs/TARGET.log.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

parallel=0
if [[ ${1:-} == --parallel ]]; then
    parallel=1
    shift
fi
seconds=${1:-30}
if (($# > 0)); then shift; fi
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
    echo "fuzz.sh: SECONDS must be a positive whole number, not '$seconds'" >&2
    exit 2
fi
all_targets=(fuzz_decoder fuzz_search fuzz_offset fuzz_names fuzz_blocks fuzz_dump)
targets=("$@")
if ((${#targets[@]} == 0)); then targets=("${all_targets[@]}"); fi
for target in "${targets[@]}"; do
    if [[ " ${all_targets[*]} " != *" $target "* ]]; then
        echo "fuzz.sh: unknown target '$target' (${all_targets[*]})" >&2
        exit 2
    fi
done

build_dir=${Q64_FUZZ_DIR:-build-fuzz}

bash scripts/install-deps.sh
# A folder configured from fuzz/ alone, as before the fuzz preset, is configured afresh.
if [[ -f $build_dir/CMakeCache.txt ]] && ! grep -q '^Q64_FUZZ:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
    rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
fi
cmake --preset fuzz -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j4 --target "${targets[@]}"

# ---- Seeds: a few small inputs per target, in each target's own input layout ----------------

# 256 bytes 00 to FF: every byte a view can meet, control codes and high bytes included.
ramp() {
    local i
    for ((i = 0; i < 256; ++i)); do printf '%b' "\\x$(printf %02x "$i")"; done
}
# A cartridge header in the file's order (each half-word swapped): name "QUORLAN SAMPLE", codes.
header() {
    printf '\x37\x80\x40\x12\x00\x00\x0f\x00\x00\x80\x00\x04\x00\x00\x4c\x14'
    printf '\x34\x12\x78\x56\xbc\x9a\xf0\xde\x00\x00\x00\x00\x00\x00\x00\x00'
    printf 'UQROALN SAPMEL      \x00\x00\x00\x00\x00\x00\x4e\x00\x53\x51\x00\x45'
}

seed() { # target name, then the bytes on standard input
    cat >"$build_dir/corpus/$1/seed-$2"
}

write_seeds() {
    local t=$1
    case "$t" in
    fuzz_decoder)
        # f and a, least significant byte first, then bytes held from a (low 3 bits) and the line.
        printf '\xe8\xff\xbd\x27\x04\x00\x00\x00\x07' | seed "$t" addiu
        printf '\x18\x00\x00\x42\x00\x00\x00\x00\x0f' | seed "$t" eret
        printf '\x01\x00\x00\x42\x20\x00\x00\x00\x16' | seed "$t" tlbr
        printf '\x00\x68\x80\x40\x08\x00\x00\x00\x24' | seed "$t" mtc0
        printf '\x00\x00\x00\x08\xfc\xff\xff\x0f\x04' | seed "$t" jump
        printf '\xff\xff\x00\x10\x00\x01\x00\x00\x05' | seed "$t" branch
        printf '\x00\x80\x1a\x3c\x10\x00\x00\x00\x02' | seed "$t" half-word
        printf '\x10\x00\x00\x4d\xff\xff\xff\xff\x00' | seed "$t" past-end
        ;;
    fuzz_names)
        printf 'main = 0x80001234; // type:func rom:0x1000\n' | seed "$t" assignment
        printf '80001234 T main\r\nffffffff80001240 t loop\n' | seed "$t" nm
        printf '# c\n\n\tabc = 0x10 ;\nabc0 T def\n' | seed "$t" mixed
        ;;
    fuzz_blocks)
        # the choice byte (order, and a magic put over the next 4 bytes), then the cartridge's bytes
        # in its own order: U, C and R (or 8 bytes Yaz0 leaves unread), then the streams.
        printf '\x14XXXX\x00\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\xfeabcdefg\x10\x06' | seed "$t" yaz0
        printf '\x04XXXX\x00\x00\x00\x06\x00\x00\x00\x14\x00\x00\x00\x16\x80\x00\x00\x00\x00\x00Q' | seed "$t" mio0
        printf '\x0dXXXX\x00\x00\x00\x15\x00\x00\x00\x14\x00\x00\x00\x16\x80\x00\x00\x00\x00\x00Z\x01' | seed "$t" yay0
        ;;
    fuzz_offset)
        printf '0' | seed "$t" zero
        printf '1F0' | seed "$t" plain
        printf ' +0x1F0' | seed "$t" prefix
        printf -- '-10' | seed "$t" minus
        printf '12G4' | seed "$t" stop
        printf '12345678' | seed "$t" eight
        printf '\t-0Xffffffff0' | seed "$t" long
        printf '0x' | seed "$t" bare-prefix
        ;;
    fuzz_search)
        # mode, choices, page start (4), place (2), text length, change place, change value,
        # tile size (2), the text, the image.
        printf '\x00\x00\xfe\xff\xff\xff\x00\x00\x04\x00\x00\x00\x00ABCDxxxxBADC' | seed "$t" ascii
        printf '\x01\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x004A 0B\x0b\x4a\x4a\x0b\x00\x4a\x0b\x00' | seed "$t" hexa
        printf '\x01\x00\xfe\xff\xff\xff\x00\x00\x02\x00\x00\x00\x00zz\x01\x02' | seed "$t" empty-pattern
        printf '\x01\x0b\x00\x00\x00\x10\x40\x00\x3f\x00\x00\x00\x10aaaaaaab' | seed "$t" tiled-hexa
        printf '\x00\x1b\x00\x00\x00\x10\x40\x00\x3f\x05\x62\x00\x10ab' | seed "$t" tiled-ascii
        { printf '\x04\x00\x10\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00abc'; ramp; printf 'x'; } | seed "$t" odd
        ;;
    fuzz_dump)
        # argument count, the arguments ("@": the image), the image's name, the image's bytes.
        { printf '\x01@\x00sample.v64\x00'; header; ramp; } | seed "$t" page
        { printf '\x03--view=memory\x00--offset=10\x00@\x00a b\x00'; ramp; ramp; } | seed "$t" memory
        { printf '\x04--all\x00--view=text\x00--raw\x00@\x00x\x00'; ramp; printf 'odd'; } | seed "$t" all-text
        { printf '\x02--all\x00@\x00\xff\xfe\x00'; header; ramp; } | seed "$t" all-program
        { printf "\\x02--info\\x00@\\x00name with 'quotes'\\x00"; header; } | seed "$t" info
        { printf '\x03--find=3C08A460\x00--offset=-2\x00@\x00f\x00\x08\x3c\x60\xa4'; ramp; } | seed "$t" find
        printf '\x03--find=ab\x00--ascii\x00@\x00f\x00xxbaxx' | seed "$t" find-ascii
        { printf '\x02--\x00-dash\x00-dash\x00'; ramp; } | seed "$t" dash
        printf '\x01--help\x00' | seed "$t" help
        printf '\x02missing\x00@\x00empty\x00' | seed "$t" errors
        ;;
    esac
}

# The command line's words, so that the fuzzer composes options instead of guessing letters.
write_dictionary() {
    cat >"$build_dir/fuzz_dump.dict" <<'EOF'
"--view="
"memory"
"program"
"text"
"--offset="
"--all"
"--raw"
"--info"
"--find="
"--ascii"
"--help"
"--version"
"--"
"@"
"\x00@\x00"
EOF
}

max_len() {
    case "$1" in
    fuzz_decoder) echo 16 ;;
    fuzz_offset) echo 32 ;;
    fuzz_names) echo 4096 ;;
    fuzz_blocks) echo 4096 ;;
    fuzz_search) echo 4096 ;;
    fuzz_dump) echo 8192 ;;
    esac
}

write_dictionary
mkdir -p "$build_dir/logs" "$build_dir/tmp"
for target in "${targets[@]}"; do
    mkdir -p "$build_dir/corpus/$target" "$build_dir/artifacts/$target"
    if [[ -z $(ls -A "$build_dir/corpus/$target") ]]; then write_seeds "$target"; fi
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# fuzz_dump writes its image files into a folder of its own under here.
export TMPDIR=$PWD/$build_dir/tmp

run_target() {
    local t=$1
    local options=(-max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=60 -print_final_stats=1
        -artifact_prefix="$build_dir/artifacts/$t/")
    if [[ $t == fuzz_dump ]]; then options+=(-dict="$build_dir/fuzz_dump.dict"); fi
    "$build_dir/$t" "${options[@]}" "$build_dir/corpus/$t" >"$build_dir/logs/$t.log" 2>&1
}

report() { # target, exit status
    local t=$1 status=$2 log="$build_dir/logs/$1.log"
    local runs rate corpus
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    corpus=$(find "$build_dir/corpus/$t" -type f | wc -l)
    if ((status == 0)); then
        printf '%-13s %12s runs in %ss (%s/s), corpus %s inputs, no finding\n' \
            "$t" "${runs:-?}" "$seconds" "${rate:-?}" "$corpus"
        return 0
    fi
    printf '%-13s FAILED (exit %s) after %s runs; log %s\n' "$t" "$status" "${runs:-?}" "$log"
    grep -E '^(==[0-9]+==|SUMMARY|    #[0-9]+ )' "$log" | head -40 || true
    local artifact
    artifact=$(sed -n "s/.*Test unit written to \(.*\)$/\1/p" "$log" | tail -1)
    if [[ -n $artifact && -f $artifact ]]; then
        echo "input ($artifact), hex: $(od -An -v -tx1 "$artifact" | tr -d ' \n')"
    fi
    return 1
}

failed=0
if ((parallel)); then
    declare -A pids
    for target in "${targets[@]}"; do
        run_target "$target" &
        pids[$target]=$!
    done
    for target in "${targets[@]}"; do
        status=0
        wait "${pids[$target]}" || status=$?
        report "$target" "$status" || failed=1
    done
else
    for target in "${targets[@]}"; do
        status=0
        run_target "$target" || status=$?
        report "$target" "$status" || failed=1
    done
fi
exit "$failed"
