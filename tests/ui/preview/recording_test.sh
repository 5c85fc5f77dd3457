#!/usr/bin/env bash
# Recording as a user does it, with the test camera and the test microphone (a 440 Hz tone)
# under a private X server and a private sound server, driven by real input events:
# - Record, a stroke over the live picture, about five seconds, Stop: the record folder holds
#   a WMV1 file of 1920 x 1080 (quality 0) as long as the recording ran, whose last picture
#   shows the stroke and whose sound is the tone (ffprobe and ffmpeg read it);
# - a recording whose program is killed after six seconds is repaired at the next start: the
#   log says so, and the file holds at least five seconds of picture and sound.
# Usage: recording_test.sh PROGRAM CLOSE_TOOL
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
export DOCUVIO_TEST_CAMERA=$control DOCUVIO_TEST_MICROPHONE=1
log=$XDG_STATE_HOME/docuvio-pro/QuarvelSoftLog.txt
recordings="$HOME/Documents/Docuvio Pro"
fail() { echo "FAIL: $*" >&2; tail -n 30 "$log" >&2 2>/dev/null || true; exit 1; }

# probe FILE ENTRY: one value of ffprobe's report, for example stream=codec_name.
probe() { ffprobe -v error -select_streams "$2" -show_entries "$3" -of default=nw=1:nk=1 "$1" | head -n 1; }
# loudness FILE FILTER: the mean volume (dB) of the sound after the filter.
loudness() {
  ffmpeg -nostdin -v info -i "$1" -map 0:a -af "$2,volumedetect" -f null - 2>&1 |
    sed -n 's/.*mean_volume: \(-\{0,1\}[0-9.]*\) dB.*/\1/p'
}
click_record() { click 70 575; }
wait_for_file() { # PATTERN SECONDS
  for _ in $(seq 1 $(($2 * 10))); do
    compgen -G "$1" >/dev/null && return 0
    sleep 0.1
  done
  return 1
}

start_private_sound "$work/sound"
echo plugged > "$control"
start_xvfb 1920x1080
start_program "$program" "$work/program.err"
wait_for bars_on_screen 15 >/dev/null || fail "the colour bars did not show"
sleep 1 # the bars' pictures load on threads of their own

# Record, a stroke down the white bar, about five seconds, Stop.
click_record
begun=$(now_ms)
wait_for_file "$recordings/*.wmv" 5 || fail "no recording was started in $recordings"
click_tool 0
drag 80 100 160 330
sleep $(( (5000 - ($(now_ms) - begun)) / 1000 )).$(( (5000 - ($(now_ms) - begun)) % 1000 / 100 ))
click_record
ran=$(( $(now_ms) - begun ))
for _ in $(seq 1 50); do compgen -G "$recordings/*.recording" >/dev/null || break; sleep 0.1; done
compgen -G "$recordings/*.recording" >/dev/null && fail "the recording was not finished"
file=$(compgen -G "$recordings/*.wmv" | head -n 1)
echo "recorded $(basename "$file") for $ran ms"

[ "$(probe "$file" v:0 stream=codec_name)" = wmv1 ] || fail "the video is not WMV1"
[ "$(probe "$file" v:0 stream=width),$(probe "$file" v:0 stream=height)" = 1920,1080 ] ||
  fail "the video is not 1920 x 1080"
duration=$(probe "$file" v:0 format=duration)
awk -v d="$duration" -v r="$ran" 'BEGIN { exit !(d * 1000 > r - 700 && d * 1000 < r + 500) }' ||
  fail "the file lasts $duration s for a recording of $ran ms"
[ "$(probe "$file" a:0 stream=codec_name)" = pcm_s16le ] || fail "the sound is not PCM"
ffmpeg -nostdin -v error -sseof -0.4 -i "$file" -frames:v 1 -update 1 "$work/last.png" ||
  fail "the last picture cannot be decoded"
# The stroke in picture pixels runs from about (54, 108) to (227, 605) over the white bar.
[ "$(count_colour "$work/last.png" "200x520+40+100" 0 0 255 70)" -gt 300 ] || fail "the last picture has no stroke"
# The sound is the tone: a narrow band at 440 Hz keeps it, one at 1000 Hz does not.
whole=$(loudness "$file" anull)
at440=$(loudness "$file" "bandpass=f=440:width_type=q:w=20")
at1000=$(loudness "$file" "bandpass=f=1000:width_type=q:w=20")
echo "sound: $whole dB, at 440 Hz $at440 dB, at 1000 Hz $at1000 dB"
awk -v w="$whole" -v a="$at440" -v b="$at1000" 'BEGIN { exit !(w > -40 && a > w - 4 && b < w - 20) }' ||
  fail "the sound is not a 440 Hz tone"

# A recording cut short by a kill is repaired at the next start.
rm -f "$file"
click_record
wait_for_file "$recordings/*.recording" 5 || fail "the second recording did not start"
sleep 6
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
file=$(compgen -G "$recordings/*.wmv" | head -n 1)
[ -n "$file" ] || fail "the killed recording left no file"
start_program "$program" "$work/program-again.err"
for _ in $(seq 1 50); do grep -q "Unfinished recording" "$log" && break; sleep 0.1; done
grep -q "Unfinished recording" "$log" || fail "the unfinished recording was not reported"
compgen -G "$recordings/*.recording" >/dev/null && fail "the marker of the repaired recording is still there"
duration=$(probe "$file" v:0 format=duration)
awk -v d="$duration" 'BEGIN { exit !(d >= 5) }' || fail "the repaired file lasts $duration s"
ffmpeg -nostdin -v error -ss 4.5 -i "$file" -frames:v 1 -update 1 "$work/repaired.png" ||
  fail "the repaired file cannot be decoded past 4.5 s"
sound=$(ffprobe -v error -select_streams a:0 -show_entries packet=pts_time -of csv=p=0 "$file" | tail -n 1)
awk -v s="$sound" 'BEGIN { exit !(s >= 4.5) }' || fail "the repaired file's sound ends at $sound s"
close_program "$close_tool"
echo "recording: record and stop, the kill and the repair; 1 passed, 0 failed"
