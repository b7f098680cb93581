#!/usr/bin/env bash
# Builds the Debian package from a Release build folder with `cpack -G DEB` and checks it: every path
# it must install is in it, its desktop entry passes desktop-file-validate, and its AppStream
# metainfo passes appstreamcli, alone and against the tree the package installs.
#
#   scripts/package.sh [BUILD_DIR]     (default: $Q64_RELEASE_DIR or build; built with the window)
#
# The package is left in BUILD_DIR/package/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-${Q64_RELEASE_DIR:-build}}
out=$build/package
metainfo=usr/share/metainfo/org.quorlan64.Quorlan64.metainfo.xml
desktop=usr/share/applications/quorlan64.desktop
expected=(
    usr/bin/quorlan64
    usr/bin/quorlan64-dump
    usr/share/man/man1/quorlan64-dump.1
    usr/share/bash-completion/completions/quorlan64-dump
    "$desktop"
    usr/share/icons/hicolor/scalable/apps/quorlan64.svg
    "$metainfo"
    usr/share/doc/quorlan64/copyright
)

fail() {
    echo "package.sh: $*" >&2
    exit 1
}

[[ -f $build/CPackConfig.cmake ]] || fail "$build is not a configured build folder (cmake --preset release)"
grep -q '^Q64_BUILD_WINDOW:BOOL=ON$' "$build/CMakeCache.txt" ||
    fail "$build is built without the window, which the package holds"
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
    command -v "$tool" > /dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

rm -rf "$out"
mkdir -p "$out"
log=$out/cpack.log
(cd "$build" && cpack -G DEB -B "$(pwd -P)/package") > "$log" 2>&1 || { cat "$log" >&2; fail "cpack failed"; }
shopt -s nullglob
debs=("$out"/quorlan64_*.deb)
shopt -u nullglob
((${#debs[@]} == 1)) || fail "cpack made ${#debs[@]} packages in $out, not one"
deb=${debs[0]}

echo "package.sh: $deb"
dpkg-deb --field "$deb" Package Version Section Depends

# The paths as dpkg-deb lists them: "./usr/bin/quorlan64" in the last column.
listing=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
for path in "${expected[@]}"; do
    grep -qxF "./$path" <<< "$listing" || fail "$deb does not hold /$path"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$deb" "$root"

# desktop-file-validate exits non-zero on errors only; its warnings fail here too, its hints do not.
report=$(desktop-file-validate "$root/$desktop" 2>&1) || fail "desktop-file-validate: $report"
if grep -qE ': (error|warning):' <<< "$report"; then fail "desktop-file-validate: $report"; fi
if [[ -n $report ]]; then echo "$report"; fi

# --strict fails on every issue above the pedantic ones; the tree check also finds the desktop entry
# the metainfo launches and the icon it names.
appstreamcli validate --no-net --strict "$root/$metainfo" || fail "appstreamcli validate failed"
appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree failed"

echo "package.sh: $(basename "$deb") holds all ${#expected[@]} paths and validates"
