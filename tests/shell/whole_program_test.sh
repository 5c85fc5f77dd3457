#!/usr/bin/env bash
# Starts the program as a user does, under a private X server: the main window appears
# centred at its design size, survives resizing, closes with exit code 0, leaves no working
# folder behind, and every start adds the machine record to the log.
# Usage: whole_program_test.sh PROGRAM CLOSE_TOOL
set -euo pipefail
program=$1
close_tool=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/xvfb.sh"

work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config HOME=$work
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*" >&2; cat "$work/program.err" >&2 2>/dev/null; exit 1; }

# run_once SCREEN EXPECTED_GEOMETRY
run_once() {
  local screen=$1 expected=$2 geometry status
  start_xvfb "$screen"
  mkdir -p "$XDG_STATE_HOME/docuvio-pro/QuarvelSoftware/left-over"
  : > "$XDG_STATE_HOME/docuvio-pro/QuarvelSoftware/left-over/cut.png"
  "$program" 2>>"$work/program.err" &
  local pid=$!
  geometry=$(wait_for_window "Docuvio Pro") || fail "no main window on a $screen screen"
  [ "$geometry" = "$expected" ] || fail "main window at $geometry on a $screen screen, expected $expected"
  xdotool search --name '^Docuvio Pro$' windowsize 1200 760 >/dev/null 2>&1 || true
  sleep 0.3
  kill -0 "$pid" 2>/dev/null || fail "the program ended after resizing"
  "$close_tool" "Docuvio Pro" || fail "could not ask the window to close"
  status=0
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "the program did not end after its window closed"; }
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
  [ ! -e "$XDG_STATE_HOME/docuvio-pro/QuarvelSoftware" ] || fail "the working folder was left behind"
  stop_xvfb
}

run_once 1920x1080 1000x600+460+240
run_once 800x600 800x480+0+60

log=$XDG_STATE_HOME/docuvio-pro/QuarvelSoftLog.txt
[ "$(grep -c '^Os name:' "$log")" -eq 2 ] || fail "expected two system lines in the log"
[ "$(grep -c '^Device Desc:' "$log")" -ge 2 ] || fail "expected adapter lines from both starts"
echo "whole program: 2 passed, 0 failed"
