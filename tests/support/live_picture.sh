# Sourced by whole-program scripts: what the live page shows, read from the screen with
# ImageMagick. Set OX and OY to the main window's client area on the screen first, and
# $started (milliseconds, $(now_ms)) before wait_for.

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# near "R G B" R G B TOLERANCE: every channel within the tolerance.
near() {
  local -a have=($1)
  local i want=("$2" "$3" "$4")
  for i in 0 1 2; do
    [ "${have[i]}" -ge $((want[i] - $5)) ] && [ "${have[i]}" -le $((want[i] + $5)) ] || return 1
  done
}

# mean_colour IMAGE WxH+X+Y: the region's mean colour of a picture file as "R G B" (0..255).
mean_colour() {
  convert "$1" -crop "$2" +repage -alpha off -scale '1x1!' \
    -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}
# count_colour IMAGE WxH+X+Y R G B TOLERANCE: how many pixels of the region of a picture file
# have every channel within the tolerance of the colour.
count_colour() {
  convert "$1" -crop "$2" +repage -alpha off \
    -fx "abs(r*255-$3)<=$6 && abs(g*255-$4)<=$6 && abs(b*255-$5)<=$6" -format '%[fx:round(mean*w*h)]' info:
}

# The pane shows the 16:9 picture over 889 x 500 client pixels from (55, 50). Its top two
# thirds hold seven bars, each a seventh of the width; through the test camera's JPEG they
# are light grey, yellow (233, 249, 21), cyan (31, 255, 234), green, magenta (220, 0, 231),
# red and blue (18, 0, 228).
# bar_colours: the mean colour of each of the seven bars on the screen now, a line each.
bar_colours() {
  import -window root -crop "889x200+$((OX + 55))+$((OY + 80))" miff:- |
    convert miff:- +repage -scale '7x1!' -depth 8 txt:- |
    sed -n 's/^[0-6],0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# bars_on_screen: the yellow, cyan and magenta bars are where they belong.
bars_on_screen() {
  local -a bars
  mapfile -t bars < <(bar_colours)
  [ "${#bars[@]}" -eq 7 ] && near "${bars[1]}" 233 249 21 30 && near "${bars[2]}" 31 255 234 30 &&
    near "${bars[4]}" 220 0 231 30
}
# black_on_screen: the right half of the picture, away from the stroke, is black.
black_on_screen() {
  local -a bars
  mapfile -t bars < <(bar_colours)
  [ "${#bars[@]}" -eq 7 ] && near "${bars[4]}" 0 0 0 6 && near "${bars[5]}" 0 0 0 6 && near "${bars[6]}" 0 0 0 6
}

# wait_for CHECK SECONDS: looks until CHECK passes; prints the milliseconds since $started.
wait_for() {
  local check=$1 deadline=$(( $(now_ms) + $2 * 1000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    if "$check"; then
      echo $(( $(now_ms) - started ))
      return 0
    fi
    sleep 0.05
  done
  return 1
}
