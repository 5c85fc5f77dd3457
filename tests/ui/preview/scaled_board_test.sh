#!/usr/bin/env bash
# The drawing board on a scaled desktop (device pixel ratios 1.25, 1.5 and 2, by
# QT_SCALE_FACTOR), each under a private X server with real input: the main window and its
# bars are the design's size times the ratio, the board fills the preview pane between the
# bars, and a freehand stroke drawn with the pointer lies under the pointer's path.
# Usage: scaled_board_test.sh PROGRAM CLOSE_TOOL
set -euo pipefail
program=$1
close_tool=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../support/drawing_board_input.sh"
source "$here/../../support/whole_program.sh"
source "$here/../../support/screen_strips.sh"

fail() { echo "FAIL (ratio $ratio): $*" >&2; tail -n 20 "$work/program.err" >&2 2>/dev/null || true; exit 1; }
# calc EXPRESSION: a floating-point expression rounded to the nearest integer.
calc() { awk "BEGIN { printf \"%d\", ($1) + 0.5 }"; }

run_at_ratio() {
  ratio=$1
  SCALE_PERCENT=$(calc "$ratio * 100")
  private_session
  # Room for the 1000 x 600 window at twice its size.
  start_xvfb 2560x1600
  QT_SCALE_FACTOR=$ratio start_program "$program" "$work/program.err"
  # The bars' buttons start their resources on threads of their own.
  sleep 2

  # The window's client area is the design's 1000 x 600 times the ratio.
  local width height
  read -r width height < <(xwininfo -name "Docuvio Pro" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  within "$width" "$(px 1000)" 1 && within "$height" "$(px 600)" 1 || fail "the main window is $width x $height"

  click_drawing_mode
  click_tool 0
  local path_y=300 path_from=200 path_to=800
  drag $path_from $path_y $path_to $path_y
  xdotool mousemove $((OX + $(px 500))) $((OY + $(px 20))) # off the board: no pen marker
  sleep 0.5
  local shot="$work/scaled.png"
  import -window root "$shot"

  # The bars keep their places: light grey at the top, left, right and bottom, around the pane.
  local bar
  for bar in "500 10" "25 530" "975 530" "330 592" "700 592"; do
    set -- $bar
    local colour
    colour=$(mean_colour "$shot" "3x3+$((OX + $(px $1)))+$((OY + $(px $2)))")
    set -- $colour
    [ "$1" -gt 180 ] && [ "$2" -gt 180 ] && [ "$3" -gt 180 ] || fail "no bar at design ($bar): colour $colour"
  done

  # The black 16:9 board fills the pane's height and is centred across it.
  local pane_left=$(px 50) pane_top=$(px 50) pane_right=$(px 950) pane_bottom=$(px 550)
  local pane_width=$((pane_right - pane_left)) pane_height=$((pane_bottom - pane_top))
  local board_width board_left tolerance
  board_width=$(calc "$pane_height * 16 / 9")
  board_left=$((OX + pane_left + (pane_width - board_width) / 2))
  tolerance=$(calc "$ratio + 2")
  local left right top bottom
  read -r left right < <(extent "$shot" "${pane_width}x1+$((OX + pane_left))+$((OY + $(px 450)))" black 10%)
  within "$left" "$board_left" "$tolerance" || fail "the board starts at x = $left, not $board_left"
  within "$right" $((board_left + board_width - 1)) "$tolerance" || fail "the board ends at x = $right, not $((board_left + board_width - 1))"
  read -r top bottom < <(extent "$shot" "1x${pane_height}+$((OX + $(px 700)))+$((OY + pane_top))" black 10%)
  within "$top" $((OY + pane_top)) "$tolerance" || fail "the board starts at y = $top, not $((OY + pane_top))"
  within "$bottom" $((OY + pane_bottom - 1)) "$tolerance" || fail "the board ends at y = $bottom, not $((OY + pane_bottom - 1))"
  echo "ratio $ratio: board over x = $left..$right, y = $top..$bottom"

  # The stroke is centred on the pointer's path along its length, within the ratio...
  local x expected=$((OY + $(px $path_y))) centre_tolerance
  centre_tolerance=$(calc "$ratio + 1")
  for x in 300 500 700; do
    read -r top bottom < <(extent "$shot" "1x${pane_height}+$((OX + $(px $x)))+$((OY + pane_top))" '#0000FF' 25%)
    [ "$top" != none ] || fail "no stroke at design x = $x"
    within $(((top + bottom) / 2)) "$expected" "$centre_tolerance" ||
      fail "the stroke at design x = $x spans y = $top..$bottom, not around $expected"
  done
  # ...and ends at the path's ends, with its round caps (15 canvas pixels wide) around them.
  local cap first last
  cap=$(calc "15 / 2 * $board_width / 1920")
  read -r first last < <(extent "$shot" "${pane_width}x1+$((OX + pane_left))+$expected" '#0000FF' 25%)
  within "$first" $((OX + $(px $path_from) - cap)) $((tolerance + 1)) ||
    fail "the stroke starts at x = $first, the pointer at $((OX + $(px $path_from)))"
  within "$last" $((OX + $(px $path_to) + cap)) $((tolerance + 1)) ||
    fail "the stroke ends at x = $last, the pointer at $((OX + $(px $path_to)))"
  echo "ratio $ratio: stroke over x = $first..$last around y = $expected"

  close_program "$close_tool"
  end_private_session
  trap - EXIT
}

for ratio in 1.25 1.5 2; do
  run_at_ratio "$ratio"
done
echo "scaled drawing board: the board fills the pane and the stroke lies under the pointer at ratios 1.25, 1.5 and 2; 3 passed, 0 failed"
