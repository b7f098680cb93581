#!/usr/bin/env bash
# Runs quorlan64 on a virtual X display as a person would: Ctrl+L, the sample image's path typed
# into the open-file dialog, Page Down, Page Down again after a menu closed with Esc, the three
# views, a search typed into the Search dialog, the mouse wheel, a double-click on a JAL and
# Backspace, a click on the scroll bar, Ctrl+R on the JAL's target with Enter on its caller and
# Backspace, File Info, a picture loaded in the Graphics view (Ctrl+G, Shift+Right, Down), Exit.
# Then again with the sample in the cartridge's order and a symbol file named on the command line:
# its first page and title, About > Cartridge Header with Ctrl+C in the box, Ctrl+C on the page,
# Ctrl+E with part of a name typed and Enter, Backspace, the sample in the n64 order dragged onto
# the window from another X client, Exit. Then a cartridge with compressed blocks named on the
# command line: View > Blocks..., the first block opened, its Program page copied with Ctrl+C,
# Backspace back to the cartridge, Exit. Checks the window title and smallest size, that every key
# and mouse
# action changes what the window shows (and into what, where another way there gives the same page),
# that what the clipboard receives is what quorlan64-dump prints (from the header box, its values
# under the box's labels), and that the program ends with exit code 0 each time; saves screenshots
# of the Program view, of the header box and of the Graphics view (whose pixels are compared with
# the dump's PNG of the same page) in the build folder (screenshots/), from which
# scripts/update-screenshots.sh copies the README's.
#
#   scripts/xvfb-test.sh [build folder]        (default: $Q64_RELEASE_DIR or build)
#
# Needs xvfb, xdotool and imagemagick (scripts/install-deps.sh installs them), and the build's
# q64-x-helper, the other X client, and q64-block-image, which writes the cartridge with blocks.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-${Q64_RELEASE_DIR:-build}}
program=$build/quorlan64
helper=$build/q64-x-helper
block_image=$build/q64-block-image
dump=$build/quorlan64-dump
shots=${Q64_SCREENSHOTS:-$build/screenshots}

fail() {
    echo "xvfb-test: $*" >&2
    exit 1
}

for tool in Xvfb xdotool import compare convert; do
    command -v "$tool" > /dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
for built in "$program" "$helper" "$dump" "$block_image"; do
    [[ -x $built ]] || fail "$built is missing: build it first"
done

work=$(mktemp -d)
xvfb_pid=
program_pid=
helper_pid=
cleanup() {
    if [[ -n $program_pid ]] && kill -0 "$program_pid" 2> /dev/null; then kill "$program_pid"; fi
    if [[ -n $helper_pid ]] && kill -0 "$helper_pid" 2> /dev/null; then kill "$helper_pid"; fi
    if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2> /dev/null; then kill "$xvfb_pid"; fi
    rm -rf "$work"
}
trap cleanup EXIT

sample=$build/sample.v64
if [[ ! -f $sample ]]; then
    [[ -x $build/q64-make-sample ]] || fail "neither $sample nor $build/q64-make-sample exists"
    sample=$work/sample.v64
    "$build/q64-make-sample" "$sample"
fi
sample=$(realpath "$sample")

mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
export QT_QPA_PLATFORM=xcb

# The server writes the number of a free display to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2> /dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb gave no display"
export DISPLAY=:$(head -n1 "$work/display")

"$program" > "$work/program.log" 2>&1 &
program_pid=$!

# The first visible window whose name matches, within 20 seconds.
find_window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" 2> /dev/null | head -n1
}

focus() {
    xdotool windowfocus --sync "$1" 2> /dev/null || true
}

snap() {
    import -window "$main" "$1"
}

# Takes screenshots until one differs from $1 (the key has been painted), saving it as $2.
snap_changed() {
    for _ in $(seq 50); do
        snap "$2"
        local differing
        differing=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
        [[ $differing =~ ^[0-9]+$ ]] && ((differing > 0)) && return 0
        sleep 0.1
    done
    fail "$3: the window did not change"
}

# Takes screenshots until one is the same as $1, pixel for pixel.
snap_same() {
    local differing
    for _ in $(seq 50); do
        snap "$work/now.png"
        differing=$(compare -metric AE "$1" "$work/now.png" null: 2>&1 || true)
        [[ $differing == 0 ]] && return 0
        sleep 0.1
    done
    fail "$2: the window does not show $(basename "$1") ($differing pixels differ)"
}

# Waits until no visible window is named $1.
gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window '$1' did not close"
}

