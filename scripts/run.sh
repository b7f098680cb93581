#!/usr/bin/env bash
# Installs what is needed, builds the Release configuration in build/ and runs the main job.
#
#   scripts/run.sh [quorlan64-dump options]
#
# The main job is quorlan64-dump on the sample image (the options given here go to it); the window
# replaces it once it exists: set MAIN_JOB=window below, or Q64_MAIN_JOB=window in the environment.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

MAIN_JOB=${Q64_MAIN_JOB:-dump}

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

case "$MAIN_JOB" in
dump) exec build/quorlan64-dump "$@" build/sample.v64 ;;
window) exec build/quorlan64 ;;
*) echo "run.sh: unknown main job '$MAIN_JOB' (dump or window)" >&2; exit 2 ;;
esac
