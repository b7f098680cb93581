#!/usr/bin/env bash
# Regenerates the README's screenshots in docs/ on purpose: the X test runs the window on a virtual X
# display and leaves its screenshots in the build folder, and the README's three are copied from
# there. CI never writes docs/.
#
#   scripts/update-screenshots.sh [build folder]        (default: $Q64_RELEASE_DIR or build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-${Q64_RELEASE_DIR:-build}}
shots=${Q64_SCREENSHOTS:-$build/screenshots}
Q64_SCREENSHOTS=$shots bash scripts/xvfb-test.sh "$build"
# The Program view at 0x1000 with the scroll bar, the Cartridge Header box, and the Graphics view.
cp "$shots/program-1000.png" docs/screenshot-program.png
cp "$shots/header.png" docs/screenshot-header.png
cp "$shots/graphics.png" docs/screenshot-graphics.png
echo "updated docs/screenshot-program.png, docs/screenshot-header.png and docs/screenshot-graphics.png"
