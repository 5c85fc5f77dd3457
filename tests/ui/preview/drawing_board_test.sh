#!/usr/bin/env bash
# The drawing board as a user works it, under a private X server with real input events:
# switch to drawing mode, draw a freehand stroke, a rectangle and a text box, undo and redo
# with the buttons and with Ctrl+Z and Ctrl+Y, take a snapshot, export the drawing through the
# save dialog, and close the program. The snapshot and the export must exist, decode and show
# the drawing.
# Usage: drawing_board_test.sh PROGRAM CLOSE_TOOL
set -euo pipefail
program=$1
close_tool=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../support/drawing_board_input.sh"
source "$here/../../support/whole_program.sh"

private_session
pictures="$HOME/Documents/Docuvio Pro"
fail() { echo "FAIL: $*" >&2; tail -n 20 "$work/program.err" >&2 2>/dev/null || true; exit 1; }

start_xvfb 1920x1080
start_program "$program" "$work/program.err"
# The bars' buttons start their resources on threads of their own.
sleep 2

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
text_on_screen="280x80+$((OX + 160))+$((OY + 360))"

draw_sample_board
shot=$(screen_shot typed)
[ "$(blue_pixels "$shot" "$text_on_screen")" -gt 50 ] || fail "the typed text is not on the screen"

click_left_bar 0        # undo takes the text away
shot=$(screen_shot undone)
[ "$(blue_pixels "$shot" "$text_on_screen")" -eq 0 ] || fail "undo left the text on the screen"
click_left_bar 1        # redo brings it back
shot=$(screen_shot redone)
[ "$(blue_pixels "$shot" "$text_on_screen")" -gt 50 ] || fail "redo did not bring the text back"

# The same from the keyboard, the focus on the bar's button just clicked.
xdotool key ctrl+z
sleep 0.5
shot=$(screen_shot key-undone)
[ "$(blue_pixels "$shot" "$text_on_screen")" -eq 0 ] || fail "Ctrl+Z left the text on the screen"
xdotool key ctrl+y
sleep 0.5
shot=$(screen_shot key-redone)
[ "$(blue_pixels "$shot" "$text_on_screen")" -gt 50 ] || fail "Ctrl+Y did not bring the text back"

click_left_bar 3        # snapshot
click_left_bar 5        # export: the save dialog proposes a dated name in the picture folder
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

close_program "$close_tool"
echo "drawing board: snapshot and export show the drawing; 1 passed, 0 failed"
