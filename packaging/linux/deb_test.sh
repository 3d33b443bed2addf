#!/usr/bin/env bash
# The .deb as an administrator meets it, on this machine, as root: it
# installs with dpkg, its program runs from /usr/bin and keeps a demo
# workstation in step, `man kavelin` shows its page, its autostart entry is
# off; switched on, the entry survives an upgrade; `dpkg -r` takes every
# file but the changed entry, `dpkg --purge` that too, and nothing of it is
# left. A machine that already has kavelin installed is not touched.
#   deb_test.sh DEB SOURCE_DIR
set -euo pipefail
deb=$1 source=$2
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped (package): installing takes root"
  exit 77
fi
if dpkg-query -W -f='${Status}' kavelin 2>/dev/null | grep -q installed; then
  echo "skipped (package): kavelin is installed on this machine already"
  exit 77
fi
work=$(mktemp -d)
cleanup() {
  dpkg --purge kavelin >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL (package): $*" >&2; exit 1; }
version=$(dpkg-deb --field "$deb" Version)
entry=/etc/xdg/autostart/kavelin.desktop
mapfile -t files < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./\(.*[^/]\)$|/\1|p')
for file in "${files[@]}"; do
  [ -d "$file" ] || [ ! -e "$file" ] || fail "$file is there before the install"
done

dpkg -i "$deb" >"$work/dpkg.out" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.out")"
[ "$(/usr/bin/kavelin --version)" = "kavelin $version" ] || fail "/usr/bin/kavelin --version: $(/usr/bin/kavelin --version)"
"$source/tools/make-demo" /usr/bin/kavelin "$work/demo"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/kavelin --no-window --ini="$work/demo/kavelin.ini" >"$work/out" 2>&1 ||
  status=$?
[ "$status" -eq 0 ] || fail "a start from /usr/bin ended with $status: $(cat "$work/out")"
cmp -s "$work/demo/server/config.pro" "$work/demo/local/text/config.pro" || fail "the start did not update config.pro"
# With a window, from its installed library.
touch -d '2026-11-15 09:30:12 UTC' "$work/demo/local/text/config.pro"
status=0
QT_QPA_PLATFORM=offscreen /usr/bin/kavelin --trouble-close=0 --ini="$work/demo/kavelin.ini" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "a windowed start from /usr/bin ended with $status: $(cat "$work/out")"
! grep -q '^Kein Fenster' "$work/out" || fail "the installed program found no window: $(cat "$work/out")"
[ "$(man -w kavelin)" = /usr/share/man/man1/kavelin.1.gz ] || fail "man -w kavelin: $(man -w kavelin 2>&1)"
LC_ALL=C.UTF-8 MANWIDTH=80 man kavelin 2>/dev/null | grep -q RÜCKGABEWERT || fail "man kavelin shows no page"
grep -qx 'Hidden=true' "$entry" || fail "the autostart entry is not off"
grep -q '^Exec=/usr/bin/kavelin ' "$entry" || fail "the entry does not start /usr/bin/kavelin"
[ "$(cat /var/lib/dpkg/info/kavelin.conffiles)" = "$entry" ] || fail "conffiles: $(cat /var/lib/dpkg/info/kavelin.conffiles)"
dpkg --verify kavelin || fail "dpkg --verify"

# Switched on as the manual page says; an upgrade keeps it so, unasked.
sed -i -e '/^Hidden=true$/d' -e "s|--ini=[^ ]*|--ini=$work/demo/kavelin.ini|" "$entry"
cp "$entry" "$work/enabled"
dpkg -i "$deb" </dev/null >"$work/dpkg.out" 2>&1 || fail "dpkg -i again: $(cat "$work/dpkg.out")"
cmp -s "$entry" "$work/enabled" || fail "an upgrade changed the switched-on entry"

dpkg -r kavelin >"$work/dpkg.out" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.out")"
for file in "${files[@]}"; do
  [ "$file" = "$entry" ] || [ -d "$file" ] || [ ! -e "$file" ] || fail "$file is left after dpkg -r"
done
[ -e "$entry" ] || fail "dpkg -r took the administrator's changed entry"
dpkg --purge kavelin >"$work/dpkg.out" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.out")"
for file in "${files[@]}"; do
  [ -d "$file" ] || [ ! -e "$file" ] || fail "$file is left after dpkg --purge"
done
[ ! -e /etc/xdg/autostart/kavelin.desktop.dpkg-old ] || fail "a .dpkg-old is left"
! dpkg-query -W kavelin >/dev/null 2>&1 || fail "dpkg still knows kavelin"
echo "ok (package)"
