#!/usr/bin/env bash
# Installs the build as a user would, into ~/.local of a HOME of its own that already holds
# a program of the user's and another application's entry. With no further command the
# desktop must offer Kestline for HTML and CSS files; the uninstall target must then take
# away all that the install wrote, the folders it made included, and leave the rest as it was.
#   desktop_registration_test.sh BUILD_DIR
set -euo pipefail
build=$1
app=org.kestline.Kestline
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v update-desktop-database >/dev/null || fail "update-desktop-database is missing"

export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_CACHE_HOME=$work/home/.cache
prefix=$HOME/.local
applications=$XDG_DATA_HOME/applications
mkdir -p "$prefix/bin" "$applications"
printf '#!/bin/sh\n' >"$prefix/bin/mine"
# A first install: ~/.local/bin was not there at login, so it is not on the path, and the
# desktop offers only entries whose program it finds.
PATH=$(printf '%s' "$PATH" | tr ':' '\n' | grep -vxF "$prefix/bin" | paste -sd: -)
export PATH
cat >"$applications/other.desktop" <<'ENTRY'
[Desktop Entry]
Type=Application
Name=Other
Exec=true %F
MimeType=text/css;
ENTRY
update-desktop-database "$applications"
listing() { (cd "$HOME" && find . | LC_ALL=C sort); }
listing >"$work/before"
registered() { gio mime "$1" 2>&1 | sed -n '/^Registered applications:/,/^Recommended applications:/p'; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for type in text/html text/css; do
  registered "$type" | grep -qF "$app.desktop" ||
    { gio mime "$type" >&2 || true; fail "after the install gio mime $type does not list $app"; }
done
registered text/css | grep -qF other.desktop || fail "the other application lost text/css"

cmake --build "$build" --target uninstall >"$work/uninstall.log" ||
  { cat "$work/uninstall.log" >&2; fail "the uninstall target failed"; }
listing >"$work/after"
diff -u "$work/before" "$work/after" || fail "the uninstall left the tree otherwise than it was"
if registered text/html | grep -qF "$app.desktop"; then fail "text/html still lists $app"; fi
registered text/css | grep -qF other.desktop || fail "the other application lost text/css"

# A second install into the same prefix and its uninstall leave no trace either.
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
cmake --build "$build" --target uninstall >"$work/uninstall.log"
[ ! -e "$prefix" ] || { find "$prefix" >&2; fail "an install into a new prefix left $prefix behind"; }
# A prefix with a blank: the entry quotes the program's path as the desktop reads it.
spaced="$work/with blank"
cmake --install "$build" --prefix "$spaced" >"$work/install.log"
entry=$spaced/share/applications/$app.desktop
desktop-file-validate "$entry" || fail "the entry of a prefix with a blank does not validate"
grep -qxF "Exec=\"$spaced/bin/kestline\" %F" "$entry" || { grep Exec "$entry" >&2; fail "the program's path is not quoted"; }
cmake --build "$build" --target uninstall >"$work/uninstall.log"
[ ! -e "$spaced" ] || { find "$spaced" >&2; fail "the uninstall left $spaced behind"; }
# A staged install (DESTDIR) while the real prefix holds a packaged copy: the uninstall
# removes the staged files, never the real ones of the same names.
real=$work/real
mkdir -p "$real/bin" "$real/share/applications"
echo packaged >"$real/bin/kestline"
echo packaged >"$real/share/applications/$app.desktop"
DESTDIR=$work/stage cmake --install "$build" --prefix "$real" >"$work/install.log"
[ -f "$work/stage$real/bin/kestline" ] || fail "the staged install wrote no program"
cmake --build "$build" --target uninstall >"$work/uninstall.log"
[ "$(cat "$real/bin/kestline")" = packaged ] || fail "the uninstall removed the real prefix's program"
[ "$(cat "$real/share/applications/$app.desktop")" = packaged ] || fail "the uninstall removed the real entry"
[ ! -e "$work/stage$real/bin/kestline" ] || fail "the uninstall left the staged program"
if DESTDIR=$work/elsewhere cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1; then
  fail "an uninstall given another staging folder than the install's went ahead"
fi
echo "registered for HTML and CSS on install; uninstall left the home as it was"
