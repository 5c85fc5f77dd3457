#!/usr/bin/env bash
# scripts/check-layers on small trees with the project's own layer list: it passes on
# includes that go down or stay level, and fails, naming the line, on one that goes up.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

plant() { # plant FILE LINE...: writes a source file into the test tree
  local file=$work/src/$1; shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" > "$file"
}

mkdir -p "$work/src"
cp "$top/src/README.md" "$work/src/README.md"
plant base/status.h '#pragma once'
plant platform/window/window.h '#include "base/status.h"'
plant drawing/device/device.cpp '#include "platform/window/window.h"' '#include "drawing/device/device.h"' '#include <vector>'
plant shell/framework/window.h '#include "drawing/device/device.h"'
plant ui/bars/bar.cpp '#include "shell/framework/window.h"'
plant shell/application/app.cpp '#include "ui/bars/bar.h"' '#include "shell/framework/window.h"'
"$top/scripts/check-layers" "$work/src" > "$work/out" || fail "a tree that keeps the order was refused: $(cat "$work/out")"

# Each planted include runs up the order: the check fails and names the file and line.
while IFS='|' read -r file include; do
  plant "$file" '#include "base/status.h"' "#include \"$include\""
  if "$top/scripts/check-layers" "$work/src" > "$work/out" 2>&1; then
    fail "$file including $include passed"
  fi
  grep -q "^$file:2: .*includes $include" "$work/out" || fail "no line names $file:2: $(cat "$work/out")"
  rm "$work/src/$file"
done <<'CASES'
platform/window/bad.cpp|shell/application/app.h
base/bad.h|platform/window/window.h
drawing/files/bad.cpp|shell/application/working_folder.h
media/capture/bad.cpp|ui/preview/pane.h
shell/framework/bad.cpp|shell/application/app.h
CASES

# Without a layer list the check refuses to pass.
printf '# No layers here\n' > "$work/src/README.md"
if "$top/scripts/check-layers" "$work/src" > /dev/null 2>&1; then fail "a tree without a layer list passed"; fi
echo "check-layers: all cases passed"
