# Sourced by whole-program scripts: a private session for the program, and starting and
# closing it as a user does, with the X server (xvfb.sh) and the screen reading
# (live_picture.sh) they use. The script defines fail MESSAGE.
whole_program_support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$whole_program_support/xvfb.sh"
source "$whole_program_support/live_picture.sh"

# private_session: makes the folder $work and points HOME, the XDG folders and the runtime
# folder into it. On exit the program (if still running) and the X server are ended and
# $work is removed.
private_session() {
  work=$(mktemp -d)
  pid=
  trap end_private_session EXIT
  export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache HOME=$work XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}

end_private_session() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}

# start_program PROGRAM ERROR_FILE: starts the program in the current folder with its error
# output in the file, and waits for its main window. Sets started (before the start, as
# now_ms), pid, and OX and OY, the window's client area on the screen.
start_program() {
  started=$(now_ms)
  "$1" 2>"$2" &
  pid=$!
  local geometry origin
  geometry=$(wait_for_window "Docuvio Pro") || fail "no main window"
  origin=${geometry#*+}
  OX=${origin%+*}
  OY=${origin#*+}
}

# close_program CLOSE_TOOL: asks the main window to close as the window manager does; the
# program must end by itself with exit code 0.
close_program() {
  kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
  "$1" "Docuvio Pro" || fail "could not ask the window to close"
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window closed"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit code $status"
}