title_is() {
    for _ in $(seq 50); do
        [[ $(xdotool getwindowname "$main") == "$1" ]] && return 0
        sleep 0.1
    done
    fail "the title is '$(xdotool getwindowname "$main")', not '$1'"
}

main=$(find_window '^Quorlan 64 - The Nintendo 64 Hackers Tool$')
[[ -n $main ]] || fail "no main window: $(cat "$work/program.log")"
# Without a window manager there is no frame: the outer size of 77 x 29 cells of 8 x 16 pixels is
# the window's own.
geometry=$(xdotool getwindowgeometry "$main")
grep -q 'Position: 32,32' <<< "$geometry" || fail "the window is not at 32,32: $geometry"
grep -q 'Geometry: 616x464' <<< "$geometry" || fail "the window is not 616x464: $geometry"
# A window manager is told the smallest size it may give the window: the size it opens at.
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 616 by 464' <<< "$hints" ||
    fail "the window's smallest size is not 616x464: $hints"
focus "$main"
snap "$work/blank.png"

echo "== Load"
xdotool key --clearmodifiers ctrl+l
dialog=$(find_window '^Load Doctor V64 File$')
[[ -n $dialog ]] || fail "Ctrl+L opened no open-file dialog"
focus "$dialog"
xdotool type --delay 5 "$sample"
# The name field's completer may take the first Return.
for _ in $(seq 5); do
    xdotool key Return
    sleep 0.5
    xdotool search --onlyvisible --name '^Load Doctor V64 File$' > /dev/null 2>&1 || break
done
title_is "Quorlan 64 - $(basename "$sample")"
focus "$main"
snap_changed "$work/blank.png" "$work/program-0.png" "Load"

echo "== Page Down"
xdotool key Next
snap_changed "$work/program-0.png" "$work/program-1.png" "Page Down"

echo "== Page Down after a menu closed with Esc"
# The menu bar must not keep the keyboard: the next Page Down still turns the page.
xdotool key Prior
snap_same "$work/program-0.png" "Page Up"
xdotool key --clearmodifiers alt+v
snap_changed "$work/program-0.png" "$work/menu.png" "Alt+V"
xdotool key Escape
snap_same "$work/program-0.png" "Esc"
xdotool key Next
snap_same "$work/program-1.png" "Page Down after Esc"

echo "== views"
xdotool key --clearmodifiers ctrl+m
snap_changed "$work/program-1.png" "$work/memory.png" "Ctrl+M"
xdotool key --clearmodifiers ctrl+t
snap_changed "$work/memory.png" "$work/text.png" "Ctrl+T"
xdotool key Home
xdotool key --clearmodifiers ctrl+p
snap_changed "$work/text.png" "$work/program-home.png" "Home, Ctrl+P"
mkdir -p "$shots"
# Without the time stamps ImageMagick adds, the same window gives the same file.
save_shot() {
    convert "$1" -strip -define png:exclude-chunks=date,time "$shots/$2"
    echo "saved $shots/$2"
}
save_shot "$work/program-home.png" program.png

echo "== Search for 32 hexadecimal digits"
# Fourteen zero bytes and "Qu" stand in the sample at 0x17F2 only, but zero bytes alone first at
# 0x4C: the search reaches 0x17F2 only if the Search field kept every digit typed, more than its
# width shows. The page that View Address Offset 17F2 shows is the page the search must show.
xdotool key --clearmodifiers ctrl+a
dialog=$(find_window '^View Address Offset$')
[[ -n $dialog ]] || fail "Ctrl+A opened no dialog"
focus "$dialog"
xdotool type --delay 5 17F2
xdotool key Return
gone '^View Address Offset$'
focus "$main"
snap_changed "$work/program-home.png" "$work/at-17F2.png" "View Address Offset 17F2"
xdotool key Home
snap_same "$work/program-home.png" "Home"
xdotool key --clearmodifiers ctrl+s
dialog=$(find_window '^Search$')
[[ -n $dialog ]] || fail "Ctrl+S opened no dialog"
focus "$dialog"
xdotool type --delay 5 00000000000000000000000000005175
xdotool key Return
gone '^Search$'
focus "$main"
snap_same "$work/at-17F2.png" "the search for 32 digits"

