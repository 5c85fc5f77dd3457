#!/usr/bin/env bash
# The live page with the test camera, as a user works it under a private X server with real
# input events:
# - with the renderer plug-in registered for the user, the colour bars show through the
#   plug-in (how soon is printed; the live_first_picture_ms benchmark measures it);
# - a stroke drawn over the live picture is in the snapshot taken with the left bar's button,
#   a 1920 x 1080 JPEG with the bars;
# - unplugging the camera turns the page black and closes the camera; plugging it back in
#   shows the bars again;
# - after the plug-in is unregistered, a new start still shows the bars (through the appsink)
#   and the log holds no renderer trace.
# Usage: live_camera_test.sh PROGRAM CLOSE_TOOL REGISTER_TOOL
set -euo pipefail
program=$1
close_tool=$2
register=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../support/drawing_board_input.sh"
source "$here/../../support/whole_program.sh"

private_session
unset GST_PLUGIN_PATH GST_PLUGIN_PATH_1_0 GST_REGISTRY GST_REGISTRY_1_0
control=$work/camera.control
export DOCUVIO_TEST_CAMERA=$control
# The sink says on its debug channel when it is connected: proof of the renderer path.
export GST_DEBUG=plvideosink:4 GST_DEBUG_NO_COLOR=1
log=$XDG_STATE_HOME/docuvio-pro/QuarvelSoftLog.txt
pictures="$HOME/Documents/Docuvio Pro"
fail() { echo "FAIL: $*" >&2; tail -n 30 "$log" >&2 2>/dev/null || true; exit 1; }

# The renderer plug-in registered for this user, as the installer does. The registry is
# built once here, as it is on a user's machine before the program's first start.
"$register" >/dev/null || fail "the renderer plug-in could not be registered"
gst-inspect-1.0 plvideosink >/dev/null 2>&1 || fail "GStreamer does not find the registered renderer"
echo plugged > "$control"

start_xvfb 1920x1080
start_program "$program" "$work/program-renderer.err"
elapsed=$(wait_for bars_on_screen 15) || fail "the colour bars did not show"
echo "colour bars after $elapsed ms"
grep -q "plvideosink.*connected with" "$work/program-renderer.err" ||
  fail "the picture did not come through the renderer plug-in"
grep -q "OpenCamera:ret = 0" "$log" || fail "no successful OpenCamera in the log"

# A freehand stroke down the white bar, then the snapshot button.
sleep 1 # the bars' pictures load on threads of their own
click_tool 0
drag 80 100 160 330
click_left_bar 3
for _ in $(seq 1 50); do
  [ -n "$(find "$pictures" -name '*.jpg' 2>/dev/null)" ] && break
  sleep 0.1
done
snapshot=$(find "$pictures" -name '*.jpg' | head -n 1)
[ -n "$snapshot" ] || fail "no snapshot in $pictures"
[ "$(identify -format '%m %w %h' "$snapshot")" = "JPEG 1920 1080" ] ||
  fail "snapshot is $(identify -format '%m %w %h' "$snapshot")"
# In picture pixels the white bar is x 0..274, y 0..720; the stroke runs from about
# (54, 108) to (227, 605). Yellow is the second bar.
[ "$(count_colour "$snapshot" "200x520+40+100" 0 0 255 60)" -gt 300 ] || fail "the snapshot has no stroke"
near "$(mean_colour "$snapshot" "200x600+310+50")" 233 249 21 30 || fail "the snapshot has no yellow bar"
near "$(mean_colour "$snapshot" "200x600+1130+50")" 220 0 231 30 || fail "the snapshot has no magenta bar"

# Unplugged: the page turns black and the camera is closed.
echo unplugged > "$control"
wait_for black_on_screen 10 >/dev/null || fail "the page did not turn black after unplugging"
for _ in $(seq 1 30); do grep -q "CloseCamera:ret = 0" "$log" && break; sleep 0.1; done
grep -q "CloseCamera:ret = 0" "$log" || fail "the camera was not closed after unplugging"
kill -0 "$pid" 2>/dev/null || fail "the program ended after unplugging"

# Plugged back in: the bars again.
echo plugged > "$control"
wait_for bars_on_screen 10 >/dev/null || fail "the bars did not come back after plugging in"
[ "$(grep -c "OpenCamera:ret = 0" "$log")" -ge 2 ] || fail "the camera was not opened again"
close_program "$close_tool"

# Without the plug-in the appsink carries the picture, and nothing about the renderer is
# traced.
"$register" --unregister >/dev/null || fail "the renderer plug-in could not be unregistered"
lines_before=$(wc -l < "$log")
start_program "$program" "$work/program-appsink.err"
wait_for bars_on_screen 15 >/dev/null || fail "the colour bars did not show without the renderer"
close_program "$close_tool"
grep -q "plvideosink" "$work/program-appsink.err" && fail "the renderer was used after unregistering"
tail -n +"$((lines_before + 1))" "$log" > "$work/second-start.log"
grep -q "OpenCamera:ret = 0" "$work/second-start.log" || fail "no successful OpenCamera in the second start"
if grep -E "VideoRender|Pl VideoRender|CCpatureDevice::BuildPreviewGraph" "$work/second-start.log"; then
  fail "renderer trace written without the renderer"
fi
echo "live camera: bars, snapshot, unplug and replug, appsink path; 1 passed, 0 failed"
