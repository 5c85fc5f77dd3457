#!/usr/bin/env bash
# The program as `cmake --install` lays it out, in a temporary prefix:
# - the conventional tree: program and plvideor-register in bin, Resources in
#   share/docuvio-pro (none beside the program), the renderer plug-in in GStreamer's plug-in
#   folder below the prefix, desktop entry (in every language of Resources), theme icons at
#   every size, AppStream file; the desktop entry and AppStream file pass
#   desktop-file-validate and appstreamcli validate when those are installed;
# - the installed program, started from another working folder under a private X server
#   with the test camera and GST_PLUGIN_PATH on the installed plug-in folder, finds its
#   Resources and shows the colour bars through the installed plug-in (its file is the one
#   GStreamer loads); its window has the icon and the window class the desktop entry names;
# - the installed plvideor-register installs the installed plug-in for the user;
# - removing what install_manifest.txt lists leaves nothing in the prefix;
# - no installed program or plug-in holds the source folder's path.
# Usage: installed_program_test.sh BUILD_FOLDER CLOSE_TOOL [SANITIZERS]
set -euo pipefail
build=$1
close_tool=$2
sanitizers=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/whole_program.sh"

private_session
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 || fail "install: $(tail -5 "$work/install.log")"
# The manifest of this install, before anything else installs from the build folder.
cp "$build/install_manifest.txt" "$work/manifest"

