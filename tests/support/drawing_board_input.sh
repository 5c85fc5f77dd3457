# Sourced by whole-program scripts: real pointer and key input on the main window with
# xdotool. Positions are in the main window's client area (design pixels at scale 1);
# set OX and OY to the client area's place on the screen first, and SCALE_PERCENT to the
# device pixel ratio in percent on a scaled desktop (QT_SCALE_FACTOR; 100 when unset).

# px N: a design position in screen pixels.
px() { echo $(($1 * ${SCALE_PERCENT:-100} / 100)); }

click() { xdotool mousemove $((OX + $(px $1))) $((OY + $(px $2))); sleep 0.2; xdotool click 1; sleep 0.4; }

# drag X1 Y1 X2 Y2: presses at the first point and moves to the second in eight steps.
drag() {
  xdotool mousemove $((OX + $(px $1))) $((OY + $(px $2))); sleep 0.1
  xdotool mousedown 1; sleep 0.1
  local step
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((OX + $(px $(($1 + ($3 - $1) * step / 8))))) $((OY + $(px $(($2 + ($4 - $2) * step / 8))))); sleep 0.05
  done
  xdotool mouseup 1; sleep 0.3
}

# The buttons of the bars.
click_drawing_mode() { click 307 27; }
click_tool() { # right bar button 0..9: freehand eraser line arrow rectangle ellipse text selection cut duplicate
  click 975 $((75 + 45 * $1))
}
click_left_bar() { # left bar button 0..9: undo redo erase-all snapshot import export freeze timer flips
  click 25 $((75 + 45 * $1))
}

# A stroke from (150,150) to (400,250), a rectangle over (450,150)-(700,350) and the text
# "Hello" in a box at (150,350)-(450,450), on the drawing board.
draw_sample_board() {
  click_drawing_mode
  click_tool 0
  drag 150 150 400 250
  click_tool 4
  drag 450 150 700 350
  click_tool 6
  drag 150 350 450 450
  xdotool type --delay 60 "Hello"
  sleep 0.3
  click_tool 0 # another tool ends the text box
}
