#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources of the core, the front ends and the
# platform, each compiled as the build's compile_commands.json says; exits non-zero on a finding.
#
#   scripts/tidy.sh [BUILD_DIR]        (default: $Q64_RELEASE_DIR or build; configure it first)
#
# The tests, benchmarks and tools are left out: their gtest and benchmark headers take most of the
# time a run would, and the checks are about the program's own code. Runs $(nproc) files at a time,
# or Q64_TIDY_JOBS.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd -P)

build=${1:-${Q64_RELEASE_DIR:-build}}
database=$build/compile_commands.json
tidy=${CLANG_TIDY:-clang-tidy}
jobs=${Q64_TIDY_JOBS:-$(nproc)}
folders=(app image views search resources cli platform)

if ! command -v "$tidy" > /dev/null; then
    echo "tidy.sh: $tidy is not installed (scripts/install-deps.sh installs clang-tidy)" >&2
    exit 2
fi
if [[ ! -f $database ]]; then
    echo "tidy.sh: $database is missing: configure the build first (cmake --preset release)" >&2
    exit 2
fi

# The checkout as the build names it, which may be another spelling of this folder (a symbolic link).
configured=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [[ -n $configured && $configured -ef $root ]]; then
    root=$configured
fi

# Only the files the build compiles: without the window, platform/qt/ has no entry, and clang-tidy
# would guess at flags it cannot know.
sources=()
while IFS= read -r file; do
    if grep -qF "\"file\": \"$root/$file\"" "$database"; then
        sources+=("$root/$file")
    fi
done < <(find "${folders[@]}" -type f -name '*.cpp' | sort)
if ((${#sources[@]} == 0)); then
    echo "tidy.sh: $database compiles none of ${folders[*]}" >&2
    exit 2
fi

# The build is g++'s: clang does not know some of its warning and link-time optimisation flags, and
# the decoder builds its lookup from the pattern table at compile time in more evaluation steps than
# clang allows by default.
extra=(
    --extra-arg=-Wno-unknown-warning-option
    --extra-arg=-Wno-ignored-optimization-argument
    --extra-arg=-fconstexpr-steps=268435456
)
root_pattern=$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')
header_filter="^$root_pattern/($(IFS='|'; echo "${folders[*]}"))/"

echo "tidy.sh: ${#sources[@]} files, $jobs at a time"
# xargs exits non-zero when any run of clang-tidy did, which a finding makes it do. The counts of
# the warnings the system headers gave, which the checks do not report, are left out of the output.
set +e
printf '%s\0' "${sources[@]}" |
    xargs -0 -n 1 -P "$jobs" "$tidy" -p "$build" --quiet --header-filter="$header_filter" "${extra[@]}" 2>&1 |
    { grep -vE '^[0-9]+ (warning|error)s? (and [0-9]+ errors? )?generated\.$' || true; }
status=${PIPESTATUS[1]}
set -e
if ((status != 0)); then
    echo "tidy.sh: clang-tidy found faults (above)" >&2
    exit 1
fi
echo "tidy.sh: no finding"
