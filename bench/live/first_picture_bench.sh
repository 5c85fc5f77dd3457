#!/usr/bin/env bash
# How soon the live picture shows: from starting the program to the test camera's colour bars
# on the screen, with the renderer plug-in registered as an installation has it. The
# reference, measured in the same run, is the time to the program's main window. Five
# starts on the X server given in DISPLAY (scripts/bench starts one); medians.
#
# Figures: live_first_picture_ms (median), live_first_picture_ms_max, main_window_ms
# (median).
set -euo pipefail
program=@PROGRAM@
register=@REGISTER@
support=@SUPPORT@
if [ -z "${DISPLAY:-}" ]; then
  echo "live_first_picture_ms: skipped (no X server)"
  exit 0
fi
source "$support/whole_program.sh"

private_session
fail() { echo "$*" >&2; exit 1; }
export DOCUVIO_TEST_CAMERA=1
unset GST_PLUGIN_PATH GST_PLUGIN_PATH_1_0 GST_REGISTRY GST_REGISTRY_1_0
"$register" >/dev/null
gst-inspect-1.0 plvideosink >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
windows=()
pictures=()
for _ in 1 2 3 4 5; do
  start_program "$program" /dev/null
  windows+=($(( $(now_ms) - started )))
  elapsed=$(wait_for bars_on_screen 15) || fail "the colour bars did not show"
  pictures+=("$elapsed")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
echo "main_window_ms: $(printf '%s\n' "${windows[@]}" | median)"
echo "live_first_picture_ms: $(printf '%s\n' "${pictures[@]}" | median)"
echo "live_first_picture_ms_max: $(printf '%s\n' "${pictures[@]}" | sort -n | tail -n 1)"
