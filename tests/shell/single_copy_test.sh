#!/usr/bin/env bash
# One running copy per user and display, under a private X server:
# - a second start ends at once with exit code 0, no second main window appears, and the
#   running copy notes in the log that it came to the front;
# - two copies forced to run side by side have working folders of their own: the second
#   closing leaves the first one's files, and the first closing leaves no working folder.
# Usage: single_copy_test.sh PROGRAM CLOSE_TOOL
set -euo pipefail
program=$1
close_tool=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/whole_program.sh"

private_session
unset DOCUVIO_ALLOW_SECOND_COPY
log=$XDG_STATE_HOME/docuvio-pro/QuarvelSoftLog.txt
shared=$XDG_STATE_HOME/docuvio-pro/QuarvelSoftware
second=
fail() {
  echo "FAIL: $*" >&2
  [ -n "$second" ] && kill "$second" 2>/dev/null
  tail -n 20 "$log" >&2 2>/dev/null || true
  exit 1
}
main_windows() { xdotool search --onlyvisible --name '^Docuvio Pro$' 2>/dev/null | wc -l; }

start_xvfb 1920x1080
start_program "$program" "$work/first.err"
first=$pid

begun=$(now_ms)
status=0
timeout 20 "$program" 2> "$work/second.err" || status=$?
echo "the second start ended after $(( $(now_ms) - begun )) ms"
[ "$status" -eq 0 ] || fail "the second start ended with $status"
[ "$(main_windows)" -eq 1 ] || fail "expected one main window, found $(main_windows)"
grep -q "Second start: window raised" "$log" || fail "the running copy was not asked to come to the front"
kill -0 "$first" 2>/dev/null || fail "the running copy ended"

# Forced side by side, each copy keeps its own working folder.
mkdir -p "$shared/$first"
echo picture > "$shared/$first/cut.png"
DOCUVIO_ALLOW_SECOND_COPY=1 "$program" 2> "$work/forced.err" &
second=$!
for _ in $(seq 1 100); do [ "$(main_windows)" -eq 2 ] && break; sleep 0.1; done
[ "$(main_windows)" -eq 2 ] || fail "the forced second copy shows no window"
"$close_tool" --pid "$second" "Docuvio Pro" || fail "could not ask the second copy to close"
for _ in $(seq 1 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second copy did not end after its window closed"
status=0
wait "$second" || status=$?
second=
[ "$status" -eq 0 ] || fail "the second copy ended with $status"
[ -f "$shared/$first/cut.png" ] || fail "the second copy closing deleted the first one's files"

close_program "$close_tool"
[ ! -e "$shared" ] || fail "the working folder was left behind: $(find "$shared")"
echo "single copy: second start, copies side by side; 2 passed, 0 failed"