echo "== the wheel, a double-click on a JAL, Backspace, the scroll bar"
go_to() {
    xdotool key --clearmodifiers ctrl+a
    dialog=$(find_window '^View Address Offset$')
    [[ -n $dialog ]] || fail "Ctrl+A opened no dialog"
    focus "$dialog"
    xdotool type --delay 5 "$1"
    xdotool key Return
    gone '^View Address Offset$'
    focus "$main"
}
go_to 1000
snap_changed "$work/program-home.png" "$work/at-1000.png" "View Address Offset 1000"
go_to 100C
snap_changed "$work/at-1000.png" "$work/at-100C.png" "View Address Offset 100C"
go_to 1100
snap_changed "$work/at-100C.png" "$work/at-1100.png" "View Address Offset 1100"
go_to 1000
snap_same "$work/at-1000.png" "View Address Offset 1000 again"

# Text line n of the page, in window pixels: the red header (line 1) gives the client area's top,
# the menu bar's height being the style's.
box=$(convert "$work/at-1000.png" -crop 300x200+0+0 +repage -fuzz 25% -fill white +opaque red \
    -format '%@' info:)
[[ $box =~ ^[0-9]+x([0-9]+)\+[0-9]+\+([0-9]+)$ ]] || fail "no red header line in the screenshot ($box)"
red_height=${BASH_REMATCH[1]}
red_top=${BASH_REMATCH[2]}
line_y() { echo $((red_top + red_height / 2 + 16 * ($1 - 1))); }

# Button 5 is a notch of the wheel toward the user: three rows down; button 4 back up.
xdotool mousemove --window "$main" 160 "$(line_y 12)"
xdotool click 5
snap_same "$work/at-100C.png" "a notch of the wheel down (three rows, as 100C)"
xdotool click 4
snap_same "$work/at-1000.png" "a notch of the wheel up"

# 0x101C, the eighth row of the page at 0x1000 (text line 9), is JAL 0x00001100.
xdotool mousemove --window "$main" 160 "$(line_y 9)"
xdotool click --repeat 2 --delay 60 1
snap_same "$work/at-1100.png" "a double-click on JAL 0x00001100"
xdotool key BackSpace
snap_same "$work/at-1000.png" "Backspace after the jump"
xdotool key alt+Right
snap_same "$work/at-1100.png" "Alt+Right"
xdotool key alt+Left
snap_same "$work/at-1000.png" "Alt+Left"
save_shot "$work/at-1000.png" program-1000.png

# The bar stands at the window's right edge, its thumb at the middle of the 8 KiB image: a click
# near the bar's bottom end is below the thumb and turns a page, as Page Down does.
xdotool key Next
snap_changed "$work/at-1000.png" "$work/at-1060.png" "Page Down from 1000"
xdotool key Prior
snap_same "$work/at-1000.png" "Page Up back to 1000"
width=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1/p')
height=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\2/p')
xdotool mousemove --window "$main" $((width - 5)) $((height - 40)) click 1
# Off the bar again, which shows the pointer over it.
xdotool mousemove --window "$main" 160 "$(line_y 12)"
snap_same "$work/at-1060.png" "a click on the scroll bar below its thumb"
# The click left the keys with the page: the bar never takes the keyboard.
xdotool key Prior
snap_same "$work/at-1000.png" "Page Up after the click on the bar"

echo "== References: Ctrl+R on the JAL's target, Enter on its caller, Backspace"
go_to 101C
snap_changed "$work/at-1000.png" "$work/at-101C.png" "View Address Offset 101C"
go_to 1100
snap_same "$work/at-1100.png" "View Address Offset 1100 again"
xdotool key --clearmodifiers ctrl+r
dialog=$(find_window '^References to 00001100$')
[[ -n $dialog ]] || fail "Ctrl+R on 00001100 opened no dialog titled References to 00001100"
focus "$dialog"
# The list has the focus and its first line, the JAL at 0x101C, selected.
xdotool key Return
gone '^References to 00001100$'
focus "$main"
snap_same "$work/at-101C.png" "Enter on the JAL 0x00001100 at 101C in References"
xdotool key BackSpace
snap_same "$work/at-1100.png" "Backspace after References"

echo "== File Info"
xdotool key --clearmodifiers alt+a
sleep 0.3
xdotool key Return
info=$(find_window '^File Info$')
[[ -n $info ]] || fail "About > File Info showed no box"
focus "$info"
xdotool key Return
gone '^File Info$'

# File > Exit, and the exit code 0.
exit_program() {
    focus "$main"
    xdotool key --clearmodifiers alt+f
    sleep 0.3
    # Upload and Download are grayed: Down goes from Load to Load Symbols..., then to Save Fixed
    # Copy..., Save Picture... and Exit.
    xdotool key Down Down Down Down Return
    local code=0
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2> /dev/null && fail "File > Exit did not end the program"
    wait "$program_pid" || code=$?
    program_pid=
    ((code == 0)) || fail "the program ended with exit code $code: $(cat "$work/program.log")"
}

# The clipboard's text as another client reads it, within 5 seconds of Ctrl+C.
clipboard_is() {
    local pasted
    for _ in $(seq 25); do
        pasted=$(timeout 5 "$helper" paste 2> /dev/null || true)
        [[ $pasted == "$1" ]] && return 0
        sleep 0.2
    done
    fail "$2: the clipboard holds '${pasted:0:200}'"
}

# The header box's text as another client reads it after Ctrl+C: --header's values for $1 in its
# order, each after the box's label for people and the blanks that line the values up.
header_box_copied() {
    local pasted values
    values=$("$dump" --header --byte-order=auto "$1" | sed 's/^[^:]*: //')
    for _ in $(seq 25); do
        pasted=$(timeout 5 "$helper" paste 2> /dev/null || true)
        [[ $pasted == "PI bus configuration:   "* && $(sed 's/^[^:]*: *//' <<< "$pasted") == "$values" ]] &&
            return 0
        sleep 0.2
    done
    fail "Ctrl+C in the header box: the clipboard holds '${pasted:0:200}'"
}

echo "== the Graphics view"
# Opaque rgba16 texels in gradients, 64 a row: the screen's pixels are then the texels themselves,
# each a square of 8 (the zoom of 64 texels), whatever the backdrop.
perl -e 'for $y (0..1023) { for $x (0..63) {
    print pack("v", ($x >> 1) << 11 | (($y >> 1) & 31) << 6 | ((($x ^ $y) >> 1) & 31) << 1 | 1) } }' \
    > "$work/textures.v64"
focus "$main"
xdotool key --clearmodifiers ctrl+l
dialog=$(find_window '^Load Doctor V64 File$')
[[ -n $dialog ]] || fail "Ctrl+L opened no open-file dialog"
focus "$dialog"
xdotool type --delay 5 "$work/textures.v64"
for _ in $(seq 5); do
    xdotool key Return
    sleep 0.5
    xdotool search --onlyvisible --name '^Load Doctor V64 File$' > /dev/null 2>&1 || break
done
title_is "Quorlan 64 - textures.v64"
focus "$main"
snap "$work/textures-program.png"
xdotool key --clearmodifiers ctrl+g
snap_changed "$work/textures-program.png" "$work/graphics-32.png" "Ctrl+G"
# Shift+Right doubles the width to 64 texels; Down moves one texel row (128 bytes).
xdotool key shift+Right
snap_changed "$work/graphics-32.png" "$work/graphics-64.png" "Shift+Right"
xdotool key Down
snap_changed "$work/graphics-64.png" "$work/graphics.png" "Down"
"$dump" --view=graphics --width=64 --offset=80 --png="$work/page.png" "$work/textures.v64"
convert "$work/page.png" -sample 800% "$work/expected.png"
# Where the picture stands: its top left corner found near the header's, then the whole picture
# compared there, pixel for pixel.
convert "$work/expected.png" -crop 64x64+0+0 +repage "$work/corner.png"
convert "$work/graphics.png" -crop 96x112+0+$((red_top - 16)) +repage "$work/near.png"
found=$(compare -metric AE -subimage-search "$work/near.png" "$work/corner.png" null: 2>&1 || true)
[[ $found =~ ^0\ .*@\ ([0-9]+),([0-9]+) ]] || fail "the picture's corner is not on the screen ($found)"
picture_x=${BASH_REMATCH[1]}
picture_y=$((BASH_REMATCH[2] + red_top - 16))
convert "$work/graphics.png" -crop "512x384+$picture_x+$picture_y" +repage "$work/shown.png"
differing=$(compare -metric AE "$work/shown.png" "$work/expected.png" null: 2>&1 || true)
[[ $differing == 0 ]] || fail "the Graphics view's pixels are not the dump's PNG ($differing differ)"
save_shot "$work/graphics.png" graphics.png

echo "== Exit"
exit_program

echo "== quorlan64 --symbols=sample.sym sample.z64"
# The same cartridge in the two other stored orders, written by the dump's own conversion, and names
# for two of its rows, none on the first page.
"$dump" --convert=z64 --output="$work/sample.z64" "$sample"
"$dump" --convert=n64 --output="$work/sample.n64" "$sample"
printf 'jalTarget = 0x1100;\npageStart = 0x1000;\n' > "$work/sample.sym"
"$program" --symbols="$work/sample.sym" "$work/sample.z64" > "$work/program.log" 2>&1 &
program_pid=$!
main=$(find_window '^Quorlan 64 - sample\.z64 \[z64\]$')
[[ -n $main ]] || fail "no window titled for sample.z64: $(cat "$work/program.log")"
focus "$main"
snap_same "$work/program-0.png" "the z64 file's first page, the v64 file's"

