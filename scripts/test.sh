#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds the Release configuration (build/) and runs
# clang-tidy on its sources, builds an AddressSanitizer + UndefinedBehaviorSanitizer one
# (build-asan/), the presets release and asan of CMakePresets.json, and runs every test in both;
# then builds the Debian package from the Release build and checks it.
# Stops at the first failure. Needs no display: the window's tests use Qt's offscreen platform and
# the X tests their own virtual display.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=$(nproc)
# The build folders; other names only for running beside an existing build.
release_dir=${Q64_RELEASE_DIR:-build}
asan_dir=${Q64_ASAN_DIR:-build-asan}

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

if [[ -f scripts/xvfb-test.sh ]]; then
    echo "== window on a virtual X display"
    bash scripts/xvfb-test.sh
fi
echo "== fuzzing, 30 seconds a target"
bash scripts/fuzz.sh 30

echo "== the Debian package"
bash scripts/package.sh "$release_dir"

echo "== all passed"
