#!/usr/bin/env bash
# The drawing board in a main window wider than the board's 1920-pixel render target: on a
# 2560 x 1440 screen the main window is sized to fill the screen, a freehand stroke is drawn
# with real pointer input, and the screen must show the board over the whole preview pane
# and the stroke under the pointer's path.
# Usage: wide_board_test.sh PROGRAM CLOSE_TOOL
set -euo pipefail
program=$1
close_tool=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../support/drawing_board_input.sh"
source "$here/../../support/whole_program.sh"
source "$here/../../support/screen_strips.sh"

private_session
fail() { echo "FAIL: $*" >&2; tail -n 20 "$work/program.err" >&2 2>/dev/null || true; exit 1; }

screen_width=2560
screen_height=1440
start_xvfb ${screen_width}x${screen_height}
start_program "$program" "$work/program.err"
# The bars' buttons start their resources on threads of their own.
sleep 2

window=$(xdotool search --name '^Docuvio Pro$' | head -n 1)
[ -n "$window" ] || fail "no main window to resize"
xdotool windowmove "$window" 0 0 windowsize "$window" $screen_width $screen_height
for _ in $(seq 1 50); do
  geometry=$(wait_for_window "Docuvio Pro") || fail "the main window went away"
  [ "$geometry" = "${screen_width}x${screen_height}+0+0" ] && break
  sleep 0.1
done
[ "$geometry" = "${screen_width}x${screen_height}+0+0" ] || fail "the main window is $geometry"
OX=0
OY=0
sleep 1

# The preview pane lies inside the 50-pixel bars: (50, 50) to (2510, 1390), 2460 x 1340. The
# 16:9 board fills its height: 2382 wide (1340 x 16 / 9), centred from x = 89.
board_left=89
board_right=$((89 + 2382 - 1))
board_top=50
board_bottom=1389

# The pane's rows and columns as strips.
pane_row() { echo "2460x1+50+$1"; }
pane_column() { echo "1x1340+$1+50"; }

click_drawing_mode
click $((screen_width - 25)) 75 # the freehand tool, first on the right bar
# The pointer's path: across most of the board, into its right part that a board shown at
# the target's own size would not reach.
path_y=700
path_from=200
path_to=2300
drag $path_from $path_y $path_to $path_y
sleep 0.5
shot="$work/wide.png"
import -window root "$shot"

# The black board reaches the pane's edges: across a row below the stroke, and down a column.
read -r left right < <(extent "$shot" "$(pane_row 1000)" black 10%)
within "$left" $board_left 3 || fail "the board starts at x = $left, not $board_left"
within "$right" $board_right 3 || fail "the board ends at x = $right, not $board_right"
read -r top bottom < <(extent "$shot" "$(pane_column 2400)" black 10%)
within "$top" $board_top 3 || fail "the board starts at y = $top, not $board_top"
within "$bottom" $board_bottom 3 || fail "the board ends at y = $bottom, not $board_bottom"
echo "board shown over x = $left..$right, y = $top..$bottom"

# The stroke is centred on the pointer's path along its length...
for x in 300 1250 2200; do
  read -r top bottom < <(extent "$shot" "$(pane_column $x)" '#0000FF' 25%)
  [ "$top" != none ] || fail "no stroke at x = $x"
  within $(((top + bottom) / 2)) $path_y 2 || fail "the stroke at x = $x spans y = $top..$bottom, not around $path_y"
  echo "stroke at x = $x over y = $top..$bottom"
done
# ...and ends at the path's ends, with its round caps (15 canvas pixels wide, about 19 on
# this screen) around them.
read -r first last < <(extent "$shot" "$(pane_row $path_y)" '#0000FF' 25%)
within "$first" $((path_from - 9)) 3 || fail "the stroke starts at x = $first, the pointer at $path_from"
within "$last" $((path_to + 9)) 3 || fail "the stroke ends at x = $last, the pointer at $path_to"
echo "stroke shown over x = $first..$last"

close_program "$close_tool"
echo "wide drawing board: the board fills the pane and the stroke lies under the pointer; 1 passed, 0 failed"
