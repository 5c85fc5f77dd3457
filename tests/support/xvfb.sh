# Sourced by whole-program tests: starts a private X server and stops it on exit.
# start_xvfb WIDTHxHEIGHT  -> sets DISPLAY once the server answers
start_xvfb() {
  local size=$1 fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # The server picks a free display itself and writes its number when it is ready. Without
  # -noreset it would reset when the check below disconnects, and refuse the program meanwhile.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  number=$(timeout 10 head -n 1 "$fifo" || true)
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "no X server could be started" >&2
    return 1
  fi
  export DISPLAY=":${number}"
  # Nothing is started on it before it answers a client.
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the X server on $DISPLAY does not answer" >&2
  return 1
}

# start_window_manager: runs Openbox on $DISPLAY (with the caller's HOME and XDG folders) and
# waits until it manages the screen; stop_xvfb ends it.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "the window manager did not start on $DISPLAY" >&2
  return 1
}

stop_xvfb() {
  if [ -n "${WM_PID:-}" ]; then
    kill "$WM_PID" 2>/dev/null
    wait "$WM_PID" 2>/dev/null || true
  fi
  WM_PID=
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  XVFB_PID=
}

# wait_for_window TITLE -> prints "WIDTHxHEIGHT+X+Y" of the mapped top-level window
wait_for_window() {
  local title=$1 info
  for _ in $(seq 1 100); do
    info=$(xwininfo -name "$title" 2>/dev/null) || { sleep 0.1; continue; }
    if grep -q 'Map State: IsViewable' <<<"$info"; then
      grep -E '^ *-geometry' <<<"$info" | awk '{print $2}'
      return 0
    fi
    sleep 0.1
  done
  return 1
}
