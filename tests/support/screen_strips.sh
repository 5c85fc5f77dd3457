# Sourced by whole-program scripts: where a colour lies along one-pixel strips of a screenshot.

# extent IMAGE WxH+X+Y COLOUR FUZZ: the first and last pixel of a one-pixel strip of the
# screen (a row when H is 1, else a column) that is close to the colour, as screen x for a
# row and screen y for a column; "none none" without one.
extent() {
  local start
  if [[ $2 =~ ^[0-9]+x1\+([0-9]+) ]]; then start=${BASH_REMATCH[1]}; else start=${2##*+}; fi
  convert "$1" -crop "$2" +repage -alpha off -fuzz "$4" -fill white -opaque "$3" -fill black +opaque white txt:- |
    awk -F'[,:]' -v start="$start" '/#FFFFFF/ { i = start + $1 + $2; if (first == "") first = i; last = i }
                  END { if (first == "") print "none none"; else print first, last }'
}

# within ACTUAL EXPECTED TOLERANCE: ACTUAL is a number no further than TOLERANCE from EXPECTED.
within() { [ "$1" != none ] && [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }
