#!/usr/bin/env bash
# The drawing board as a user works it, under a private X server with real input events:
# switch to drawing mode, draw a freehand stroke, a rectangle and a text box, undo and redo,
# take a snapshot, export the drawing through the save dialog, and close the program. The
# snapshot and the export must exist, decode and show the drawing.
# Usage: drawing_board_test.sh PROGRAM CLOSE_TOOL
set -euo pipefail
program=$1
close_tool=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../support/xvfb.sh"

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config HOME=$work XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
pictures="$HOME/Documents/Docuvio Pro"
fail() { echo "FAIL: $*" >&2; tail -n 20 "$work/program.err" >&2 2>/dev/null || true; exit 1; }

start_xvfb 1920x1080
"$program" 2>"$work/program.err" &
pid=$!
geometry=$(wait_for_window "Docuvio Pro") || fail "no main window"
# The client area's place on the screen: "WxH+X+Y".
origin=${geometry#*+}
ox=${origin%+*}
oy=${origin#*+}
# The bars' buttons start their resources on threads of their own.
sleep 2

# Positions are in the main window's client area (design pixels at scale 1).
click() { xdotool mousemove $((ox + $1)) $((oy + $2)); sleep 0.2; xdotool click 1; sleep 0.4; }
drag() {
  xdotool mousemove $((ox + $1)) $((oy + $2)); sleep 0.1
  xdotool mousedown 1; sleep 0.1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((ox + $1 + ($3 - $1) * step / 8)) $((oy + $2 + ($4 - $2) * step / 8)); sleep 0.05
  done
  xdotool mouseup 1; sleep 0.3
}
# blue_pixels IMAGE WxH+X+Y: how many pixels of the region are close to the line colour.
blue_pixels() {
  convert "$1" -crop "$2" +repage -alpha off -fuzz 25% -fill white -opaque '#0000FF' -fill black +opaque white \
    -format '%[fx:round(mean*w*h)]' info:
}
pink_pixels() {
  convert "$1" -crop "$2" +repage -alpha off -fuzz 10% -fill white -opaque '#FFB6C1' -fill black +opaque white \
    -format '%[fx:round(mean*w*h)]' info:
}
screen_shot() { import -window root "$work/$1.png"; echo "$work/$1.png"; }
# The text box's place on the screen.
text_on_screen="280x80+$((ox + 160))+$((oy + 360))"

click 307 27            # top bar: drawing mode
click 975 75            # right bar: freehand
drag 150 150 400 250
click 975 255           # rectangle
drag 450 150 700 350
click 975 345           # text
drag 150 350 450 450
xdotool type --delay 60 "Hello"
sleep 0.3
click 975 75            # another tool ends the text box
shot=$(screen_shot typed)
[ "$(blue_pixels "$shot" "$text_on_screen")" -gt 50 ] || fail "the typed text is not on the screen"

click 25 75             # left bar: undo takes the text away
shot=$(screen_shot undone)
[ "$(blue_pixels "$shot" "$text_on_screen")" -eq 0 ] || fail "undo left the text on the screen"
click 25 120            # redo brings it back
shot=$(screen_shot redone)
[ "$(blue_pixels "$shot" "$text_on_screen")" -gt 50 ] || fail "redo did not bring the text back"

click 25 210            # snapshot
click 25 300            # export: the save dialog proposes a dated name in the picture folder
sleep 1
xdotool key Return
for _ in $(seq 1 50); do
  [ -n "$(find "$pictures" -name '*.png' 2>/dev/null)" ] && break
  sleep 0.1
done
snapshot=$(find "$pictures" -name '*.jpg' | head -n 1)
export_file=$(find "$pictures" -name '*.png' | head -n 1)
[ -n "$snapshot" ] || fail "no snapshot in $pictures"
[ -n "$export_file" ] || fail "no exported drawing in $pictures"

# Both pictures are 1920 x 1080 (the 16:9 board) and decode.
[ "$(identify -format '%w %h' "$snapshot")" = "1920 1080" ] || fail "snapshot size $(identify -format '%w %h' "$snapshot")"
[ "$(identify -format '%w %h' "$export_file")" = "1920 1080" ] || fail "export size"

# The board shows 889 x 500 of the 900 x 500 pane from x = 55, y = 50; a window point
# (x, y) is picture pixel ((x - 55) * 1920 / 889, (y - 50) * 1920 / 889).
to_picture() { echo $(( ($1 - 55) * 1920 / 889 )) $(( ($2 - 50) * 1920 / 889 )); }
read -r sx sy < <(to_picture 260 190)   # the middle of the stroke
read -r rx ry < <(to_picture 575 250)   # the middle of the rectangle
read -r tx ty < <(to_picture 160 360)   # the text box's corner
for picture in "$snapshot" "$export_file"; do
  name=$(basename "$picture")
  [ "$(blue_pixels "$picture" "60x60+$((sx - 30))+$((sy - 30))")" -gt 100 ] || fail "$name: no stroke"
  [ "$(pink_pixels "$picture" "100x100+$((rx - 50))+$((ry - 50))")" -gt 5000 ] || fail "$name: no filled rectangle"
  [ "$(blue_pixels "$picture" "600x170+$tx+$ty")" -gt 100 ] || fail "$name: no text"
done

"$close_tool" "Docuvio Pro" || fail "could not ask the window to close"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window closed"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status"
echo "drawing board: snapshot and export show the drawing; 1 passed, 0 failed"
