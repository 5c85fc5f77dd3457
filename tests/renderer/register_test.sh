#!/usr/bin/env bash
# plvideor-register against GStreamer's own registry and gst-inspect-1.0, in a private data
# folder: registering twice leaves one copy the registry finds; unregistering removes it and
# the registry forgets the element; unregistering again fails and changes nothing.
# Usage: register_test.sh PLVIDEOR-REGISTER BUILT-PLUGIN
set -euo pipefail
register=$1
built=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# Only the user's plug-in folder may offer the element: no build folder on the plug-in path,
# and a registry file of the test's own.
unset GST_PLUGIN_PATH GST_PLUGIN_PATH_1_0 GST_REGISTRY_1_0
export XDG_DATA_HOME=$work/data
export GST_REGISTRY=$work/registry.bin
plugins=$XDG_DATA_HOME/gstreamer-1.0/plugins
installed=$plugins/libgstplvideor.so

# found [REGISTRY]: gst-inspect-1.0 finds the element, with the registry file given or the
# test's one (kept from call to call, as a user's is).
found() {
  GST_REGISTRY=${1:-$GST_REGISTRY} gst-inspect-1.0 plvideosink > "$work/inspect" 2>&1
}

found && fail "the element is found before registering"

"$register" > "$work/out" || fail "registering failed: $(cat "$work/out")"
grep -q "installed $installed" "$work/out" || fail "no report of the installation: $(cat "$work/out")"
"$register" > "$work/out" || fail "registering again failed: $(cat "$work/out")"
grep -q "replaced $installed" "$work/out" || fail "no report of the replacement: $(cat "$work/out")"
[ "$(ls -A "$plugins")" = libgstplvideor.so ] || fail "the plug-in folder holds: $(ls -A "$plugins")"
cmp -s "$built" "$installed" || fail "the installed plug-in differs from the built one"

found || fail "the registry does not find the element: $(cat "$work/inspect")"
grep -q "Filename *$installed" "$work/inspect" || fail "found elsewhere: $(cat "$work/inspect")"
grep -q "Long-name *PLIT Video Render For Docuvio Pro" "$work/inspect" || fail "long name: $(cat "$work/inspect")"
grep -q "Rank *none (0)" "$work/inspect" || fail "rank: $(cat "$work/inspect")"
found "$work/fresh.bin" || fail "a fresh registry does not find the element: $(cat "$work/inspect")"

# Something else of the user's in the folder stays through everything below.
echo notes > "$plugins/notes.txt"
"$register" --unregister > "$work/out" || fail "unregistering failed: $(cat "$work/out")"
grep -q "removed $installed" "$work/out" || fail "no report of the removal: $(cat "$work/out")"
[ ! -e "$installed" ] || fail "the plug-in is still installed"
found && fail "the registry still finds the element after unregistering"
found "$work/fresh-after.bin" && fail "a fresh registry finds the element after unregistering"

status=0
"$register" --unregister > "$work/out" 2> "$work/err" || status=$?
[ "$status" = 1 ] || fail "unregistering what is not installed exits with $status"
grep -q "not installed" "$work/err" || fail "no report that nothing was installed: $(cat "$work/err")"
[ "$(ls -A "$plugins")" = notes.txt ] || fail "unregistering again changed the folder: $(ls -A "$plugins")"

# Without XDG_DATA_HOME the folder is ~/.local/share/gstreamer-1.0/plugins.
(
  unset XDG_DATA_HOME
  export HOME=$work/home
  "$register" > /dev/null || fail "registering into the home folder failed"
  [ -f "$HOME/.local/share/gstreamer-1.0/plugins/libgstplvideor.so" ] || fail "not installed under HOME"
  "$register" --unregister > /dev/null || fail "unregistering from the home folder failed"
  [ ! -e "$HOME/.local/share/gstreamer-1.0/plugins/libgstplvideor.so" ] || fail "still installed under HOME"
)

# Wrong usage changes nothing and says how to call the command.
for arguments in "--remove" "--unregister extra"; do
  status=0
  # shellcheck disable=SC2086 # the arguments are split on purpose
  "$register" $arguments > "$work/out" 2> "$work/err" || status=$?
  [ "$status" = 2 ] || fail "'$arguments' exits with $status"
  grep -q "^Usage: plvideor-register" "$work/err" || fail "'$arguments' gives no usage: $(cat "$work/err")"
done
[ "$(ls -A "$plugins")" = notes.txt ] || fail "wrong usage changed the folder: $(ls -A "$plugins")"
echo "renderer registration: all checks passed"
