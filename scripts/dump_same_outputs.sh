#!/usr/bin/env bash
# Whether two builds' quorlan64-dump print the same, byte for byte: standard output, standard error
# and the exit status of each run, over every view, a whole-image dump in each, File Info, the header
# in both forms, the searches, --convert's copy, on the sample image and a few odd files:
#
#   scripts/dump_same_outputs.sh BUILD_DIR BEFORE_BUILD_DIR
#
# Prints each run that differs and the count of runs; exits 1 when any differs.
set -euo pipefail

build=${1:?usage: dump_same_outputs.sh BUILD_DIR BEFORE_BUILD_DIR}
before=${2:?usage: dump_same_outputs.sh BUILD_DIR BEFORE_BUILD_DIR}
for dir in "$build" "$before"; do
    [[ -x $dir/quorlan64-dump ]] || { echo "dump_same_outputs: $dir/quorlan64-dump is missing" >&2; exit 2; }
done
[[ -f $build/sample.v64 && -x $build/q64-make-sample ]] || {
    echo "dump_same_outputs: $build/sample.v64 is missing; build first" >&2
    exit 2
}

# Absolute paths from here on: the runs start in the work folder.
build=$(cd "$build" && pwd)
before=$(cd "$before" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=("$build/sample.v64")
make_sample="$build/q64-make-sample"
"$make_sample" --z64 "$work/sample.z64"
"$make_sample" --random=7 --size=$((3 * 1024 * 1024 + 6)) "$work/random.v64"
"$make_sample" --random=8 --size=4093 "$work/short.bin"
: >"$work/empty.v64"
printf 'A' >"$work/one.v64"
printf '\x80\x37\x12\x40\x00\x00' >"$work/six.z64"
printf 'ctrl\x1b[31m\xff' >"$work/$(printf 'odd\tname\x01.v64')"
mkdir "$work/folder"
files+=("$work/sample.z64" "$work/random.v64" "$work/short.bin" "$work/empty.v64" "$work/one.v64"
    "$work/six.z64" "$work/$(printf 'odd\tname\x01.v64')" "$work/folder" "$work/missing.v64")

runs=0
differ=0
# One run of both builds with the same arguments, in the work folder so that names print alike.
same() {
    local status_now=0 status_then=0
    runs=$((runs + 1))
    (cd "$work" && "$build/quorlan64-dump" "$@" >now.out 2>now.err) || status_now=$?
    (cd "$work" && "$before/quorlan64-dump" "$@" >then.out 2>then.err) || status_then=$?
    if [[ $status_now != "$status_then" ]] || ! cmp -s "$work/now.out" "$work/then.out" ||
        ! cmp -s "$work/now.err" "$work/then.err"; then
        differ=$((differ + 1))
        printf 'differs: quorlan64-dump'
        printf ' %q' "$@"
        printf ' (exit %s, before %s)\n' "$status_now" "$status_then"
    fi
}

same --help
same --version
same
same --no-such-option "${files[0]}"
for file in "${files[@]}"; do
    same "$file"
    for view in memory program text; do
        same --view=$view "$file"
        same --view=$view --offset=1F3 "$file"
        same --view=$view --offset=FFFFFFFF "$file"
        same --all --view=$view "$file"
        same --all --view=$view --raw --offset=103 "$file"
        for order in z64 n64 auto; do
            same --all --view=$view --byte-order=$order "$file"
        done
        same --find=1000 --view=$view "$file"
    done
    same --all --view=program --base=80000400 "$file"
    same --view=program --base=entry "$file"
    same --info "$file"
    same --info --raw "$file"
    same --header "$file"
    same --header --json "$file"
    same --header --json --byte-order=auto "$file"
    same --find=0000 "$file"
    same --find=CODE --ascii --offset=40 "$file"
    same --find-all=00 "$file"
    same --find-all=00 --count "$file"
    same --find-all=Quorlan --ascii "$file"
    same --find-all=ZZ "$file"
done
same --info "${files[@]}"
same --header "${files[@]}"
same --header --json "${files[@]}"
same --find-all=0000 --count "${files[@]}"
# --convert writes a file: each build writes its copy under the same name in a folder of its own,
# and the copies are compared as well.
mkdir "$work/now" "$work/then"
for order in z64 n64 v64; do
    runs=$((runs + 1))
    status_now=0
    status_then=0
    (cd "$work/now" && "$build/quorlan64-dump" --convert=$order --output=copy "${files[0]}" >../now.out 2>../now.err) ||
        status_now=$?
    (cd "$work/then" && "$before/quorlan64-dump" --convert=$order --output=copy "${files[0]}" >../then.out 2>../then.err) ||
        status_then=$?
    if [[ $status_now != "$status_then" ]] || ! cmp -s "$work/now/copy" "$work/then/copy" ||
        ! cmp -s "$work/now.out" "$work/then.out" || ! cmp -s "$work/now.err" "$work/then.err"; then
        differ=$((differ + 1))
        echo "differs: quorlan64-dump --convert=$order"
    fi
    rm -f "$work/now/copy" "$work/then/copy"
done

echo "dump_same_outputs: $runs runs, $differ differ"
((differ == 0))
