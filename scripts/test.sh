#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds the Release configuration (build/) and runs
# clang-tidy on its sources, an AddressSanitizer + UndefinedBehaviorSanitizer one (build-asan/) and a
# Release one with clang (build-clang/), the presets release, asan and clang of CMakePresets.json,
# and runs every test in each; then the ThreadSanitizer build (build-tsan/, preset tsan) and the tests
# that start threads; then builds the Debian package from the Release build and checks it.
# Stops at the first failure. Needs no display: the window's tests use Qt's offscreen platform and
# the X tests their own virtual display.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=$(nproc)
# The build folders; other names only for running beside an existing build.
release_dir=${Q64_RELEASE_DIR:-build}
asan_dir=${Q64_ASAN_DIR:-build-asan}
clang_dir=${Q64_CLANG_DIR:-build-clang}
tsan_dir=${Q64_TSAN_DIR:-build-tsan}

bash scripts/install-deps.sh

echo "== formatting"
mapfile -t sources < <(find app image views search resources platform cli tools tests bench fuzz \
    -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
if ((${#sources[@]} > 0)); then
    clang-format --dry-run --Werror "${sources[@]}"
fi

echo "== Release build"
cmake --preset release -B "$release_dir"
cmake --build "$release_dir" -j"$jobs"

echo "== clang-tidy"
bash scripts/tidy.sh "$release_dir"

echo "== sanitizer build"
cmake --preset asan -B "$asan_dir"
cmake --build "$asan_dir" -j"$jobs"

echo "== clang build"
cmake --preset clang -B "$clang_dir"
cmake --build "$clang_dir" -j"$jobs"

echo "== ThreadSanitizer build"
cmake --preset tsan -B "$tsan_dir"
cmake --build "$tsan_dir" -j"$jobs"

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 0700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

echo "== tests (Release)"
ctest --test-dir "$release_dir" --output-on-failure -j"$jobs"
echo "== tests (sanitizers)"
ctest --test-dir "$asan_dir" --output-on-failure -j"$jobs"
echo "== tests (clang)"
ctest --test-dir "$clang_dir" --output-on-failure -j"$jobs"
echo "== tests that start threads (ThreadSanitizer)"
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1} \
    ctest --test-dir "$tsan_dir" --output-on-failure -j"$jobs" -R '^(DumpRows(Test|Process)|BlockScanThreads)\.'

if [[ -f scripts/xvfb-test.sh ]]; then
    echo "== window on a virtual X display"
    bash scripts/xvfb-test.sh
fi
echo "== fuzzing, 30 seconds a target"
bash scripts/fuzz.sh 30

echo "== the Debian package"
bash scripts/package.sh "$release_dir"

echo "== all passed"
