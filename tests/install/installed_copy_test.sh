#!/usr/bin/env bash
# Installs the build into a temporary prefix as a user would, validates what a desktop
# reads (the entry, the metainfo, the icons), then starts the installed program under a
# virtual display with a data folder of its own and waits for its main window. The copy
# must find its shipped data in the installed tree: the build folder is not beside it.
#   installed_copy_test.sh BUILD_DIR
set -euo pipefail
build=$1
app=org.kestline.Kestline
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

desktop=$prefix/share/applications/$app.desktop
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" || fail "metainfo does not validate"
grep -qx "Exec=$prefix/bin/kestline %F" "$desktop" || fail "the entry does not start the installed kestline with its files"
grep -qx "Icon=$app" "$desktop" || fail "the entry names another icon"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$app.png
  [ -f "$png" ] || fail "no ${size}px icon"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "${size}px icon is no PNG"
done
[ ! -e "$prefix/bin/resources" ] || fail "resources were installed beside the program"
# The web engine is the preview library's alone: the program maps none of it
# until a preview first shows.
library=$prefix/lib/kestline/libkestline-preview.so
[ -f "$library" ] || fail "no preview library at $library"
if ldd "$prefix/bin/kestline" | grep -q 'libQt6WebEngine'; then fail "the program links the web engine"; fi

# A display of its own, so that the window can be found and looked at.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "no virtual display"
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

cd "$work"  # not the source or build folder: nothing may be found by accident
strace -f -qq -e trace=openat -o "$work/opened" "$prefix/bin/kestline" "-d:$work/data" \
  >"$work/kestline.log" 2>&1 &
pids+=($!)

window=$(timeout 90 xdotool search --sync --onlyvisible --classname '^kestline$' 2>/dev/null | head -n 1) ||
  { cat "$work/kestline.log" >&2; fail "the installed program showed no window"; }
# The splash goes first; the main window's title names the program and its document.
for _ in $(seq 300); do
  main=$(xdotool search --onlyvisible --name '^Kestline5 - ' 2>/dev/null | head -n 1 || true)
  [ -n "$main" ] && break
  sleep 0.2
done
[ -n "$main" ] || { cat "$work/kestline.log" >&2; fail "the main window did not appear"; }
wm_class=$(xprop -id "$main" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
echo "$wm_class" | grep -q "\"$startup_class\"" || fail "window class $wm_class does not match StartupWMClass=$startup_class"
# Read whole before it is looked at: grep -q would stop the long listing early,
# and under pipefail xprop's broken pipe would count as no icon.
has_icon() {
  local icon
  icon=$(xprop -id "$main" _NET_WM_ICON 2>/dev/null) || return 1
  [[ $icon == *"_NET_WM_ICON(CARDINAL) = "* ]]
}
# Under a loaded machine (and strace) the window manager hints can come late.
for _ in $(seq 300); do has_icon && break; sleep 0.2; done
has_icon || fail "the main window \"$(xdotool getwindowname "$main")\" has no icon"

resources=$prefix/share/kestline/resources
was_read() { grep -F "\"$resources/$1" "$work/opened" | grep -v '= -1' | grep -q .; }
# Some data is read only when first painted or used: wait for it as for the window.
read_from_install() {
  for _ in $(seq 300); do was_read "$1" && return 0; sleep 0.2; done
  fail "$1 was not read from the installed tree"
}
read_from_install inspector/
read_from_install icons/
read_from_install smartedit/

# The shipped themes are read only when the theme dialog offers them: 設定 ▸ テーマの設定,
# then テーマを利用 and its first theme.
xdotool windowfocus --sync "$main"
xdotool key alt+o
sleep 0.5
xdotool key Down Down Down Return
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^テーマの設定$' | head -n 1) ||
  fail "the theme dialog did not open"
xdotool mousemove --window "$dialog" 280 65 click 1
sleep 0.5
xdotool key Down Return
read_from_install theme/
if grep -F "$build" "$work/opened" | grep -v '= -1' | grep -q .; then fail "the installed program read from the build folder"; fi
program=$(pgrep -P "${pids[1]}" -x kestline) || fail "the traced program is gone"
pids+=("$program")
if grep -q 'libQt6WebEngine' "/proc/$program/maps"; then fail "the program mapped the web engine without a page to show"; fi
kill "$program"

# A page to show loads the preview library from the installed tree. The
# engine's sandbox refuses the administrator, so as root an ordinary user runs it.
as_user=()
export HOME=$work/user XDG_CONFIG_HOME=$work/user/.config XDG_DATA_HOME=$work/user/.local/share
export XDG_RUNTIME_DIR=$work/user/runtime KL_STARTUP_REPORT=$work/user/report
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
echo '<p>hello</p>' >"$HOME/page.html"
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$work"
  chown -R nobody:nogroup "$HOME"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
"${as_user[@]}" "$prefix/bin/kestline" "-d:$HOME/data" "$HOME/page.html" >"$work/preview.log" 2>&1 &
previewing=$!
pids+=("$previewing")
for _ in $(seq 300); do [ -s "$KL_STARTUP_REPORT" ] && break; sleep 0.2; done
[ -s "$KL_STARTUP_REPORT" ] || { cat "$work/preview.log" >&2; fail "the program with a page wrote no report"; }
grep -qx 'webviews=1' "$KL_STARTUP_REPORT" ||
  { cat "$KL_STARTUP_REPORT" "$work/preview.log" >&2; fail "the preview did not start"; }
grep -qF "$library" "/proc/$previewing/maps" || fail "the preview library was not loaded from $library"
if grep -F "$build" "/proc/$previewing/maps" | grep -q .; then fail "the preview came from the build folder"; fi
echo "installed copy started, read its data from $resources and loaded its preview from $library"
