#!/usr/bin/env bash
# A display with no other client (a kiosk session, the first program of a
# login): the program's check of the display and the toolkit share it
# without the server resetting in between. Xvfb -terminate ends at its first
# reset, so a start whose check let go before the toolkit connected finds no
# display left (and would, on a real one, wait for the reset).
#   display_reset.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1 source=$2
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL (display reset): $*" >&2; cat "$work/out" >&2 2>/dev/null || true; exit 1; }
"$source/tools/make-demo" "$program" "$work/demo" >/dev/null
for round in 1 2 3; do
  Xvfb -displayfd 3 -terminate -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb gave no display"
  status=0
  DISPLAY=":$(tr -d '\n' <"$work/display")" timeout 60 "$work/demo/kavelin" </dev/null >"$work/out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "round $round: the start ended with $status"
  grep -qx 'ok\.' "$work/out" || fail "round $round: the start did not end"
  ! grep -q 'Kein Fenster möglich' "$work/out" || fail "round $round: no window"
  wait "$xvfb" 2>/dev/null || true
  xvfb=
  : >"$work/display"
done
echo "ok (display reset)"
