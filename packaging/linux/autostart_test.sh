#!/usr/bin/env bash
# The login autostart entry is a valid desktop entry that a session's
# autostart (dex, as the desktops do it) leaves alone as shipped, and starts
# once the administrator has switched it on as the manual page says: the
# line Hidden=true deleted, the site's lines in Exec=.
#   autostart_test.sh ENTRY PROGRAM SOURCE_DIR
set -euo pipefail
entry=$1 program=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (autostart): $*" >&2; exit 1; }
desktop-file-validate "$entry" || fail "not a valid desktop entry"
grep -qx 'Hidden=true' "$entry" || fail "not off as shipped"
grep -qE '^Exec=/[^ ]*/kavelin --ini=[^ ]+ --log=[^ ]+$' "$entry" || fail "Exec= does not name --ini= and --log=: $(grep Exec "$entry")"
"$source/tools/make-demo" "$program" "$work/demo"
mkdir "$work/autostart"
# The site's lines, as an administrator fills them in.
site() {
  sed -e "s|^Exec=[^ ]*|Exec=$work/demo/kavelin|" -e "s|--ini=[^ ]*|--ini=$work/demo/kavelin.ini|" \
    -e "s|--log=[^ ]*|--log=$work/start.log|" "$entry"
}
site >"$work/autostart/kavelin.desktop"
unset DISPLAY WAYLAND_DISPLAY
dex --verbose --autostart --search-paths "$work/autostart" >"$work/dex.out" 2>&1 || fail "dex: $(cat "$work/dex.out")"
grep -q 'hidden attribute is set' "$work/dex.out" || fail "not seen as off: $(cat "$work/dex.out")"
! grep -q 'Executing' "$work/dex.out" || fail "started while off: $(cat "$work/dex.out")"
site | grep -vx 'Hidden=true' >"$work/autostart/kavelin.desktop"
desktop-file-validate "$work/autostart/kavelin.desktop" || fail "not valid once switched on"
# dex hands the program on and does not wait for it: its log tells the end.
dex --verbose --autostart --search-paths "$work/autostart" >"$work/dex.out" 2>&1 || fail "dex: $(cat "$work/dex.out")"
for _ in $(seq 300); do grep -q 'ok\.$' "$work/start.log" 2>/dev/null && break; sleep 0.1; done
[ -e "$work/start.log" ] || fail "not started once switched on: $(cat "$work/dex.out")"
grep -q 'ok\.$' "$work/start.log" || fail "the start's log: $(cat "$work/start.log")"
cmp -s "$work/demo/server/config.pro" "$work/demo/local/text/config.pro" || fail "the start did not update config.pro"
echo "ok (autostart)"