echo "== Cartridge Header, Ctrl+C in the box"
xdotool key --clearmodifiers alt+a
sleep 0.3
# The last item of the About menu.
xdotool key Up Return
box=$(find_window '^Cartridge Header$')
[[ -n $box ]] || fail "About > Cartridge Header... showed no box"
focus "$box"
sleep 0.3
import -window "$box" "$work/header.png"
save_shot "$work/header.png" header.png
xdotool key --clearmodifiers ctrl+c
header_box_copied "$work/sample.z64"
xdotool key Return
gone '^Cartridge Header$'

echo "== Ctrl+C on the page"
focus "$main"
xdotool key --clearmodifiers ctrl+c
clipboard_is "$("$dump" --byte-order=auto "$work/sample.z64")" "Ctrl+C on the page"

echo "== Go to Name: Ctrl+E, part of a name typed, Enter, Backspace"
xdotool key --clearmodifiers ctrl+e
dialog=$(find_window '^Go to Name$')
[[ -n $dialog ]] || fail "Ctrl+E opened no Go to Name dialog"
focus "$dialog"
# Typed in another case than the file's: the list keeps jalTarget only, and selects it.
xdotool type --delay 5 TARG
xdotool key Return
gone '^Go to Name$'
focus "$main"
snap_changed "$work/program-0.png" "$work/z64-name.png" "Go to Name jalTarget"
xdotool key --clearmodifiers ctrl+c
clipboard_is "$("$dump" --symbols="$work/sample.sym" --offset=1100 --byte-order=auto "$work/sample.z64")" \
    "Ctrl+C on the page Go to Name showed"
xdotool key BackSpace
snap_same "$work/program-0.png" "Backspace after Go to Name"

echo "== a drop"
xdotool key Next
snap_changed "$work/program-0.png" "$work/z64-1.png" "Page Down"
"$helper" drag "$work/sample.n64" > "$work/drag.log" 2>&1 &
helper_pid=$!
source_window=$(find_window '^q64 drag source$')
[[ -n $source_window ]] || fail "the drag source showed no window: $(cat "$work/drag.log")"
# Pressed in the source, moved in steps over the main window's page, released there.
xdotool mousemove 800 160
sleep 0.2
xdotool mousedown 1
sleep 0.3
for x in 780 700 600 500 400 300; do
    xdotool mousemove "$x" 250
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
title_is "Quorlan 64 - sample.n64 [n64]"
snap_same "$work/program-0.png" "the dropped n64 file's first page"
wait "$helper_pid" || fail "the drag source failed: $(cat "$work/drag.log")"
helper_pid=

echo "== Exit"
exit_program

echo "== quorlan64 blocks.z64: a block opened as the image"
"$block_image" "$work/blocks.z64"
"$dump" --extract=20001 --output="$work/block.bin" --byte-order=z64 "$work/blocks.z64"
"$program" "$work/blocks.z64" > "$work/program.log" 2>&1 &
program_pid=$!
main=$(find_window '^Quorlan 64 - blocks\.z64 \[z64\]$')
[[ -n $main ]] || fail "no window titled for blocks.z64: $(cat "$work/program.log")"
focus "$main"
xdotool key --clearmodifiers alt+v
sleep 0.3
# Up from the first item reaches the last, Graphics Palette...; three more pass Graphics Format and
# Graphics, and Close Block, grayed, is passed over to Blocks....
xdotool key Up Up Up Up Return
blocks=$(find_window '^Blocks$')
[[ -n $blocks ]] || fail "View > Blocks... showed no dialog"
focus "$blocks"
sleep 0.5
# The list has the keyboard with the first block chosen; Tab goes to Go To, again to Open.
xdotool key Tab Tab space
gone '^Blocks$'
title_is "Quorlan 64 - blocks.z64 > Yaz0 at 00020001"
focus "$main"
xdotool key --clearmodifiers ctrl+c
clipboard_is "$("$dump" --byte-order=z64 "$work/block.bin")" "Ctrl+C on the block's Program page"
xdotool key BackSpace
title_is "Quorlan 64 - blocks.z64 [z64]"

echo "== Exit"
exit_program
echo "xvfb-test: passed"
