#!/usr/bin/env bash
# The whole program walked through as a teacher uses it in one session, under a private X
# server (1920 x 1080) and a private sound server, with the test camera and the test
# microphone (a 440 Hz tone), driven by real pointer and key input only:
# 1. the settings dialog: 1280 x 720 at 15 fps, quality Medium, Start Preview; the bars show
#    and the camera runs in that format;
# 2. an arrow over the live picture and a snapshot: a 1280 x 720 JPEG with the arrow;
# 3. four seconds recorded: a WMV1 file of about four seconds, 15 pictures a second, with sound;
# 4. that recording opened in playback through the open dialog: the bars show, the position
#    goes to the end of the slider, and the end of the stream puts the slider back;
# 5. a text written on the white board and exported: a PNG of the drawing, the text's dark
#    pixels on transparency;
# 6. German chosen in the settings dialog is the language of the next start.
# Every file is read by an independent decoder (ffprobe, ffmpeg, ImageMagick).
# Usage: product_walk_test.sh PROGRAM CLOSE_TOOL
set -euo pipefail
program=$1
close_tool=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/drawing_board_input.sh"
source "$here/../support/whole_program.sh"
source "$here/../support/private_sound.sh"

private_session
trap 'stop_private_sound; end_private_session' EXIT
unset GST_PLUGIN_PATH GST_PLUGIN_PATH_1_0
# The first start takes the user's language: English here.
export DOCUVIO_TEST_CAMERA=1 DOCUVIO_TEST_MICROPHONE=1 LANGUAGE=en LANG=C.UTF-8
log=$XDG_STATE_HOME/docuvio-pro/QuarvelSoftLog.txt
folder="$HOME/Documents/Docuvio Pro" # snapshots and recordings, the README's default
step=start
fail() {
  echo "FAIL ($step): $*" >&2
  tail -n 30 "$log" >&2 2>/dev/null || true
  tail -n 10 "$work/program.err" >&2 2>/dev/null || true
  exit 1
}