# The tree. The plug-in folder is GStreamer's own, relative to GStreamer's prefix.
gst_prefix=$(pkg-config --variable=prefix gstreamer-1.0)
gst_plugins=$(pkg-config --variable=pluginsdir gstreamer-1.0)
plugin_dir=$prefix/${gst_plugins#"$gst_prefix"/}
plugin=$plugin_dir/libgstplvideor.so
program=$prefix/bin/docuvio-pro
resources=$prefix/share/docuvio-pro/Resources
desktop=$prefix/share/applications/docuvio-pro.desktop
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
for file in "$program" "$prefix/bin/plvideor-register" "$plugin" "$resources/CameraTables.txt" \
  "$resources/AppIcon.ico" "$resources/de.lproj/Localizable.strings" "$desktop" "$metainfo" \
  "$prefix/share/icons/hicolor/scalable/apps/docuvio-pro.svg"; do
  [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ ! -e "$prefix/bin/Resources" ] || fail "Resources installed beside the program"
# No build machine's folder inside what is installed: the log names a source file from the
# source tree's top, and the debug information does too. (A sanitizer build, which is never
# shipped, keeps the full paths in the sanitizers' own records of its globals.)
source_top=$(cd "$here/../.." && pwd)
if [ -z "$sanitizers" ]; then
  for file in "$program" "$prefix/bin/plvideor-register" "$plugin"; do
    if grep -aq "$source_top/" "$file"; then
      fail "${file#"$prefix"/} holds the build machine's source folder $source_top"
    fi
  done
fi
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/docuvio-pro.png
  [ "$(identify -format '%m %w %h' "$icon" 2>/dev/null)" = "PNG $size $size" ] || fail "icon $icon"
done
# The desktop entry names the program, its icon and its window class by the same name.
grep -qx 'Exec=docuvio-pro' "$desktop" && grep -qx 'Icon=docuvio-pro' "$desktop" &&
  grep -qx 'StartupWMClass=docuvio-pro' "$desktop" || fail "the desktop entry names something else"
grep -q '<launchable type="desktop-id">docuvio-pro.desktop</launchable>' "$metainfo" ||
  fail "the AppStream file does not launch the desktop entry"
# ... in every language of the program (the folder zh-Hant is the locale zh_TW).
for folder in "$resources"/*.lproj; do
  language=$(basename "$folder" .lproj)
  [ "$language" = en ] && continue
  [ "$language" = zh-Hant ] && language=zh_TW
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=" "$desktop" || fail "the desktop entry has no $key[$language]"
  done
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" > "$work/validate" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate")"
  # A hint counts too: two main categories put the entry twice in some menus.
  grep -E ': (error|warning|hint):' "$work/validate" && fail "desktop-file-validate complains"
else
  echo "desktop-file-validate not installed: not run"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" > "$work/validate" 2>&1 || fail "appstreamcli: $(cat "$work/validate")"
else
  echo "appstreamcli not installed: not run"
fi

# A user of the installation, with nothing of the build folder on GStreamer's paths: only
# the installed plug-in folder, and a registry of the test's own.
unset GST_PLUGIN_PATH_1_0 GST_REGISTRY_1_0 DOCUVIO_RESOURCES_DIR
export GST_PLUGIN_PATH=$plugin_dir GST_REGISTRY=$work/registry.bin
gst-inspect-1.0 plvideosink > "$work/inspect" 2>&1 || fail "GStreamer does not find the renderer: $(cat "$work/inspect")"
grep -q "Filename *$plugin\$" "$work/inspect" || fail "the renderer is found elsewhere: $(grep Filename "$work/inspect")"

# The installed register command copies the installed plug-in for the user, and removes it.
"$prefix/bin/plvideor-register" > "$work/register" 2>&1 || fail "plvideor-register: $(cat "$work/register")"
cmp -s "$plugin" "$XDG_DATA_HOME/gstreamer-1.0/plugins/libgstplvideor.so" ||
  fail "plvideor-register did not install the installed plug-in"
"$prefix/bin/plvideor-register" --unregister > "$work/register" 2>&1 || fail "unregistering: $(cat "$work/register")"

# The installed program from another working folder, which holds a Resources folder of its
# own that must not be taken.
control=$work/camera.control
echo plugged > "$control"
export DOCUVIO_TEST_CAMERA=$control
# The sink says when it is connected, and GStreamer which plug-in file it loads.
export GST_DEBUG=plvideosink:4,GST_PLUGIN_LOADING:4 GST_DEBUG_NO_COLOR=1
log=$XDG_STATE_HOME/docuvio-pro/QuarvelSoftLog.txt
mkdir -p "$work/elsewhere/Resources"
start_xvfb 1920x1080
cd "$work/elsewhere"
start_program "$program" "$work/program.err"
elapsed=$(wait_for bars_on_screen 15) || fail "the colour bars did not show: $(tail -5 "$work/program.err")"
echo "colour bars after $elapsed ms"
grep -q "plvideosink.*connected with" "$work/program.err" ||
  fail "the picture did not come through the renderer plug-in"
grep -E "plugin \"?$plugin\"? loaded" "$work/program.err" > /dev/null ||
  fail "the program did not load the installed plug-in: $(grep -i plvideor "$work/program.err" | head -3)"
grep -q "camera tables missing" "$log" && fail "the installed Resources were not found: $(grep 'tables missing' "$log")"
grep -q "OpenCamera:ret = 0" "$log" || fail "no successful OpenCamera in the log"
# The window: its class is the desktop entry's, and it carries the application icon.
wm_class=$(xprop -name "Docuvio Pro" WM_CLASS)
[ "$wm_class" = 'WM_CLASS(STRING) = "docuvio-pro", "docuvio-pro"' ] || fail "window class: $wm_class"
xprop -name "Docuvio Pro" _NET_WM_ICON > "$work/icon" || fail "no window icon"
grep -q 'Icon (32 x 32)' "$work/icon" || fail "the window has no 32 x 32 icon"

close_program "$close_tool"

# Uninstalled by the manifest: every file is below the prefix, and once the files and the
# folders they leave empty are removed, nothing is left.
while IFS= read -r file || [ -n "$file" ]; do # the manifest ends without a newline
  case $file in "$prefix"/*) ;; *) fail "installed outside the prefix: $file" ;; esac
  rm -f -- "$file"
done < "$work/manifest"
find "$prefix" -depth -mindepth 1 -type d -empty -delete
left=$(find "$prefix" -mindepth 1)
[ -z "$left" ] || fail "left in the prefix after removing the manifest's files: $left"
echo "installed program: tree, validators, live picture through the installed plug-in, uninstall; 1 passed, 0 failed"
