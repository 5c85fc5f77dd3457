#!/usr/bin/env bash
# Where the main window opens under a real window manager (Openbox on a private X server):
# - on a 1024 x 600 screen with a 30-pixel panel along the bottom, the whole window, frame
#   and title bar included, lies in the work area the panel leaves;
# - on two monitors side by side with the primary one on the right, the window opens on the
#   primary monitor, wholly inside it.
# Usage: window_placement_test.sh PROGRAM CLOSE_TOOL PANEL_TOOL
set -euo pipefail
program=$1
close_tool=$2
panel_tool=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/whole_program.sh"

panel=
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
stop_panel() {
  if [ -n "$panel" ]; then kill "$panel" 2>/dev/null || true; wait "$panel" 2>/dev/null || true; fi
  panel=
}

# frame_of_main_window: sets FL FT FR FB, the outer edges of the main window's frame on the
# screen, from its client area and the frame extents the window manager set on it.
frame_of_main_window() {
  local window info x y width height extents
  window=$(xdotool search --onlyvisible --pid "$pid" --name '^Docuvio Pro$' | head -n 1)
  [ -n "$window" ] || fail "no main window to measure"
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  # left, right, top, bottom
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] || fail "the window manager set no frame extents"
  IFS=, read -r el er et eb <<<"$extents"
  [ "$et" -gt 0 ] || fail "the window has no title bar to check ($extents)"
  FL=$((x - el)) FT=$((y - et)) FR=$((x + width + er)) FB=$((y + height + eb))
  echo "client ${width}x${height}+${x}+${y}, frame $FL,$FT to $FR,$FB"
}

# expect_frame_within LEFT TOP RIGHT BOTTOM
expect_frame_within() {
  [ "$FL" -ge "$1" ] && [ "$FT" -ge "$2" ] && [ "$FR" -le "$3" ] && [ "$FB" -le "$4" ] \
    || fail "the window's frame $FL,$FT to $FR,$FB leaves $1,$2 to $3,$4"
}

private_session
trap 'stop_panel; end_private_session' EXIT

# A netbook screen with a panel.
start_xvfb 1024x600
start_window_manager
"$panel_tool" 30 >/dev/null &
panel=$!
for _ in $(seq 1 50); do
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, 0, 1024, 570' && break
  sleep 0.1
done
xprop -root _NET_WORKAREA | grep -q '= 0, 0, 1024, 570' || fail "the panel did not reserve its height"
start_program "$program" "$work/netbook.err"
frame_of_main_window
expect_frame_within 0 0 1024 570
close_program "$close_tool"
stop_panel
stop_xvfb

# Two monitors, the primary on the right.
start_xvfb 2048x768
xrandr --setmonitor left 1024/271x768/203+0+0 none >/dev/null
xrandr --setmonitor '*right' 1024/271x768/203+1024+0 screen >/dev/null
xrandr --listmonitors | grep -q '\*right' || fail "the monitor layout could not be set"
start_window_manager
start_program "$program" "$work/monitors.err"
frame_of_main_window
expect_frame_within 1024 0 2048 768
close_program "$close_tool"
echo "PASS"