# probe FILE STREAM ENTRY: one value of ffprobe's report, for example v:0 stream=codec_name.
probe() { ffprobe -v error -select_streams "$2" -show_entries "$3" -of default=nw=1:nk=1 "$1" | head -n 1; }
# wait_until SECONDS COMMAND...: polls the command until it succeeds.
wait_until() {
  local deadline=$(( $(now_ms) + $1 * 1000 ))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
has_file() { compgen -G "$1" >/dev/null; }
no_file() { ! compgen -G "$1" >/dev/null; }
screen_shot() { import -window root "$work/$1.png"; echo "$work/$1.png"; }

# The settings dialog, a window of its own. Its controls are placed in dialog units (the
# template is 300 x 284 of them); their pixels follow from the dialog's size on the screen.
open_settings() { # CAPTION
  click 25 575 # the bottom bar's Settings button, in the live mode
  local geometry size origin
  geometry=$(wait_for_window "$1 — Docuvio Pro") || fail "no settings dialog titled \"$1\""
  size=${geometry%%+*}
  origin=${geometry#*+}
  DW=${size%x*} DH=${size#*x} DX=${origin%+*} DY=${origin#*+}
  sleep 0.5
}
dialog_click() { # X Y in dialog units
  xdotool mousemove $((DX + ($1 * DW + 150) / 300)) $((DY + ($2 * DH + 142) / 284))
  sleep 0.2
  xdotool click 1
  sleep 0.4
}
# dialog_pick X Y TEXT: opens the list at the point, types the start of an entry, Enter.
dialog_pick() {
  dialog_click "$1" "$2"
  xdotool type --delay 60 "$3"
  sleep 0.2
  xdotool key Return
  sleep 0.4
}
dialog_closed() { ! xwininfo -name "$1 — Docuvio Pro" >/dev/null 2>&1; }

# tool_tip_width X Y: rests the pointer on the window point and prints the width of the tip
# window that shows for it (the only small viewable top-level window beside the main one).
tool_tip_width() {
  xdotool mousemove $((OX + $1 + 3)) $((OY + $2 + 3))
  sleep 0.1
  xdotool mousemove $((OX + $1)) $((OY + $2))
  local width
  for _ in $(seq 1 50); do
    width=$(xwininfo -root -children | awk '/^ +0x/ { print $1 }' | while read -r id; do
      xwininfo -id "$id" | awk '/Map State: IsViewable/ { v = 1 } /^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 }
        END { if (v && h < 60 && w > 8) print w }'
    done | head -n 1)
    [ -n "$width" ] && { echo "$width"; return 0; }
    sleep 0.1
  done
  return 1
}

start_private_sound "$work/sound"
# An output for the sound of the playback, as a machine with speakers has.
pactl load-module module-null-sink sink_name=speakers >/dev/null || fail "no sound output could be made"
start_xvfb 1920x1080

# 1. Settings: 1280 x 720, 15 fps, quality Medium, Start Preview.
step="1 settings and preview"
start_program "$program" "$work/program.err"
wait_for bars_on_screen 15 >/dev/null || fail "the colour bars did not show"
sleep 1 # the bars' pictures load on threads of their own
english_tip=$(tool_tip_width 25 575) || fail "no tool tip over the Settings button"
open_settings Setting
dialog_pick 182 42 "MJPG,1280" # the format list
dialog_pick 120 58 "15"        # the frame rate list
dialog_pick 120 74 "Medium"    # the quality list
lines_before=$(wc -l <"$log")
dialog_click 263 269 # Start Preview
wait_until 5 dialog_closed Setting || fail "the dialog did not close with Start Preview"
# The tip on the top bar ("Start Preview", "1280x720 @ 15fps") shows for a moment only and
# no reader of screen text is at hand, so the format comes from the log, which names the
# size the camera delivers, and from the recording below, which takes its rate.
wait_until 5 grep -q "Preview Resolution:1280 X 720" <(tail -n +"$((lines_before + 1))" "$log") ||
  fail "the camera was not opened at 1280 x 720"
started=$(now_ms)
wait_for bars_on_screen 10 >/dev/null || fail "the colour bars did not show after Start Preview"

# 2. An arrow over the yellow and cyan bars, and a snapshot. The arrow stays open for editing
# (and out of snapshots) until another tool is chosen.
step="2 arrow and snapshot"
click_tool 3
drag 200 100 400 250
click_tool 0
click_left_bar 3
wait_until 5 has_file "$folder/*.jpg" || fail "no snapshot in $folder"
snapshot=$(compgen -G "$folder/*.jpg" | head -n 1)
[ "$(identify -format '%m %w %h' "$snapshot")" = "JPEG 1280 720" ] ||
  fail "the snapshot is $(identify -format '%m %w %h' "$snapshot")"
# The pane shows the picture over 889 x 500 window pixels from (55, 50): the arrow runs from
# about (209, 72) to (497, 288) in picture pixels, where the bars have no blue.
[ "$(count_colour "$snapshot" "340x280+180+50" 0 0 255 60)" -gt 300 ] || fail "the snapshot has no arrow"
near "$(mean_colour "$snapshot" "120x400+760+40")" 220 0 231 30 || fail "the snapshot has no magenta bar"

# 3. Four seconds recorded.
step="3 recording"
click 70 575
begun=$(now_ms)
wait_until 5 has_file "$folder/*.wmv" || fail "no recording was started in $folder"
recorded_for() { [ $(( $(now_ms) - begun )) -ge "$1" ]; }
wait_until 6 recorded_for 4000 || fail "the clock stopped"
click 70 575
ran=$(( $(now_ms) - begun ))
wait_until 5 no_file "$folder/*.recording" || fail "the recording was not finished"
recording=$(compgen -G "$folder/*.wmv" | head -n 1)
[ "$(probe "$recording" v:0 stream=codec_name)" = wmv1 ] || fail "the video is not WMV1"
[ "$(probe "$recording" v:0 stream=width)x$(probe "$recording" v:0 stream=height)" = 1280x720 ] ||
  fail "the video is not 1280 x 720"
duration=$(probe "$recording" v:0 format=duration)
awk -v d="$duration" -v r="$ran" 'BEGIN { exit !(d * 1000 > r - 700 && d * 1000 < r + 500) }' ||
  fail "the file lasts $duration s for a recording of $ran ms"
[ -n "$(probe "$recording" a:0 stream=codec_name)" ] || fail "the recording has no sound"
# The camera's 15 pictures a second: about 60 in four seconds (30 a second would give 120).
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
  -of default=nw=1:nk=1 "$recording")
awk -v f="$frames" -v d="$duration" 'BEGIN { exit !(f >= 12 * d && f <= 17 * d) }' ||
  fail "$frames pictures in $duration s is not 15 a second"
grep -q "RecordingWriter::Open 1280x720 @ 15 " "$log" || fail "the recording was not opened at 15 fps"
echo "recorded $(basename "$recording"): $duration s, $frames pictures"

# 4. The recording opened in playback through the open dialog, and played to its end. A
# failure here is reported and the walk goes on, so that the later steps are still tried.
step="4 playback"
click 187 27 # the top bar's playback mode
click 25 575 # the bottom bar's open button
wait_for_window "Open — Docuvio Pro" >/dev/null || fail "no open dialog"
sleep 0.5
xdotool type --delay 20 "$recording"
sleep 0.3
xdotool key Return
wait_until 5 dialog_closed Open || fail "the open dialog did not take the typed path"
# The position slider's thumb, white, on its track: the slider is 300 pixels wide from
# (160, 555) of the window, its thumb travels 268 pixels. thumb_position prints how far it
# is, in pixels from the track's start.
thumb_position() {
  import -window root -crop "300x1+$((OX + 160))+$((OY + 585))" +repage -depth 8 txt:- |
    awk -F'[,:]' '/#FFFFFF|#FEFEFE|#FDFDFD/ { if (first == "") first = $1; last = $1 }
      END { if (first == "") print "none"; else print int((first + last) / 2) - 16 }'
}
playback_failures=()
problem() { echo "FAIL ($step): $*" >&2; playback_failures+=("$*"); }
# The recorded bars, through JPEG and WMV, away from the arrow: green, magenta, red and blue.
recorded_bars_on_screen() {
  local -a bars
  mapfile -t bars < <(bar_colours)
  [ "${#bars[@]}" -eq 7 ] && near "${bars[3]}" 30 254 19 45 && near "${bars[4]}" 218 1 229 45 &&
    near "${bars[5]}" 218 0 16 45 && near "${bars[6]}" 18 0 226 45
}
started=$(now_ms)
wait_for recorded_bars_on_screen 10 >/dev/null || problem "the recording's picture (the bars) did not show"
# The playback starts by itself once the file is open; the thumb goes along the track, and
# at the end of the stream the slider goes back to its start.
farthest=0
ended=
deadline=$(( $(now_ms) + (${duration%.*} + 8) * 1000 ))
while [ "$(now_ms)" -lt "$deadline" ]; do
  at=$(thumb_position)
  if [ "$at" != none ]; then
    [ "$at" -gt "$farthest" ] && farthest=$at
    if [ "$farthest" -ge 200 ] && [ "$at" -le 2 ]; then ended=yes; break; fi
  fi
  sleep 0.1
done
echo "playback: the thumb went $farthest of 268 pixels${ended:+, then back at the end}"
[ "$farthest" -ge 200 ] || problem "the position went only $farthest of 268 pixels along the slider"
[ -n "$ended" ] || problem "the playback did not come to its end"

# 5. A text on the white board, exported.
step="5 white board text and export"
click 307 27 # the top bar's drawing mode
click 175 575 # the bottom bar's white board
white_board() { near "$(mean_colour "$(screen_shot board)" "600x150+$((OX + 300))+$((OY + 100))")" 255 255 255 8; }
wait_until 5 white_board || fail "the board is not white"
click_tool 6
drag 150 350 450 450
xdotool type --delay 60 "Hello"
sleep 0.3
click_tool 0 # another tool ends the text box
click_left_bar 5 # export: the save dialog proposes a dated name
wait_for_window "Save As — Docuvio Pro" >/dev/null || fail "no save dialog"
sleep 0.5
xdotool key Return
wait_until 5 has_file "$folder/*.png" || fail "no exported picture in $folder"
exported=$(compgen -G "$folder/*.png" | head -n 1)
[ "$(identify -format '%m' "$exported")" = PNG ] || fail "the export is not a PNG"
# The export is the drawing alone, transparent where nothing is drawn (the board's white is
# not in it). The text box (150, 350)-(450, 450) of the window is picture pixels from about
# (207, 648) of the 1920 x 1080 board: laid on white, the text's pixels there are dark.
dark_pixels() {
  convert "$1" -crop "$2" +repage -background white -flatten -colorspace gray \
    -fx 'u < 0.5' -format '%[fx:round(mean*w*h)]' info:
}
[ "$(dark_pixels "$exported" "650x220+200+640")" -gt 200 ] || fail "the export has no text"
[ "$(convert "$exported" -crop 600x300+1100+200 +repage -alpha extract -format '%[fx:round(255*maxima)]' info:)" = 0 ] ||
  fail "the export is not transparent away from the text"

# 6. German chosen in the settings dialog is the language of the next start.
step="6 language"
click 67 27 # the top bar's live mode, where the Settings button is
open_settings Setting
dialog_pick 140 228 "Deutsch" # the language list
dialog_click 198 269          # Close
wait_until 5 dialog_closed Setting || fail "the dialog did not close"
close_program "$close_tool"
start_program "$program" "$work/program-again.err"
wait_for bars_on_screen 15 >/dev/null || fail "the colour bars did not show at the next start"
sleep 1
# The Settings button's tip is sized to its text: "Setting" before, "Einstellungen" now, six
# more letters (over 30 pixels wider) in the same font. And the dialog's caption, a window
# title, names the German text itself.
german_tip=$(tool_tip_width 25 575) || fail "no tool tip over the Settings button"
echo "the Settings button's tip: $english_tip pixels in English, $german_tip after choosing German"
[ "$german_tip" -ge $((english_tip + 30)) ] || fail "the tip did not change to the German text"
open_settings Einstellungen
xdotool key Escape
wait_until 5 dialog_closed Einstellungen || fail "Escape did not close the dialog"
close_program "$close_tool"

if [ "${#playback_failures[@]}" -gt 0 ]; then
  printf 'FAIL (4 playback): %s\n' "${playback_failures[@]}" >&2
  exit 1
fi
echo "product walk: settings, snapshot, recording, playback, white board export, language; 1 passed, 0 failed"
