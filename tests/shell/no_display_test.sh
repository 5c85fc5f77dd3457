#!/usr/bin/env bash
# Started where no display can be opened (none named, or one nobody answers on), the program
# says so in one line on its error output and ends with exit code 1, leaving no crash dump.
# Usage: no_display_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config HOME=$work TMPDIR=$work/tmp \
  XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$TMPDIR" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
fail() { echo "FAIL: $*" >&2; cat "$work/err" >&2 2>/dev/null || true; exit 1; }

passed=0
for display in "" ":4093"; do
  status=0
  if [ -z "$display" ]; then
    env -u DISPLAY "$program" > "$work/out" 2> "$work/err" || status=$?
  else
    DISPLAY=$display "$program" > "$work/out" 2> "$work/err" || status=$?
  fi
  [ "$status" -eq 1 ] || fail "exit code $status with DISPLAY='$display'"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "expected one line on the error output"
  grep -q "cannot open the display" "$work/err" || fail "the line does not say what is wrong"
  [ -z "$(find "$work" -name '*.dmp')" ] || fail "a crash dump was written"
  passed=$((passed + 1))
done
echo "no display: $passed passed, 0 failed"
