#!/usr/bin/env bash
# Installs what is needed, builds the Release configuration in build/ and runs the main job.
#
#   scripts/run.sh                         the window, quorlan64 (Ctrl+L loads build/sample.v64)
#   scripts/run.sh --dump [options]        quorlan64-dump on the sample image, with those options
#
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the window cannot open, so the dump runs instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

main_job=window
if [[ ${1:-} == --dump ]]; then
    main_job=dump
    shift
elif [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "run.sh: no display; printing the sample image's first page with quorlan64-dump instead" >&2
    main_job=dump
fi

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

case "$main_job" in
dump) exec build/quorlan64-dump "$@" build/sample.v64 ;;
window) exec build/quorlan64 ;;
esac
