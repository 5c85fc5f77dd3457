#!/usr/bin/env bash
# Playing a video file as a user does it, under a private X server and a private sound server,
# driven by real input events: a 60-second MJPG ".avi" with a moving picture and a 440 Hz tone
# is opened through the open dialog on the playback page and runs; the play button pauses it
# (the picture stands still) and plays it again (the picture moves and the tone reaches the
# sound server); the volume slider turned up from the middle makes the sound louder by about
# the volume table's step; paused again, the position slider dragged to the middle moves the
# picture and the position text.
# Usage: playback_test.sh PROGRAM CLOSE_TOOL
set -euo pipefail
program=$1
close_tool=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../support/drawing_board_input.sh"
source "$here/../../support/whole_program.sh"
source "$here/../../support/private_sound.sh"

private_session
trap 'stop_private_sound; end_private_session' EXIT
unset GST_PLUGIN_PATH GST_PLUGIN_PATH_1_0
control=$work/camera.control
export DOCUVIO_TEST_CAMERA=$control
log=$XDG_STATE_HOME/docuvio-pro/QuarvelSoftLog.txt
fail() { echo "FAIL: $*" >&2; tail -n 30 "$log" >&2 2>/dev/null || true; exit 1; }

# The places of the controls in the main window's client area.
click_playback_mode() { click 187 27; }
click_open() { click 25 575; }
click_play_pause() { click 70 575; }
slider_y=575
position_left=176 position_right=444 # the position slider's track
volume_left=570 volume_right=622     # the volume slider's track
time_text="60x30+$((95 + 0))+560"    # the position text
picture="889x500+55+50"

screen_shot() { import -window root -crop "1000x650+$OX+$OY" +repage "$work/$1.png"; echo "$work/$1.png"; }
# differing A B REGION: how many pixels of the region differ between two screenshots.
differing() {
  convert "$1" -crop "$3" +repage "$work/a.png"
  convert "$2" -crop "$3" +repage "$work/b.png"
  compare -metric AE -fuzz 8% "$work/a.png" "$work/b.png" null: 2>&1 | sed 's/ .*//' || true
}
# loudness SECONDS: the mean volume (dB) of what the sound server plays for that long.
loudness() {
  timeout "$1" parec -d out.monitor --format=s16le --rate=44100 --channels=1 --raw > "$work/sound.raw" || true
  ffmpeg -nostdin -v info -f s16le -ar 44100 -ac 1 -i "$work/sound.raw" -af volumedetect -f null - 2>&1 |
    sed -n 's/.*mean_volume: \(-\{0,1\}[0-9.]*\) dB.*/\1/p'
}
# thumb_drag FROM_X TO_X: drags a slider's thumb along the bar's row.
thumb_drag() { drag "$1" "$slider_y" "$2" "$slider_y"; }

# A minute of a moving ball at 10 frames a second, and the tone. The clip is long enough that
# wherever the steps before the seek leave it (a few seconds in, more on a slow machine), the
# middle is a different second.
video=$work/clip.avi
gst-launch-1.0 -q videotestsrc num-buffers=600 pattern=ball ! \
  video/x-raw,format=I420,width=320,height=240,framerate=10/1 ! jpegenc ! queue ! mux. \
  avimux name=mux ! filesink location="$video" \
  audiotestsrc num-buffers=600 samplesperbuffer=4410 freq=440 ! \
  audio/x-raw,format=S16LE,rate=44100,channels=1 ! queue ! mux. || fail "the video could not be made"

start_private_sound "$work/sound"
pactl load-module module-null-sink sink_name=out >/dev/null
pactl set-default-sink out
echo plugged > "$control"
start_xvfb 1920x1080
start_program "$program" "$work/program.err"
wait_for bars_on_screen 15 >/dev/null || fail "the colour bars did not show"
sleep 1 # the bars' pictures load on threads of their own

click_playback_mode
click_open
sleep 1
xdotool type --delay 20 "$video"
xdotool key Return
sleep 1
# Opening runs the file at once; the button pauses it and plays it again.
sleep 0.5
click_play_pause
paused=$(screen_shot paused-1)
sleep 0.6
still=$(screen_shot paused-2)
[ "$(differing "$paused" "$still" "$picture")" -lt 20 ] || fail "the picture moves while paused"
click_play_pause
first=$(screen_shot playing-1)
# (The sound output may take a moment to start the clock again.)
moved=0 waited=0
for _ in $(seq 1 15); do
  sleep 0.2
  waited=$((waited + 200))
  second=$(screen_shot playing-2)
  moved=$(differing "$first" "$second" "$picture")
  [ "$moved" -gt 50 ] && break
done
[ "$moved" -gt 50 ] || fail "the picture does not move while playing ($moved pixels changed)"
quiet=$(loudness 1)
echo "playing: $moved pixels moved within $waited ms, the sound at the middle volume $quiet dB"
awk -v q="$quiet" 'BEGIN { exit !(q > -40) }' || fail "no sound reached the sound server ($quiet dB)"

# Louder with the volume slider at the right end (the table's 0 dB against -14.08 dB).
thumb_drag $(((volume_left + volume_right) / 2)) $((volume_right + 20))
loud=$(loudness 1)
echo "the sound at full volume $loud dB"
awk -v q="$quiet" -v l="$loud" 'BEGIN { exit !(l - q > 10 && l - q < 18) }' ||
  fail "the volume slider changed the sound from $quiet dB to $loud dB"

click_play_pause
sleep 0.5
paused=$(screen_shot paused-3)

# The position slider dragged to the middle: the picture and the position text change.
thumb_drag $((position_left + 15)) $(((position_left + position_right) / 2))
sleep 1
middle=$(screen_shot middle)
text_changed=$(differing "$paused" "$middle" "$time_text")
picture_changed=$(differing "$paused" "$middle" "$picture")
echo "slider to the middle: $text_changed pixels of the position text, $picture_changed of the picture changed"
[ "$text_changed" -gt 10 ] || fail "the position text did not change"
[ "$picture_changed" -gt 50 ] || fail "the picture did not change"

close_program "$close_tool"
echo "playback: open, play, volume, pause and seek; 1 passed, 0 failed"
