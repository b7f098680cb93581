#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Quorlan 64 need; does nothing
# when they are all installed already.
set -euo pipefail

packages=(
    cmake ninja-build g++            # the build
    libgtest-dev libbenchmark-dev    # the tests and the benchmarks
    qt6-base-dev                     # the window (Qt 6 Widgets)
    libpng-dev                       # the Graphics view's pictures, written as PNG
    fonts-dejavu-core                # a fixed-pitch font for the window, also under Qt's offscreen platform
    xvfb xauth xdotool x11-utils imagemagick  # the window driven on a virtual X display, and its screenshot
    binutils-mips-linux-gnu          # the MIPS objdump the whole-image dump is compared with
    libcapstone-dev xxd              # benchmarks only: Capstone's C library and xxd, baselines of the dump
    gcc-mips-linux-gnu python3       # benchmarks only: compiled VR4300 code whose relocations --refs is measured against
    clang libclang-rt-14-dev         # the clang build, ThreadSanitizer and the fuzz targets (libFuzzer)
    clang-format clang-tidy          # the formatting check and the static checks (scripts/tidy.sh)
    groff-base                       # the check that the manual page formats without warnings
    dpkg-dev file                    # the Debian package: dpkg-shlibdeps and the file types it reads
    desktop-file-utils appstream     # the package's checks of its desktop entry and metainfo
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
